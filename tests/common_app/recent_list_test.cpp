/*
 * Checks app::RecentList, a newest-first list of strings with a maximum size, kept in a settings
 * section as numbered values. Configure sets the section, the maximum and the value-name pattern.
 * Add trims the text, moves an equal entry to the front and drops the oldest entries beyond the
 * maximum. Load and Save read and rewrite the section through a RegistryProfile.
 */
#include "common/app/recent_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

using app::RecentList;

TEST(RecentList, AddTrimsMovesDuplicatesFirstAndKeepsTheMaximum) {
    RecentList folders(RecentList::Comparison::Path);
    folders.Configure("Recent\\Folders", 3);
    folders.Add("/a");
    folders.Add("c:\\video\\");
    folders.Add("/b");
    // Path comparison ignores letter case and surrounding whitespace. The new trimmed spelling
    // replaces the old entry and moves to the front.
    folders.Add("  C:\\Video\\ \t");  // same path by the list's comparison
    EXPECT_EQ(folders.Entries(), (std::vector<std::string>{"C:\\Video\\", "/b", "/a"}));
    // Blank and empty additions are ignored, so the size stays at 3.
    folders.Add("   ");
    folders.Add("");
    EXPECT_EQ(folders.Size(), 3);
    // With a maximum of 3, adding "/d" pushes out the oldest entry, "/a".
    folders.Add("/d");
    EXPECT_EQ(folders.Entries(), (std::vector<std::string>{"/d", "C:\\Video\\", "/b"}));
    folders.Add("/ÄRGER");
    folders.Add("/ärger");  // letter case ignored beyond ASCII too
    EXPECT_EQ(folders.Entries(), (std::vector<std::string>{"/ärger", "/d", "C:\\Video\\"}));

    RecentList filters(RecentList::Comparison::Exact);
    filters.Configure("Recent\\Filters", 20);
    filters.Add("*.MP4");
    filters.Add("*.mp4");  // differs in case only: both stay
    // Under Exact comparison, repeating "*.MP4" only moves it to the front.
    filters.Add("*.MP4");
    EXPECT_EQ(filters.Entries(), (std::vector<std::string>{"*.MP4", "*.mp4"}));

    // The out-of-range indexes 5 and -1 are ignored, and only index 0 removes an entry.
    filters.Remove(5);
    filters.Remove(-1);
    filters.Remove(0);
    EXPECT_EQ(filters.Entries(), (std::vector<std::string>{"*.mp4"}));
}

TEST(RecentList, LoadAndSaveUseNumberedValues) {
    testsupport::TempDir dir;
    platform::RegistryProfile profile("Software\\Vantrel\\Corvina", platform::Registry(dir.file("reg")));
    for (int n = 1; n <= 25; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "%02d", n);
        // Values "01" to "25" are written with padding, and "03" holds whitespace only.
        profile.WriteString("Recent\\Folders", name, n == 3 ? "  " : "  /f" + std::to_string(n) + " ");
    }
    profile.WriteInt("Recent\\Folders", "04", 4);  // a number is no entry

    RecentList list(RecentList::Comparison::Path);
    list.Configure("Recent\\Folders", 20);
    list.Load(profile);
    // "01".."20" only; the empty "03" and the number "04" are skipped, later entries move up.
    ASSERT_EQ(list.Size(), 18);
    EXPECT_EQ(list.Entries()[0], "/f1");
    EXPECT_EQ(list.Entries()[2], "/f5");
    EXPECT_EQ(list.Entries()[17], "/f20");

    list.Remove(0);
    // Save writes the 17 remaining entries as "01" to "17", with no gaps.
    list.Save(profile);
    const auto values = profile.Store().EnumValues(platform::RegRoot::CurrentUser,
                                                   "Software\\Vantrel\\Corvina\\Recent\\Folders");
    ASSERT_EQ(values.size(), 17u);  // the old section went first
    EXPECT_EQ(values[0].name, "01");
    EXPECT_EQ(values[0].text, "/f2");
    EXPECT_EQ(values[16].name, "17");
    EXPECT_EQ(values[16].text, "/f20");

    // A default-constructed list has no section and a maximum of 10.
    RecentList unconfigured;
    unconfigured.Add("x");
    unconfigured.Load(profile);  // no section: nothing is read
    EXPECT_EQ(unconfigured.Entries(), (std::vector<std::string>{"x"}));
    EXPECT_EQ(unconfigured.MaxCount(), 10);
}

TEST(RecentList, ValueNames) {
    RecentList list;
    // Default names are padded to two digits and grow past two digits when needed.
    EXPECT_EQ(list.ValueName(1), "01");
    EXPECT_EQ(list.ValueName(20), "20");
    EXPECT_EQ(list.ValueName(123), "123");
    list.Configure("S", 5, "File%d");
    EXPECT_EQ(list.ValueName(3), "File3");
    list.Configure("S", 5, "%s");  // never used as a printf format
    EXPECT_EQ(list.ValueName(3), "");
}
