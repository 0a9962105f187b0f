// File types in the registry store: association, registration and the ".play"
// type registered at every start.
#include "player/app/file_type.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace player;
using platform::RegRoot;

namespace {

constexpr RegRoot kCU = RegRoot::CurrentUser;

// Members are constructed in declaration order, so the isolated home exists before the registry
// object is created.
class FileTypeTest : public ::testing::Test {
protected:
    // The empty value name selects a key's default value under Software\Classes; comparing the
    // returned optional with a string fails when the value is missing.
    std::optional<std::string> Default(const std::string& key) { return reg.GetString(kCU, "Software\\Classes\\" + key, ""); }
    testsupport::IsolatedHome home;
    platform::Registry reg;
};

}  // namespace

TEST_F(FileTypeTest, PlayIsRegisteredAndAssociated) {
    // Writes the program identifier with its display name, an icon given as the program path plus
    // ",1", an open command that quotes both the program and "%1", and points ".play" at that
    // identifier.
    RegisterPlaylistType(reg, "/opt/vantrel/Pellary");
    EXPECT_EQ(Default("Vantrel.Pellary.play"), "Playlist");
    EXPECT_EQ(Default("Vantrel.Pellary.play\\DefaultIcon"), "/opt/vantrel/Pellary,1");
    EXPECT_EQ(Default("Vantrel.Pellary.play\\shell\\open\\command"), "\"/opt/vantrel/Pellary\" \"%1\"");
    EXPECT_EQ(Default(".play"), "Vantrel.Pellary.play");
    // Every start does it again without harm; HKEY_CLASSES_ROOT sees it.
    RegisterPlaylistType(reg, "/opt/vantrel/Pellary");
    // The merged classes root reads the same association that the second call left under the
    // current user.
    EXPECT_EQ(reg.GetString(RegRoot::ClassesRoot, ".play", ""), "Vantrel.Pellary.play");
    // A FileType with the same extension, name and icon index describes exactly what
    // RegisterPlaylistType wrote, so both checks pass on its keys.
    const FileType play = FileType::Make(".play", "Playlist", 1);
    EXPECT_TRUE(play.IsRegistered(reg));
    EXPECT_TRUE(play.IsAssociated(reg));
}

TEST_F(FileTypeTest, AssociateAndRestoreGiveTheExtensionBack) {
    const FileType mp3 = FileType::Make(".mp3", "MP3 Audio", 4);
    const FileType flv = FileType::Make(".flv", "FLV Video", 2);
    reg.SetString(kCU, "Software\\Classes\\.mp3", "", "OtherPlayer.mp3");
    EXPECT_FALSE(mp3.IsAssociated(reg));
    // Associate returns the default value it replaced, which is later handed to Restore:
    // "OtherPlayer.mp3" here, "" when there was none, and the player's own identifier when it
    // already owned the extension.
    EXPECT_EQ(mp3.Associate(reg), "OtherPlayer.mp3");
    EXPECT_TRUE(mp3.IsAssociated(reg));
    EXPECT_EQ(flv.Associate(reg), "");
    EXPECT_EQ(flv.Associate(reg), "Vantrel.Pellary.flv");  // already ours

    mp3.Restore(reg, "OtherPlayer.mp3");
    EXPECT_EQ(Default(".mp3"), "OtherPlayer.mp3");
    mp3.Restore(reg, "");  // not associated any more: nothing happens
    EXPECT_EQ(Default(".mp3"), "OtherPlayer.mp3");
    // Handing back the player's own identifier leaves no other owner to restore, so the bare
    // extension key is deleted.
    flv.Restore(reg, "Vantrel.Pellary.flv");
    EXPECT_FALSE(reg.KeyExists(kCU, "Software\\Classes\\.flv"));

    // A key with subkeys is not deleted, only given back.
    flv.Associate(reg);
    // A subkey that someone else wrote under the extension; the Restore below must keep the key
    // because of it.
    reg.SetString(kCU, "Software\\Classes\\.flv\\OpenWithProgids", "x", "");
    flv.Restore(reg, "");
    EXPECT_TRUE(reg.KeyExists(kCU, "Software\\Classes\\.flv"));
}

TEST_F(FileTypeTest, UnregisterRemovesOnlyWhatRegisterWrote) {
    const FileType mp4 = FileType::Make(".mp4", "MP4 Video", 2);
    const FileType avi = FileType::Make(".avi", "AVI Video", 2);
    // Both registrations have to succeed, or the removal checks below would run against a partial
    // state.
    ASSERT_TRUE(mp4.Register(reg, "/p/Pellary"));
    ASSERT_TRUE(avi.Register(reg, "/p/Pellary"));
    EXPECT_TRUE(mp4.IsRegistered(reg));
    // Adds a verb that Register never wrote, under avi's program identifier.
    reg.SetString(kCU, "Software\\Classes\\Vantrel.Pellary.avi\\shell\\edit\\command", "", "editor \"%1\"");
    mp4.Unregister(reg, "/p/Pellary");
    avi.Unregister(reg, "/p/Pellary");
    // Only Register's keys were under mp4's identifier, so the whole identifier key goes.
    EXPECT_FALSE(reg.KeyExists(kCU, "Software\\Classes\\Vantrel.Pellary.mp4"));
    EXPECT_FALSE(mp4.IsRegistered(reg));
    // Another verb keeps the program identifier and its "shell" key.
    EXPECT_FALSE(reg.KeyExists(kCU, "Software\\Classes\\Vantrel.Pellary.avi\\shell\\open"));
    // DefaultIcon is removed even though its parent identifier key stays.
    EXPECT_FALSE(reg.KeyExists(kCU, "Software\\Classes\\Vantrel.Pellary.avi\\DefaultIcon"));
    EXPECT_TRUE(reg.KeyExists(kCU, "Software\\Classes\\Vantrel.Pellary.avi\\shell\\edit\\command"));
    // The shared Software\Classes key is never removed by Unregister.
    EXPECT_TRUE(reg.KeyExists(kCU, "Software\\Classes"));
}

TEST_F(FileTypeTest, ProgIdsAndEmptyTypes) {
    EXPECT_EQ(MakeProgId(".mp3"), "Vantrel.Pellary.mp3");
    // The leading dot and any spaces are dropped: ".my type" gives the suffix "mytype".
    EXPECT_EQ(MakeProgId(".my type"), "Vantrel.Pellary.mytype");
    // With an empty extension the identifier is the bare prefix; Register refuses it, Associate
    // returns "" and no Software\Classes key is created.
    const FileType none = FileType::Make("", "Nothing", 2);
    EXPECT_EQ(none.progId, "Vantrel.Pellary");
    EXPECT_FALSE(none.Register(reg, "/p/Pellary"));
    EXPECT_EQ(none.Associate(reg), "");
    EXPECT_FALSE(reg.KeyExists(kCU, "Software\\Classes"));
}
