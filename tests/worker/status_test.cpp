/*
 * Pins three mappings: status codes to their text, state image and progress mode; conversion
 * results to status codes; and a stored overwrite setting to the policy used.
 */
#include "converter/worker/convert_status.h"
#include "converter/worker/convert_item.h"
#include "converter/worker/overwrite_policy.h"

#include <gtest/gtest.h>

using namespace converter;

// Only codes 1 and 2 get a progress mode. Codes without an entry, such as 7 or -1, give empty text
// and image 14, while 0 has image 15.
TEST(ConvertStatus, TextsImagesAndModes) {
    const struct {
        int32_t status;
        const char* text;
        int image;
        int mode;
    } cases[] = {
        {0, "", 15, 0},
        {1, "Preparing...", 0, 1},
        {2, "Converting...", 0, 2},
        {10, "Succeeded!", 1, 0},
        {20, "Canceled!", 3, 0},
        {21, "Canceled: file already exists!", 3, 0},
        {40, "Failed!", 2, 0},
        {41, "Failed: source file not exists!", 2, 0},
        {42, "Failed: source file not supported!", 2, 0},
        {43, "Failed: can't create output folder!", 2, 0},
        {44, "Failed: can't convert to target format!", 2, 0},
        {7, "", 14, 0},
        {-1, "", 14, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusText(c.status), c.text) << c.status;
        EXPECT_EQ(StatusStateImage(c.status), c.image) << c.status;
        EXPECT_EQ(StatusProgressMode(c.status), c.mode) << c.status;
    }
}

TEST(ConvertStatus, ResultsMapToStatuses) {
    // Results -1 to -5 map in order to failures 40 to 44; results with no status, such as 1 and
    // 99, give -1.
    const std::pair<int, int32_t> cases[] = {
        {0, 10}, {2, 20}, {3, 20}, {4, 21}, {-1, 40}, {-2, 41}, {-3, 42}, {-4, 43}, {-5, 44}, {1, -1}, {99, -1},
    };
    for (const auto& [result, status] : cases)
        EXPECT_EQ(StatusForResult(result), status) << result;
}

TEST(OverwritePolicy, OnlyStandingAnswersSurviveFromTheSetting) {
    // Of the values checked, only stored 2 and 4 come through unchanged; each other value,
    // negative ones included, becomes 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 0}, {4, 4}, {5, 0}, {6, 0}, {-3, 0}};
    for (const auto& [stored, policy] : cases)
        EXPECT_EQ(PolicyFromStoredSetting(stored), policy) << stored;
}
