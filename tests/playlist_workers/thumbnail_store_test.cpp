// The thumbnails in memory and on disk: the store's bound and its reloading,
// thumbnail files named after titles, and what removing an entry deletes.
#include "player/playlist/entry_artwork.h"
#include "player/playlist/playlist_document.h"
#include "player/playlist/thumbnail_store.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

using namespace playlist;
namespace fs = std::filesystem;

namespace {

// Builds an item whose media path and artwork both come from one name. The default flags set both
// the picture-loaded and the artwork-resolved bits; the next test shows that an item without the
// picture-loaded bit gets no picture even when its file exists.
PlaylistItem WithArtwork(const std::string& artwork, uint32_t flags = kItemPictureLoaded | kItemArtworkResolved) {
    PlaylistItem item;
    item.file = "/media/" + artwork + ".mp4";
    item.flags = flags;
    item.artwork = artwork;
    return item;
}

// ASSERT_TRUE inside a void helper only leaves the helper, so a failed save records a fatal
// failure while the calling test carries on.
void WritePicture(const std::string& path, QColor colour, QSize size = {320, 180}) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "JPEG"));
}

}  // namespace

TEST(ThumbnailStoreTest, KeepsABoundedNumberAndLoadsTheRestAgain) {
    testsupport::TempDir dir;
    // There is room for two pictures and three items are loaded, so the third load must push one
    // out; pictures are fitted to 160x90.
    ThumbnailStore store(2);
    store.Configure(dir.path().string(), {160, 90});
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    std::vector<PlaylistItem> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(WithArtwork("t" + std::to_string(i) + ".jpg"));
        // The sources are 640x480 (4:3), so fitting them into 160x90 (16:9) leaves bars at the
        // sides, which the test later reads.
        WritePicture(dir.file(items.back().artwork), colours[i], {640, 480});
    }
    for (const PlaylistItem& item : items)
        EXPECT_FALSE(store.Picture(item).isNull());
    EXPECT_EQ(store.Count(), 2u);
    // t0, t1 and t2 are loaded in that order with room for two, so t0, the least recently used, is
    // the one dropped.
    EXPECT_FALSE(store.Contains(items[0]));

    // Pushed out, then loaded again from its file: fitted on black.
    const QImage again = store.Picture(items[0]);
    ASSERT_EQ(again.size(), QSize(160, 90));
    // 4:3 scaled to 90 pixels high is 120 wide, leaving 20-pixel bars on each side; the centre
    // (80,45) lies in the red picture and x=2 lies in a bar, which must read near black.
    EXPECT_GT(qRed(again.pixel(80, 45)), 200);
    EXPECT_LT(qGray(again.pixel(2, 45)), 16);
    EXPECT_TRUE(store.Contains(items[0]));
    // Loading t0 again while t1 and t2 are held drops t1, the oldest use left, so eviction follows
    // the order of use, not of loading.
    EXPECT_FALSE(store.Contains(items[1]));  // the least recently used went
    EXPECT_EQ(store.Count(), 2u);

    // A transparent picture shows black where it is clear.
    QImage clear(100, 100, QImage::Format_ARGB32);
    // The colour under the transparency is white, so drawing without a black backdrop would turn
    // the centre white.
    clear.fill(QColor(255, 255, 255, 0));  // clear, but white underneath
    for (int y = 0; y < 100; ++y)
        clear.setPixelColor(10, y, Qt::white);
    ASSERT_TRUE(clear.save(QString::fromStdString(dir.file("clear.png"))));
    const QImage onBlack = store.Picture(WithArtwork("clear.png"));
    // The only opaque column is x=10 of 100; fitted to 90 pixels it lands near x=35+9, far from
    // x=80, so the centre samples clear area.
    EXPECT_EQ(onBlack.pixelColor(80, 45), QColor(Qt::black));

    // Entries sharing an Artwork share one picture.
    PlaylistItem twin = items[0];
    twin.file = "/elsewhere/twin.mp4";
    // Lookup goes by artwork, not by media file, so an item with another file but the same artwork
    // finds the picture already held.
    EXPECT_TRUE(store.Contains(twin));
}

TEST(ThumbnailStoreTest, ShowsNothingWithoutALoadablePicture) {
    testsupport::TempDir dir;
    ThumbnailStore store;
    // Configure runs before the folder exists; pictures are only read later, when Picture is
    // called.
    store.Configure(dir.file("Temp"), {160, 90});
    fs::create_directories(dir.file("Temp"));
    WritePicture(dir.file("outside.jpg"), Qt::red);
    WritePicture(dir.file("Temp/unflagged.jpg"), Qt::red);
    struct Case {
        const char* what;
        PlaylistItem item;
    };
    // Artwork names are taken relative to the configured folder, so "../outside.jpg" names a real
    // file that must still be refused. Every case must give a null picture and icon kind -1.
    const Case cases[] = {
        {"no picture was loaded (bit 17 clear)", WithArtwork("unflagged.jpg", kItemArtworkResolved)},
        {"no Artwork", WithArtwork("")},
        {"a name that leaves the temporary folder", WithArtwork("../outside.jpg")},
        {"a missing file", WithArtwork("missing.jpg")},
        {"a file that is no picture", WithArtwork("broken.jpg")},
    };
    // broken.jpg is written after the table but before any lookup, so it exists as a file that is
    // no image when Picture reads it.
    testsupport::WriteFile(dir.file("Temp/broken.jpg"), "not a picture");
    for (const Case& c : cases) {
        EXPECT_TRUE(store.Picture(c.item).isNull()) << c.what;
        // IconKind agrees with Picture here: none of these items gets an icon kind.
        EXPECT_EQ(IconKind(c.item, false), -1) << c.what;
    }

    // A failed load is remembered, not tried on every paint...
    WritePicture(dir.file("Temp/missing.jpg"), Qt::red);
    // missing.jpg now exists on disk, yet the result stays null because the earlier failure for
    // that artwork is remembered.
    EXPECT_TRUE(store.Picture(WithArtwork("missing.jpg")).isNull());
    // ...until a picture is put for it.
    QImage made(160, 90, QImage::Format_RGB32);
    made.fill(Qt::green);
    // Put replaces the remembered failure. The green result differs from the red file on disk, so
    // it comes from Put and not from disk.
    store.Put(WithArtwork("missing.jpg"), made);
    EXPECT_EQ(store.Picture(WithArtwork("missing.jpg")).pixelColor(80, 45), QColor(Qt::green));
}

TEST(ThumbnailFileTest, NamesComeFromTitlesAndStayInTheFolder) {
    testsupport::TempDir dir;
    // The folder is not there yet; the claims below make it.
    const std::string folder = dir.file("Temp");  // made on demand
    struct Case {
        std::string title;
        std::string name;
    };
    // The cases run in order against one folder, so the second "Holiday" gets "(1)" because the
    // first claim holds Holiday.jpg. Titles that leave no usable name ("" and "..") fall back to
    // "Thumbnail", and ".." gets "(1)" because Thumbnail.jpg is already claimed. Slashes become
    // underscores, so no name reaches outside the folder.
    const Case cases[] = {
        {"Holiday", "Holiday.jpg"},
        {"Holiday", "Holiday (1).jpg"},
        {"../../escape", ".._.._escape.jpg"},
        {"a/b", "a_b.jpg"},
        {"", "Thumbnail.jpg"},
        {"..", "Thumbnail (1).jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClaimThumbnailFile(folder, c.title), folder + "/" + c.name) << c.title;

    std::string longTitle;
    // "ä" is two bytes in UTF-8, so 150 of them make 300 bytes.
    for (int i = 0; i < 150; ++i)
        longTitle += "ä";  // 300 bytes
    const std::string path = ClaimThumbnailFile(folder, longTitle);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
    // The name is cut to its first 200 bytes, which here is exactly 100 whole characters, before
    // ".jpg" is added.
    EXPECT_EQ(fs::path(path).filename().string(), std::string(longTitle, 0, 200) + ".jpg");

    // Two extractors asking for the same title never share a file.
    std::set<std::string> claimed[2];
    // Both threads claim "same" 40 times at once, so a claim must reserve its file before the
    // other thread can be handed the same name.
    std::thread other([&] {
        for (int i = 0; i < 40; ++i)
            claimed[1].insert(ClaimThumbnailFile(folder, "same"));
    });
    for (int i = 0; i < 40; ++i)
        claimed[0].insert(ClaimThumbnailFile(folder, "same"));
    other.join();
    // 80 names in total means no repeats within either thread, since each set would collapse a
    // repeat.
    EXPECT_EQ(claimed[0].size() + claimed[1].size(), 80u);
    for (const std::string& p : claimed[0])
        EXPECT_EQ(claimed[1].count(p), 0u) << p;

    // Holiday.jpg is a file claimed above, so no folder can be made beneath it, and the claim
    // gives an empty string.
    EXPECT_EQ(ClaimThumbnailFile(dir.file("Temp/Holiday.jpg/sub"), "x"), "");  // no folder to be had
}

TEST(RemoveEntryTest, DeletesAThumbnailNoOtherEntryUses) {
    testsupport::TempDir dir;
    PlaylistModel model;
    PlaylistDocument document(model);
    // Artwork names without a folder are found in the temporary folder set here.
    document.SetTempFolder(dir.path().string());
    for (const char* name : {"own.jpg", "shared.jpg", "beside.jpg"})
        testsupport::WriteFile(dir.file(name), "x");
    // This entry carries a full path and the beside-media flag instead of the resolved flag, and
    // its file must survive removal.
    PlaylistItem beside = WithArtwork(dir.file("beside.jpg"), kItemArtworkBesideMedia | kItemPictureLoaded);
    // Two entries share shared.jpg, so its file must stay until the last of them is removed.
    model.AppendAll({WithArtwork("own.jpg"), WithArtwork("shared.jpg"), WithArtwork("shared.jpg"), beside});

    // Each RemoveEntry(0) takes the current first entry, so the calls walk the list in order: own,
    // shared, shared, beside.
    document.RemoveEntry(0);
    EXPECT_FALSE(fs::exists(dir.file("own.jpg")));
    document.RemoveEntry(0);
    EXPECT_TRUE(fs::exists(dir.file("shared.jpg")));  // the other entry still shows it
    document.RemoveEntry(0);
    EXPECT_FALSE(fs::exists(dir.file("shared.jpg")));
    document.RemoveEntry(0);
    EXPECT_TRUE(fs::exists(dir.file("beside.jpg")));  // the user's own picture stays
    // Removing index 0 from an empty model must do nothing.
    document.RemoveEntry(0);                          // nothing left: nothing happens
    EXPECT_EQ(model.Count(), 0);
}
