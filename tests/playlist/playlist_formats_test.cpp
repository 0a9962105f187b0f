// The three playlist file kinds: round trips, the ".play" layout, the readers'
// rules and what they do with damaged input.
#include "common/playlist/path_list.h"
#include "common/playlist/playlist_format.h"
#include "common/playlist/playlist_text.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace playlist;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Files(const PlaylistData& data) {
    std::vector<std::string> files;
    for (const PlaylistItem& item : data.Items())
        files.push_back(item.file);
    return files;
}

// Picks the reader by the path's extension. It returns -99 when there is no reader, so that case
// cannot be mistaken for a reader's own -1.
int ReadFile(const std::string& path, PlaylistData& data) {
    const auto format = CreatePlaylistFormat(path);
    return format ? format->Read(path, data) : -99;
}

// This path mixes non-ASCII letters, '%', quotes, '&' and angle brackets. These characters need
// escaping in XML and must come back unchanged from every kind.
const std::string kOddPath = "/media/Vidéos/100% \"live\" — Ærø & <more>.mp4";

}  // namespace

TEST(PlaylistFormats, KindsFollowTheExtension) {
    EXPECT_TRUE(dynamic_cast<PlayPlaylistFormat*>(CreatePlaylistFormat("/a/b.PLAY").get()));
    EXPECT_TRUE(dynamic_cast<M3uPlaylistFormat*>(CreatePlaylistFormat("/a/b.m3u").get()));
    EXPECT_TRUE(dynamic_cast<M3uPlaylistFormat*>(CreatePlaylistFormat("b.M3U8").get()));
    EXPECT_TRUE(dynamic_cast<PlsPlaylistFormat*>(CreatePlaylistFormat("b.Pls").get()));
    // Each of these must be refused: the extension must be the final one in the file name, and a
    // bare name or an empty path is no playlist.
    for (const char* path : {"/a/b.mp4", "/a.m3u/b", "/a/m3u", "", "/a/b.m3u.txt", "/a/.play.x"})
        EXPECT_FALSE(IsPlaylistFile(path)) << path;
    EXPECT_TRUE(IsPathListFile("x.M3u8"));
    EXPECT_TRUE(IsPathListFile("x.pls"));
    EXPECT_FALSE(IsPathListFile("x.play"));  // the converter does not read ".play"
}

TEST(PlaylistFormats, EveryKindGivesBackWhatItWrote) {
    testsupport::TempDir dir;
    PlaylistData data;
    PlaylistItem odd;
    // The high bit and a duration of -1 test that ".play" keeps every flag bit and signed
    // durations exactly.
    odd.flags = kItemHasVideo | kItemHasAudio | kItemMediaRead | kItemArtworkResolved | 0x80000000u;
    odd.file = kOddPath;
    odd.duration = -1;
    odd.title = "  Ærø <&> \"x\"  ";
    odd.artwork = "Ærø (2).jpg";
    data.Add(odd);
    data.AddFile("http://example.com/live?x=1&y=%20");
    data.AddFile("");  // an empty path stays an entry in ".play" only
    data.title = "Mine";
    data.flags = 7;
    for (const char* name : {"list.play", "list.m3u", "list.m3u8", "list.pls"}) {
        const std::string path = dir.file(name);
        ASSERT_EQ(CreatePlaylistFormat(path)->Write(path, data), 0) << name;
        PlaylistData back;
        ASSERT_EQ(ReadFile(path, back), 0) << name;
        // Only ".play" keeps titles, flags, durations and the list's own title and flags. The path
        // lists give back just the non-empty paths.
        if (std::string(name) == "list.play") {
            EXPECT_EQ(back.Items(), data.Items());
            EXPECT_EQ(back.title, "Mine");
            EXPECT_EQ(back.flags, 7u);
        } else {
            EXPECT_EQ(Files(back), (std::vector<std::string>{kOddPath, "http://example.com/live?x=1&y=%20"})) << name;
        }
    }
    // The path is written unchanged, in UTF-8, lines ending in CR LF.
    EXPECT_EQ(testsupport::ReadFile(dir.file("list.m3u")),
              kOddPath + "\r\nhttp://example.com/live?x=1&y=%20\r\n\r\n");
    // PLS counts all three entries and writes an empty "File3=". The reader leaves that entry out.
    EXPECT_EQ(testsupport::ReadFile(dir.file("list.pls")),
              "[Playlist]\r\nNumberOfEntries=3\r\nFile1=" + kOddPath +
                  "\r\nFile2=http://example.com/live?x=1&y=%20\r\nFile3=\r\n");
}

TEST(PlaylistFormats, PlayLayoutMatchesTheFixtureByteForByte) {
    PlaylistData data;
    PlaylistItem item;
    item.flags = 0x03000003;
    item.file = "/home/u/Music/A & B.mp3";
    item.duration = 183456789;
    item.title = "A & B";
    item.artwork = "A & B.jpg";
    data.Add(item);
    data.AddFile("/home/u/x.mp4");
    const std::string expected =
        testsupport::ReadFile(PLAYLIST_FIXTURES "/layout.play");
    ASSERT_FALSE(expected.empty());
    // Format builds the whole document in memory. It must equal the stored fixture byte for byte,
    // so any change in layout or escaping fails here.
    EXPECT_EQ(PlayPlaylistFormat::Format(data), expected);

    // Read back with a byte-order mark, the entries are the same.
    PlaylistData back;
    // A UTF-8 byte-order mark in front is skipped before parsing.
    ASSERT_EQ(ReadPlayPlaylist("\xEF\xBB\xBF" + expected, back), 0);
    EXPECT_EQ(back.Items(), data.Items());
}

TEST(PlaylistFormats, PlayReaderRules) {
    PlaylistData data;
    // Only "Play" elements directly under "Plays" count, with the name in exact case. An element
    // without "File" makes no entry. An empty "File" does, with a duration that cannot be parsed
    // read as 0 and unknown children ignored. A non-numeric root "Flags" reads as 0.
    ASSERT_EQ(ReadPlayPlaylist(R"(<?xml version="1.0"?>
<Plays Flags="x">
  <Play Flags="50331651" Duration="5000000"><File>/a.mp4</File><Title>A</Title><Artwork>a.jpg</Artwork></Play>
  <Play Flags="1"><Title>no file: no entry</Title></Play>
  <Play Duration="oops"><File/><Extra>kept out</Extra></Play>
  <play><File>/case matters.mp4</File></play>
  <Other><Play><File>/nested.mp4</File></Play></Other>
</Plays>)",
                               data),
              0);
    ASSERT_EQ(data.Count(), 2);
    EXPECT_EQ(data.At(0)->flags, kItemHasVideo | kItemHasAudio | kItemMediaRead | kItemArtworkResolved);
    EXPECT_EQ(data.At(0)->duration, 5000000);
    EXPECT_EQ(data.At(0)->artwork, "a.jpg");
    EXPECT_EQ(*data.At(1), PlaylistItem());  // an empty "File" is an entry with an empty path
    EXPECT_EQ(data.flags, 0u);
    // At returns nullptr for any index outside 0 to Count() - 1 instead of failing.
    EXPECT_EQ(data.At(2), nullptr);
    EXPECT_EQ(data.At(-1), nullptr);
}

TEST(PlaylistFormats, M3uSkipsCommentsAndBlankLinesAndTrims) {
    PlaylistData data;
    // Lines are trimmed of spaces, tabs and CR, and lines that become empty are skipped. The last
    // line needs no newline, and the byte-order mark and '#' lines are not taken as paths.
    ASSERT_EQ(ReadM3uPlaylist("\xEF\xBB\xBF#EXTM3U\n#EXTINF:12,Title\n  /a b.mp4\t\r\n   \n\n/c.mp4", "/lists", data), 0);
    EXPECT_EQ(Files(data), (std::vector<std::string>{"/a b.mp4", "/c.mp4"}));
}

TEST(PlaylistFormats, TitlesThePathListsGiveAreRead) {
    using Entries = std::vector<std::pair<std::string, std::string>>;  // file, title
    struct Case {
        const char* name;
        bool pls;
        std::string text;
        Entries entries;
    };
    // In M3U a title comes from the text after the first comma outside quotes on an "#EXTINF"
    // line. It applies only to the next path, and a later EXTINF replaces it. In PLS a TitleN is
    // joined to FileN by number, and a title whose file is missing is dropped.
    const Case cases[] = {
        {"extended m3u, CR LF, byte-order mark", false,
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:123,Artist - Title\r\n/a.mp3\r\n#EXTINF:7, Spaced , with comma \r\n/b.mp3\r\n",
         {{"/a.mp3", "Artist - Title"}, {"/b.mp3", "Spaced , with comma"}}},
        {"attributes with quoted commas", false,
         "#EXTM3U\n#EXTINF:-1 tvg-name=\"News, 24\" tvg-logo=\"http://h/l,o.png\" group-title=\"TV\",Channel One\n"
         "http://h/one.m3u8\n",
         {{"http://h/one.m3u8", "Channel One"}}},
        {"a title goes to the next path only", false, "#EXTINF:1,One\n/1.mp4\n/2.mp4\n",
         {{"/1.mp4", "One"}, {"/2.mp4", ""}}},
        {"other information lines between keep it, a second replaces it", false,
         "#EXTINF:1,Old\n#EXTINF:2,New\n#EXTVLCOPT:network-caching=1000\n#EXTGRP:x\n/1.mp4\n",
         {{"/1.mp4", "New"}}},
        {"no comma, no title; letter case ignored", false, "#EXTINF:5\n/1.mp4\n#extinf:5,low\n/2.mp4\n#EXTINFO:1,x\n/3.mp4\n",
         {{"/1.mp4", ""}, {"/2.mp4", "low"}, {"/3.mp4", ""}}},
        {"Windows-1252 title", false, "#EXTINF:3,Caf\xe9 \x96 \x80" "5\r\n/c.mp3\r\n", {{"/c.mp3", "Café – €5"}}},
        {"pls with lower-case keys", true,
         "[playlist]\nnumberofentries=3\nfile1=/1.mp3\ntitle1=First One\nlength1=-1\nfile2=http://h/radio\n"
         "title2=\"Radio (Live)\"\nfile3=/3.mp3\ntitle4=no such entry\nversion=2\n",
         {{"/1.mp3", "First One"}, {"http://h/radio", "Radio (Live)"}, {"/3.mp3", ""}}},
        {"pls title without its file", true, "[Playlist]\nNumberOfEntries=2\nTitle1=alone\nFile2=/2.mp3\nTITLE2= Two \n",
         {{"/2.mp3", "Two"}}},
    };
    for (const Case& c : cases) {
        PlaylistData data;
        ASSERT_EQ(c.pls ? ReadPlsPlaylist(c.text, "", data) : ReadM3uPlaylist(c.text, "", data), 0) << c.name;
        Entries entries;
        for (const PlaylistItem& item : data.Items()) {
            entries.emplace_back(item.file, item.title);
            // Reading a path list never probes, so every entry's flags must stay 0.
            EXPECT_EQ(item.flags, 0u) << c.name;  // read, not probed
        }
        EXPECT_EQ(entries, c.entries) << c.name;
    }
    // A large list reads whole, each path with its own title.
    std::string large = "\xEF\xBB\xBF#EXTM3U\r\n";
    for (int i = 0; i < 50000; ++i)
        large += "#EXTINF:" + std::to_string(i) + ",Künstler " + std::to_string(i) + " - Lied\r\n/m/" +
                 std::to_string(i) + ".mp3\r\n";
    PlaylistData data;
    ASSERT_EQ(ReadM3uPlaylist(large, "", data), 0);
    ASSERT_EQ(data.Count(), 50000);
    EXPECT_EQ(data.At(49999)->title, "Künstler 49999 - Lied");
    EXPECT_EQ(data.At(49999)->file, "/m/49999.mp3");
}

TEST(PlaylistFormats, LengthsThePathListsGiveAreTheDurationsUntilProbed) {
    struct Case {
        const char* name;
        bool pls;
        std::string text;
        std::vector<int64_t> durations;
    };
    // Lengths in seconds become microseconds: 213 gives 213,000,000 and 12.5 gives 12,500,000. A
    // value of -1, no EXTINF, a non-number, an empty value or an out-of-range number all give 0.
    const Case cases[] = {
        {"m3u seconds, fraction, unknown, none", false,
         "#EXTM3U\n#EXTINF:213,A\n/a.mp3\n#EXTINF:12.5 tvg-id=\"x\",B\n/b.mp3\n#EXTINF:-1,Radio\nhttp://h/r\n/c.mp3\n",
         {213'000'000, 12'500'000, 0, 0}},
        {"m3u length of a line that is no number, or absurd", false,
         "#EXTINF:abc,A\n/a.mp3\n#EXTINF:99999999999999,B\n/b.mp3\n#EXTINF:,C\n/c.mp3\n", {0, 0, 0}},
        {"pls LengthN, any letter case", true,
         "[playlist]\nNumberOfEntries=3\nFile1=/1.mp3\nLength1=60\nFile2=/2.mp3\nlength2=-1\nFile3=/3.mp3\n",
         {60'000'000, 0, 0}},
    };
    for (const Case& c : cases) {
        PlaylistData data;
        ASSERT_EQ(c.pls ? ReadPlsPlaylist(c.text, "", data) : ReadM3uPlaylist(c.text, "", data), 0) << c.name;
        std::vector<int64_t> durations;
        for (const PlaylistItem& item : data.Items())
            durations.push_back(item.duration);
        EXPECT_EQ(durations, c.durations) << c.name;
    }
}

TEST(PlaylistFormats, PlsFollowsTheProfileFileRules) {
    struct Case {
        const char* text;
        int result;
        std::vector<std::string> files;
    };
    // Entries run from 1 to NumberOfEntries and follow the number, not the line order, so a
    // missing File2 is skipped. Keys ignore letter case, and values are trimmed and unquoted. A
    // missing count or a wrong section gives -1, as do a count over 1,000,000 and a count that
    // overflows, while a negative count reads as no entries. For a repeated key or section, the
    // first one wins.
    const Case cases[] = {
        {"[Playlist]\nNumberOfEntries=3\nFile1=/1.mp4\nFile3= /3.mp4 \n", 0, {"/1.mp4", "/3.mp4"}},
        {"[playlist]\r\nnumberofentries = 2\r\nfile2=\"/quoted.mp4\"\r\nFILE1=/one.mp4\r\n", 0, {"/one.mp4", "/quoted.mp4"}},
        {"[Playlist]\nNumberOfEntries=0\nFile1=/1.mp4\n", 0, {}},
        {"[Playlist]\nFile1=/1.mp4\n", -1, {}},
        {"[Other]\nNumberOfEntries=1\nFile1=/1.mp4\n", -1, {}},
        {"[Playlist]\nNumberOfEntries=1\nFile1=/first.mp4\nFile1=/second.mp4\n[Playlist]\nFile1=/third.mp4\n", 0, {"/first.mp4"}},
        {"[Playlist]\nNumberOfEntries=-4\n", 0, {}},
        {"[Playlist]\nNumberOfEntries=1000001\n", -1, {}},
        {"[Playlist]\nNumberOfEntries=99999999999999999999\n", -1, {}},
        {"", -1, {}},
    };
    for (const Case& c : cases) {
        PlaylistData data;
        EXPECT_EQ(ReadPlsPlaylist(c.text, "", data), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(Files(data), c.files) << c.text;
        }
    }
    // A value is read up to 1,023 characters.
    PlaylistData data;
    // The value is "/" followed by 2,000 'x', and it is cut to 1,023 characters.
    ASSERT_EQ(ReadPlsPlaylist("[Playlist]\nNumberOfEntries=1\nFile1=/" + std::string(2000, 'x') + "\n", "", data), 0);
    EXPECT_EQ(data.At(0)->file.size(), 1023u);
    // Cut where a character ends.
    PlaylistData titled;
    ASSERT_EQ(ReadPlsPlaylist("[Playlist]\nNumberOfEntries=1\nFile1=/a.mp3\nTitle1=xx" + [] {
        std::string t;
        for (int i = 0; i < 600; ++i)
            t += "\xc3\xa9";  // é
        return t;
    }() + "\n", "", titled), 0);
    // The title is "xx" followed by 600 two-byte 'é', which is 1,202 bytes. Cutting at 1,023 would
    // split an 'é', so the title stops at 2 + 2 × 510 = 1,022 bytes.
    EXPECT_EQ(titled.At(0)->title.size(), 1022u);
}

TEST(PlaylistFormats, PlsWriteKeepsOtherSections) {
    testsupport::TempDir dir;
    const std::string path = dir.file("keep.pls");
    testsupport::WriteFile(path, "; made elsewhere\n[Before]\nKey=1\n[playlist]\nNumberOfEntries=9\nFile9=/old\nLength9=3\n"
                                 "[After]\nx=\xe9\n");
    PlaylistData data;
    data.AddFile("/new.mp4");
    ASSERT_EQ(PlsPlaylistFormat().Write(path, data), 0);
    // Comments and foreign sections are kept in their order, including their non-UTF-8 byte. The
    // old playlist section is dropped and the new one is added last, with every line ending in CR
    // LF.
    EXPECT_EQ(testsupport::ReadFile(path), "; made elsewhere\r\n[Before]\r\nKey=1\r\n[After]\r\nx=\xe9\r\n"
                                           "[Playlist]\r\nNumberOfEntries=1\r\nFile1=/new.mp4\r\n");
}

TEST(PlaylistFormats, RelativeEntriesResolveAgainstThePlaylistsFolder) {
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "lists");
    testsupport::WriteFile(dir.file("lists/a.m3u"), "clip.mp4\n../up.mp4\n/abs.mp4\nhttp://h/x.mp4\nC:\\Music\\w.mp3\n");
    testsupport::WriteFile(dir.file("lists/a.pls"), "[Playlist]\nNumberOfEntries=2\nFile1=sub/clip.mp4\nFile2=rtsp://h/s\n");
    const std::string lists = dir.file("lists");
    PlaylistData m3u, pls;
    ASSERT_EQ(ReadFile(dir.file("lists/a.m3u"), m3u), 0);
    // Relative entries are joined to the playlist's folder without normalizing, so "../" stays.
    // Absolute paths, URLs and drive-letter paths are left unchanged.
    EXPECT_EQ(Files(m3u), (std::vector<std::string>{lists + "/clip.mp4", lists + "/../up.mp4", "/abs.mp4",
                                                    "http://h/x.mp4", "C:\\Music\\w.mp3"}));
    ASSERT_EQ(ReadFile(dir.file("lists/a.pls"), pls), 0);
    EXPECT_EQ(Files(pls), (std::vector<std::string>{lists + "/sub/clip.mp4", "rtsp://h/s"}));
    // Through a relative playlist path too.
    const fs::path before = fs::current_path();
    // The current folder is changed for this check, so a relative playlist path must resolve to
    // the absolute folder first. It is restored afterwards so that later tests are not affected.
    fs::current_path(dir.path());
    EXPECT_EQ(ReadPathList("lists/a.m3u").front(), lists + "/clip.mp4");
    fs::current_path(before);
}

TEST(PlaylistFormats, Windows1252LinesAreReadAsSuch) {
    PlaylistData data;
    // "Café – €5.mp3" in Windows-1252, and a valid UTF-8 line beside it.
    ASSERT_EQ(ReadM3uPlaylist("/Caf\xe9 \x96 \x80" "5.mp3\r\n/Grüße.mp3\r\n", "", data), 0);
    // Each line is decoded on its own: the invalid UTF-8 line is read as Windows-1252, while the
    // valid UTF-8 line beside it stays as it is.
    EXPECT_EQ(Files(data), (std::vector<std::string>{"/Café – €5.mp3", "/Grüße.mp3"}));
    PlaylistData pls;
    ASSERT_EQ(ReadPlsPlaylist("[Playlist]\nNumberOfEntries=1\nFile1=/\xc6r\xf8.mp3\n", "", pls), 0);
    EXPECT_EQ(pls.At(0)->file, "/Ærø.mp3");
}

TEST(PlaylistFormats, DamagedInputIsUnreadableWithoutHarm) {
    testsupport::TempDir dir;
    const std::string good = PlayPlaylistFormat::Format([] {
        PlaylistData d;
        d.AddFile("/a.mp4");
        d.AddFile("/b.mp4");
        return d;
    }());
    // Truncated at every length, a ".play" document either fails or gives whole entries.
    for (size_t n = 0; n < good.size(); ++n) {
        PlaylistData data;
        const int result = ReadPlayPlaylist(good.substr(0, n), data);
        // Every prefix of a valid document, the empty one included, must either fail or give no
        // more than the two entries written.
        EXPECT_TRUE(result == -1 || data.Count() <= 2) << n;
    }
    std::string binary;
    // The multiplication fills the bytes with a varied non-text pattern, the same on every run.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    for (const std::string& bytes : {binary, std::string("<Plays"), std::string("<NotPlays/>"), std::string()}) {
        PlaylistData data;
        EXPECT_EQ(ReadPlayPlaylist(bytes, data), -1);
    }
    // Binary bytes as a path list: no crash, lines taken as they come.
    PlaylistData m3u, pls;
    // The M3U reader accepts any bytes as lines. The PLS reader finds no "[Playlist]" section and
    // refuses.
    EXPECT_EQ(ReadM3uPlaylist(binary, "/f", m3u), 0);
    EXPECT_EQ(ReadPlsPlaylist(binary, "/f", pls), -1);

    // Missing files, folders and files too large are unreadable.
    for (const char* name : {"missing.play", "missing.m3u", "missing.pls"}) {
        PlaylistData data;
        EXPECT_EQ(ReadFile(dir.file(name), data), -1) << name;
    }
    fs::create_directories(dir.path() / "folder.m3u");
    PlaylistData data;
    EXPECT_EQ(ReadFile(dir.file("folder.m3u"), data), -1);
    const std::string huge = dir.file("huge.m3u");
    { std::ofstream(huge) << "/a.mp4\n"; }
    // The file is extended to one byte over the size limit, which must be refused before it is
    // read.
    fs::resize_file(huge, kMaxPlaylistFileSize + 1);  // sparse: costs no disk
    EXPECT_EQ(ReadFile(huge, data), -1);
}

TEST(PlaylistFormats, TooManyEntriesAreRefused) {
    std::string lines;
    // Two bytes per line: "a" and its newline. Reserving avoids repeated growth over this many
    // lines.
    lines.reserve(static_cast<size_t>(kMaxPlaylistEntries + 1) * 2);
    for (int i = 0; i <= kMaxPlaylistEntries; ++i)
        lines += "a\n";
    PlaylistData data;
    EXPECT_EQ(ReadM3uPlaylist(lines, "", data), -1);
}

TEST(PlaylistFormats, AFailedWriteLeavesTheOldFile) {
    testsupport::TempDir dir;
    PlaylistData data;
    data.AddFile("/a.mp4");
    testsupport::WriteFile(dir.file("plain"), "a file, not a folder");
    // The parent path is a regular file, so the target cannot be created.
    EXPECT_EQ(M3uPlaylistFormat().Write(dir.file("plain/list.m3u"), data), -1);
    const std::string path = dir.file("old.m3u");
    testsupport::WriteFile(path, "/old.mp4\r\n");
    fs::create_directories(dir.path() / "ro");
    const std::string ro = dir.file("ro/list.pls");
    testsupport::WriteFile(ro, "[Playlist]\nNumberOfEntries=0\n");
    ::chmod(dir.file("ro").c_str(), 0555);
    // Read-only permissions do not stop root, so the failure checks run only when the folder
    // really is unwritable.
    if (::access(dir.file("ro").c_str(), W_OK) != 0) {  // not when the tests run as root
        EXPECT_EQ(PlsPlaylistFormat().Write(ro, data), -1);
        EXPECT_EQ(testsupport::ReadFile(ro), "[Playlist]\nNumberOfEntries=0\n");
        EXPECT_EQ(PlayPlaylistFormat().Write(dir.file("ro/x.play"), data), -1);
    }
    ::chmod(dir.file("ro").c_str(), 0755);
    ASSERT_EQ(M3uPlaylistFormat().Write(path, data), 0);
    // A successful write replaces the old contents completely.
    EXPECT_EQ(testsupport::ReadFile(path), "/a.mp4\r\n");
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}
