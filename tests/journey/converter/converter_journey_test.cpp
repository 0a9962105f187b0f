// Corvina used as a person uses it: a clip given on the command line, a cut
// set in Conversion Properties, Start, then Play and Copy to Folder into a
// folder that already has a file of that name.
#include "tests/journey/support/journey_app.h"
#include "tests/journey/support/journey_session.h"
#include "tests/journey/support/journey_tools.h"

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using journey::WaitForToolsIdle;

// A program "<folder>/Pellary" that writes its arguments, each ended by a NUL,
// to "<folder>/Pellary.args".
std::string MakeStandInPlayer(const std::string& folder) {
    const std::string path = folder + "/Pellary";
    testsupport::WriteFile(path, "#!/bin/sh\n: > \"$0.tmp\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$0.tmp\"; done\n"
                                 "mv \"$0.tmp\" \"$0.args\"\n");
    chmod(path.c_str(), 0755);
    return path;
}

std::vector<std::string> Recorded(const std::string& program) {
    if (!journey::WaitForFile(program + ".args", 5000)) return {};
    const std::string text = testsupport::ReadFile(program + ".args");
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\0') {
            args.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return args;
}

double Seconds(const std::string& media) {
    const auto probe = testsupport::Run({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                         "default=noprint_wrappers=1:nokey=1", media});
    return probe.exitCode == 0 ? std::atof(probe.output.c_str()) : -1;
}

// Keys to whatever has the keyboard (an open menu grabs it).
void PressKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers", "--delay", "60"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    testsupport::Run(argv);
}

// Brings the window to the front and waits, within a bound, until it has the
// keyboard. (xdotool's own --sync may wait long for a dialog of a dialog.)
bool Activate(const std::string& window) {
    testsupport::Run({"xdotool", "windowactivate", window});
    return journey::WaitFor(
        [&] {
            const auto active = testsupport::Run({"xdotool", "getactivewindow"});
            return active.output.find(window) == 0;
        },
        3000, 50);
}

void Keys(const std::string& window, const std::vector<std::string>& keys) {
    Activate(window);
    PressKeys(keys);
}

void Click(const std::string& window, int x, int y, int count = 1) {
    Activate(window);
    testsupport::Run({"xdotool", "mousemove", "--window", window, "--sync", std::to_string(x), std::to_string(y)});
    testsupport::Run({"xdotool", "click", "--repeat", std::to_string(count), "--delay", "80", "1"});
}

void Drag(const std::string& window, int x1, int y1, int x2, int y2) {
    Activate(window);
    testsupport::Run({"xdotool", "mousemove", "--window", window, "--sync", std::to_string(x1), std::to_string(y1)});
    testsupport::Run({"xdotool", "mousedown", "1"});
    for (int i = 1; i <= 4; ++i)
        testsupport::Run({"xdotool", "mousemove", "--window", window, "--sync", std::to_string(x1 + (x2 - x1) * i / 4),
                          std::to_string(y1 + (y2 - y1) * i / 4)});
    testsupport::Run({"xdotool", "mouseup", "1"});
}

void Type(const std::string& window, const std::string& text) {
    Activate(window);
    testsupport::Run({"xdotool", "type", "--delay", "20", text});
}

}  // namespace

TEST(ConverterJourney, ConvertWithACutThenPlayAndCopyOverAnExistingFile) {
    journey::DesktopSession session;
    ASSERT_TRUE(session.ok()) << session.error();
    const std::string scratch = session.Scratch();
    const std::string clip = scratch + "/clip 'a' -x.mp4";
    fs::copy_file(testsupport::ClipH264Aac(3.0), clip);
    const std::string out = scratch + "/out";
    const std::string dest = scratch + "/dest";
    fs::create_directories(out);
    fs::create_directories(dest);
    testsupport::WriteFile(dest + "/clip 'a' -x.wmv", "an older file");

    // The installation as Corvina finds it through "AppFolder": the build
    // tree's tools and a stand-in player that records what Play passes.
    const std::string app = scratch + "/app";
    fs::create_directories(app);
    fs::create_directory_symlink(testsupport::BuildRoot() + "/Orvane", app + "/Orvane");
    const std::string player = MakeStandInPlayer(app);
    platform::Registry().SetString(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder", app);

    journey::App corvina({"Corvina", clip, "/o", out});
    const std::string window = journey::WaitForWindow("^Corvina$", corvina.pid());
    ASSERT_NE(window, "") << corvina.Output();
    ASSERT_TRUE(WaitForToolsIdle());

    // The cut: a double click on the row opens its properties; on "Options"
    // the end handle is dragged to about two thirds.
    Click(window, 300, 100, 2);
    const std::string sheet = journey::WaitForWindow("^Conversion Properties$", corvina.pid());
    ASSERT_NE(sheet, "");
    Click(sheet, 118, 24);
    Click(sheet, 41, 168);
    Drag(sheet, 418, 90, 300, 90);
    Keys(sheet, {"Return"});  // OK, wherever the grown page puts it
    ASSERT_TRUE(journey::WaitFor([&] { return journey::FindWindow("^Conversion Properties$", corvina.pid()).empty(); }));

    // Start, and the cut output.
    Keys(window, {"Return"});
    const std::string output = out + "/clip 'a' -x.wmv";
    ASSERT_TRUE(journey::WaitForFile(output, 30000)) << corvina.Output();
    ASSERT_TRUE(journey::WaitForTitle(window, "^Corvina$", 30000));
    const double seconds = Seconds(output);
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 2.6);

    // Play hands the output to the player whole.
    Keys(window, {"ctrl+p"});
    EXPECT_EQ(Recorded(player), std::vector<std::string>{output});

    // Copy to Folder from the row's menu, into the folder that has the name.
    Click(window, 300, 100);
    Keys(window, {"Menu"});
    PressKeys({"Up", "Up", "Up", "Up", "Return"});
    const std::string chooser = journey::WaitForWindow("^Select Destination Folder$", corvina.pid());
    ASSERT_NE(chooser, "");
    Type(chooser, dest);
    Keys(chooser, {"Return"});

    // The question can be answered: Replace.
    const std::string question = journey::WaitForWindow("^File Already Exists$", corvina.pid());
    ASSERT_NE(question, "") << "no question about the existing file";
    Keys(question, {"alt+r"});
    EXPECT_TRUE(journey::WaitFor([&] { return testsupport::ReadFile(dest + "/clip 'a' -x.wmv") == testsupport::ReadFile(output); }))
        << "the existing file was not replaced";
    EXPECT_TRUE(journey::WaitFor([&] { return journey::FindWindow("^Copy to Folder$", corvina.pid()).empty(); }))
        << "the progress dialog stays";
    for (const auto& entry : fs::directory_iterator(dest))
        EXPECT_EQ(entry.path().filename().string().front() != '.', true) << "a temporary file was left: " << entry.path();

    corvina.Terminate();
}
