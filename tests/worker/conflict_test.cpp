/*
 * Checks ResolveOutputConflict, which takes an output path and policy (both in/out) plus host
 * handlers, and returns whether conversion goes on. With no existing file, or with a standing
 * policy, it settles without asking. Otherwise it calls ask with the existing path, a suggested
 * free name and whether overwriting is allowed. It asks again until an answer gives a usable name,
 * and passes "always" answers to storePolicy. An optional source path keeps the source itself from
 * being overwritten.
 */
#include "converter/worker/output_conflict.h"
#include "converter/worker/overwrite_policy.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

using namespace converter;

namespace {

// Creates the file, or truncates it, with one byte, so that it exists.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// Stands in for the host: each ask call records its arguments and takes the next queued answer.
// With none left it returns Cancel, so a loop that keeps asking still ends. The marker "<empty>"
// hands back an empty name, because an empty name field here means keep the suggestion.
struct Scripted {
    struct Answer {
        ConflictAnswer answer;
        std::string name;   // empty: keep the suggestion
    };
    std::deque<Answer> answers;
    std::vector<std::string> asked, suggested;
    std::vector<bool> overwriteAllowed;
    std::vector<int32_t> stored;

    // The lambdas capture this, so the Scripted must outlive the handlers it returns; each test
    // keeps it alive across the call.
    ConflictHandlers handlers() {
        ConflictHandlers h;
        h.ask = [this](const std::string& existing, std::string& name, bool allowed) {
            asked.push_back(existing);
            suggested.push_back(name);
            overwriteAllowed.push_back(allowed);
            if (answers.empty())
                return ConflictAnswer::Cancel;
            Answer a = answers.front();
            answers.pop_front();
            if (!a.name.empty())
                name = a.name == "<empty>" ? std::string() : a.name;
            return a.answer;
        };
        h.storePolicy = [this](int32_t p) { stored.push_back(p); };
        return h;
    }
};

}  // namespace

TEST(OutputConflict, StandingPoliciesDoNotAsk) {
    testsupport::TempDir dir;
    const std::string out = dir.file("clip.mp4");

    Scripted s;
    std::string path = out;
    int32_t policy = kPolicyAsk;
    EXPECT_TRUE(ResolveOutputConflict(path, policy, s.handlers()));
    EXPECT_EQ(path, out) << "nothing there: nothing to ask";

    Touch(out);
    policy = kPolicyOverwriteAlways;
    EXPECT_TRUE(ResolveOutputConflict(path, policy, s.handlers()));
    EXPECT_EQ(path, out);

    Touch(dir.file("clip (1).mp4"));
    policy = kPolicyRenameAlways;
    EXPECT_TRUE(ResolveOutputConflict(path, policy, s.handlers()));
    EXPECT_EQ(path, dir.file("clip (2).mp4"));
    EXPECT_TRUE(s.asked.empty());
    EXPECT_TRUE(s.stored.empty());
}

TEST(OutputConflict, AnswersChangeNameAndPolicy) {
    testsupport::TempDir dir;
    const std::string out = dir.file("clip.mp4");
    Touch(out);
    Touch(dir.file("taken.mp4"));

    const struct {
        const char* what;
        std::vector<Scripted::Answer> answers;
        bool goOn;
        std::string path;       // file name in dir
        int32_t policy;
        std::vector<int32_t> stored;
        size_t questions;
    } cases[] = {
        {"rename to a name that exists asks again",
         {{ConflictAnswer::Rename, "taken"}, {ConflictAnswer::Rename, "fresh"}}, true, "fresh.mp4", kPolicyRenameThisFile, {}, 2},
        {"always auto-rename takes the suggestion", {{ConflictAnswer::AlwaysRename, ""}}, true, "clip (1).mp4",
         kPolicyRenameAlways, {kPolicyRenameAlways}, 1},
        {"overwrite this file", {{ConflictAnswer::Overwrite, ""}}, true, "clip.mp4", kPolicyOverwriteThisFile, {}, 1},
        {"always overwrite", {{ConflictAnswer::AlwaysOverwrite, ""}}, true, "clip.mp4", kPolicyOverwriteAlways,
         {kPolicyOverwriteAlways}, 1},
        {"cancel", {{ConflictAnswer::Cancel, ""}}, false, "clip.mp4", kPolicyAsk, {}, 1},
        {"names that leave the folder are asked again",
         {{ConflictAnswer::Rename, "../escape"}, {ConflictAnswer::Rename, "<empty>"}, {ConflictAnswer::Rename, ".."},
          {ConflictAnswer::Rename, "ok"}},
         true, "ok.mp4", kPolicyRenameThisFile, {}, 4},
        {"rename then overwrite the second name",
         {{ConflictAnswer::Rename, "taken"}, {ConflictAnswer::AlwaysOverwrite, ""}}, true, "taken.mp4",
         kPolicyOverwriteAlways, {kPolicyOverwriteAlways}, 2},
    };
    // Each case starts at kPolicyAsk on out. The first question is always about out and suggests
    // "clip (1)", as only clip.mp4 and taken.mp4 exist. A typed name keeps the .mp4 extension,
    // "fresh" giving fresh.mp4. Per-file answers set a per-file policy and store nothing, while
    // Always answers store theirs. Cancel returns false and leaves kPolicyAsk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scripted s;
        s.answers.assign(c.answers.begin(), c.answers.end());
        std::string path = out;
        int32_t policy = kPolicyAsk;
        EXPECT_EQ(ResolveOutputConflict(path, policy, s.handlers()), c.goOn);
        // The path is checked only when conversion goes on; after Cancel its value is not pinned
        // here.
        if (c.goOn) {
            EXPECT_EQ(path, dir.file(c.path));
        }
        EXPECT_EQ(policy, c.policy);
        EXPECT_EQ(s.stored, c.stored);
        EXPECT_EQ(s.asked.size(), c.questions);
        ASSERT_FALSE(s.suggested.empty());
        EXPECT_EQ(s.asked[0], out);
        EXPECT_EQ(s.suggested[0], "clip (1)") << "a free name is offered";
    }
}

// When the target is the source itself, a standing OverwriteAlways renames to the first free
// counter without asking, and ask is told overwriting is not allowed. A scripted Overwrite answer
// then still falls back to the suggestion. Any other existing file may be overwritten.
TEST(OutputConflict, TheSourceIsNeverOfferedForOverwriting) {
    testsupport::TempDir dir;
    const std::string source = dir.file("clip.mp4");
    Touch(source);

    {   // a standing "always overwrite" renames instead
        Scripted s;
        std::string path = source;
        int32_t policy = kPolicyOverwriteAlways;
        EXPECT_TRUE(ResolveOutputConflict(path, policy, s.handlers(), source));
        EXPECT_EQ(path, dir.file("clip (1).mp4"));
        EXPECT_TRUE(s.asked.empty());
    }
    {   // asked without the overwrite answers; a host that answers them anyway gets the suggestion
        Scripted s;
        s.answers = {{ConflictAnswer::Overwrite, ""}};
        std::string path = source;
        int32_t policy = kPolicyAsk;
        EXPECT_TRUE(ResolveOutputConflict(path, policy, s.handlers(), source));
        EXPECT_EQ(s.overwriteAllowed, std::vector<bool>{false});
        EXPECT_EQ(path, dir.file("clip (1).mp4"));
    }
    {   // a different existing file may be overwritten
        Touch(dir.file("other.mp4"));
        Scripted s;
        s.answers = {{ConflictAnswer::Overwrite, ""}};
        std::string path = dir.file("other.mp4");
        int32_t policy = kPolicyAsk;
        EXPECT_TRUE(ResolveOutputConflict(path, policy, s.handlers(), source));
        EXPECT_EQ(s.overwriteAllowed, std::vector<bool>{true});
        EXPECT_EQ(path, dir.file("other.mp4"));
    }
}
