// The registry store shared by real processes: concurrent writers and writers
// killed in the middle of a save.
#include "platform/registry.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

extern char** environ;

using platform::RegRoot;
using platform::RegStatus;

namespace {

pid_t Start(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Hammer() { return testsupport::BuildRoot() + "/tests/reghammer"; }

}  // namespace

TEST(RegistryProcesses, ConcurrentWritersOfOneHiveLoseNothing) {
    testsupport::IsolatedHome home;
    platform::Registry reg;
    constexpr int kRounds = 150;
    ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\Other", "keep", "me"), RegStatus::Ok);
    const pid_t a = Start({Hammer(), "set", "a", std::to_string(kRounds)});
    const pid_t b = Start({Hammer(), "set", "b", std::to_string(kRounds)});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // This process writes to the same hive meanwhile.
    for (int i = 0; i < kRounds; ++i)
        ASSERT_EQ(reg.SetDword(RegRoot::CurrentUser, "Software\\Hammer", "c" + std::to_string(i), i), RegStatus::Ok);
    EXPECT_EQ(Wait(a), 0);
    EXPECT_EQ(Wait(b), 0);

    EXPECT_EQ(reg.CheckHive(RegRoot::CurrentUser), RegStatus::Ok);
    EXPECT_EQ(reg.EnumValues(RegRoot::CurrentUser, "Software\\Hammer").size(), 3u * kRounds);
    for (const char* prefix : {"a", "b", "c"})
        for (int i = 0; i < kRounds; ++i)
            EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, "Software\\Hammer", prefix + std::to_string(i)),
                      static_cast<uint32_t>(i))
                << prefix << i;
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Other", "keep"), "me");
}

// Kills the writer the moment its temporary file appears in the registry folder,
// that is, while it is writing the new hive.
bool KillWhenSaving(pid_t pid, const std::string& folder) {
    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const int watch = inotify_add_watch(fd, folder.c_str(), IN_CREATE);
    bool seen = false;
    for (int i = 0; i < 500 && !seen && watch >= 0; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0)
            continue;
        alignas(inotify_event) char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        for (ssize_t off = 0; off < n;) {
            auto* ev = reinterpret_cast<inotify_event*>(buf + off);
            if (ev->len && std::string(ev->name).find(".tmp.") != std::string::npos)
                seen = true;
            off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        }
    }
    kill(pid, SIGKILL);
    close(fd);
    return seen;
}

TEST(RegistryProcesses, AWriterKilledDuringASaveLeavesTheLastWholeFile) {
    testsupport::IsolatedHome home;
    platform::Registry reg;
    constexpr int kValues = 3000;  // about 700 KB of text
    ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\Other", "keep", "me"), RegStatus::Ok);
    std::mt19937 random(12345);
    int killedWhileWriting = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t pid = Start({Hammer(), "churn", std::to_string(kValues)});
        ASSERT_GT(pid, 0);
        if (round % 3 == 0) {
            // Now and then at a random moment instead.
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 100));
            kill(pid, SIGKILL);
        } else if (KillWhenSaving(pid, reg.Folder())) {
            // The temporary file is still there when the kill came before the rename.
            for (const auto& entry : std::filesystem::directory_iterator(reg.Folder()))
                if (entry.path().filename().string().find(".tmp.") != std::string::npos)
                    ++killedWhileWriting;
        }
        Wait(pid);

        ASSERT_EQ(reg.CheckHive(RegRoot::CurrentUser), RegStatus::Ok) << "round " << round;
        ASSERT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Other", "keep"), "me");
        const auto values = reg.EnumValues(RegRoot::CurrentUser, "Software\\Big");
        if (values.empty())
            continue;  // killed before its first save finished: the earlier file stays
        ASSERT_EQ(values.size(), static_cast<size_t>(kValues)) << "round " << round;
        const std::string generation = values[0].text.substr(0, values[0].text.find('-'));
        for (const auto& v : values)
            ASSERT_EQ(v.text.substr(0, v.text.find('-')), generation) << "round " << round << " value " << v.name;
    }
    // Most kills aimed at a save should land inside it.
    EXPECT_GT(killedWhileWriting, 0);
    RecordProperty("killed_while_writing", killedWhileWriting);

    // The next writer clears what killed writers left behind.
    ASSERT_EQ(reg.SetDword(RegRoot::CurrentUser, "Software\\After", "x", 1), RegStatus::Ok);
    for (const auto& entry : std::filesystem::directory_iterator(reg.Folder()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}
