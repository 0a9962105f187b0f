// The player's stand-in for the action tests: arg_recorder copied as
// <folder>/Pellary, and what it was started with.
#pragma once

#include "test_support.h"

#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace actionstest {

// Puts the stand-in at <folder>/Pellary and returns its path.
inline std::string InstallPlayerStandIn(const std::string& folder) {
    const std::string player = folder + "/Pellary";
    std::filesystem::copy_file(testsupport::BuildRoot() + "/tests/arg_recorder", player,
                               std::filesystem::copy_options::overwrite_existing);
    return player;
}

// The arguments the stand-in wrote to `file`, once it has (within `ms`).
inline std::vector<std::string> RecordedArguments(const std::string& file, int ms = 10000) {
    for (int waited = 0; !std::filesystem::exists(file) && waited < ms; waited += 20) QTest::qWait(20);
    const std::string text = testsupport::ReadFile(file);
    std::vector<std::string> args;
    size_t from = 0;
    for (size_t end; (end = text.find('\0', from)) != std::string::npos; from = end + 1)
        args.push_back(text.substr(from, end - from));
    return args;
}

}  // namespace actionstest
