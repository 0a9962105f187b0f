// Typing in the playlist: the position in the titles moves on with each key
// typed within half a second and starts again after a pause.
#include "player/views/title_search.h"

#include <QStringList>

#include <gtest/gtest.h>

using player::TitleSearch;

TEST(TitleSearch, KeysWithinHalfASecondLookFurtherIntoTheTitles) {
    const QStringList titles = {"Alpha", "beta", "Abend", "Best of", "Zebra", "cello"};
    struct Key {
        char16_t key;
        int64_t atMs;
        int selected;
        int position;
    };
    const Key keys[] = {
        {u'b', 1000, 1, 0},   // "beta" is the first with "b" first
        {u'e', 1300, 1, 1},   // "e" second: "beta" again, before "Best of"
        {u'e', 1700, 2, 2},   // "e" third: "Abend"
        {u'B', 2300, 1, 0},   // after a pause the first letter again, case ignored
        {u'z', 2400, 4, 0},   // nothing has "z" second: back to the first letter
        {u'e', 2800, 1, 1},   // and on from there
        {u'x', 2900, -1, 0},  // nothing anywhere
        {u'l', 3400, 0, 1},   // 500 ms still counts: "Alpha" has "l" second
        {u'l', 3901, -1, 0},  // 501 ms does not, and nothing begins with "l"
    };
    TitleSearch search;
    const auto titleAt = [&titles](int i) { return titles[i]; };
    for (const Key& k : keys) {
        EXPECT_EQ(search.Type(QChar(k.key), k.atMs, static_cast<int>(titles.size()), titleAt), k.selected)
            << char(k.key) << " at " << k.atMs;
        EXPECT_EQ(search.Position(), k.position) << char(k.key) << " at " << k.atMs;
    }
    EXPECT_EQ(search.Type(u'a', 5000, 0, titleAt), -1);  // an empty playlist
}
