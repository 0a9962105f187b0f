// What the handler tests share: a private registry and XDG home, the build
// tree's libraries and programs, and a stand-in program that records the
// arguments it was started with.
#pragma once

#include "platform/registry.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace shellexttest {

inline std::string Library(const std::string& program) {
    return testsupport::BuildRoot() + "/lib" + program + "Shell.so";
}
inline std::string Regsvr() { return testsupport::BuildRoot() + "/regsvr"; }
inline std::string Host() { return testsupport::BuildRoot() + "/shellhost"; }

inline testsupport::RunResult RunRegsvr(std::vector<std::string> args) {
    args.insert(args.begin(), Regsvr());
    return testsupport::Run(args);
}

// A program "<folder>/<name>" that writes its arguments, each ended by a NUL,
// to "<folder>/<name>.args".
inline void MakeStandIn(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    testsupport::WriteFile(path, "#!/bin/sh\n: > \"$0.tmp\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$0.tmp\"; done\n"
                                 "mv \"$0.tmp\" \"$0.args\"\n");
    chmod(path.c_str(), 0755);
}

// The recorded arguments once the stand-in has run (waits up to 10 s).
inline std::optional<std::vector<std::string>> RecordedArguments(const std::string& program,
                                                                 std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + wait;
    struct stat st {};
    while (stat((program + ".args").c_str(), &st) != 0) {
        if (std::chrono::steady_clock::now() > end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string text = testsupport::ReadFile(program + ".args");
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            args.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return args;
}

// Each test gets its own registry and XDG folders, and a folder with the
// stand-in "Corvina" that "AppFolder" names.
class ShellextTest : public ::testing::Test {
protected:
    void SetUp() override {
        appFolder_ = home_.path().string() + "/app";
        std::filesystem::create_directories(appFolder_);
        MakeStandIn(appFolder_, "Corvina");
        platform::Registry().SetString(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder",
                                       appFolder_);
    }
    std::string StandIn() const { return appFolder_ + "/Corvina"; }
    std::string DataHome() const { return home_.path().string() + "/data"; }
    std::string ConfigHome() const { return home_.path().string() + "/config"; }
    std::string Scratch(const std::string& name) const {
        const std::string dir = home_.path().string() + "/" + name;
        std::filesystem::create_directories(dir);
        return dir;
    }

    testsupport::IsolatedHome home_;
    std::string appFolder_;
};

}  // namespace shellexttest
