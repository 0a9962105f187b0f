// The value lists' texts and selection rule, and how typed rates are read.
#include "converter/formatdialogs/value_lists.h"

#include <gtest/gtest.h>

#include <vector>

using namespace formatdialogs;

namespace {

// Collects the display texts in list order, so a whole list can be checked against one vector.
std::vector<std::string> Texts(const ValueList& items) {
    std::vector<std::string> texts;
    for (const ValueItem& item : items) texts.push_back(item.text);
    return texts;
}

}  // namespace

TEST(ValueLists, TextsFollowTheFormatters) {
    auto dvd = catalog::MakeVideoCodecEntry("VC_mpeg2video.dvd");
    EXPECT_EQ(Texts(SizeItems(*dvd)), (std::vector<std::string>{"480 x 320", "720 x 480", "720 x 576"}));
    EXPECT_EQ(Texts(FrameRateItems(*dvd)), (std::vector<std::string>{"25", "29.97"}));
    // Text and value are kept apart: the item shown as "29.97" holds the exact pair 30000/1001.
    EXPECT_EQ(FrameRateItems(*dvd)[1].value, (Value{30000, 1001}));
    auto x264 = catalog::MakeVideoCodecEntry("VC_libx264");
    EXPECT_EQ(SizeItems(*x264).front().text, "Auto");
    EXPECT_EQ(VideoBitRateItems(*x264).front().text, "Auto");
    EXPECT_EQ(VideoBitRateItems(*x264).back().text, "20000");
    auto ac3 = catalog::MakeAudioCodecEntry("AC_ac3");
    EXPECT_EQ(Texts(ChannelItems(*ac3)), (std::vector<std::string>{"Auto", "Mono", "Stereo", "5.1"}));
    EXPECT_EQ(SampleRateItems(*ac3)[1].text, "8000");
    auto amr = catalog::MakeAudioCodecEntry("AC_libopencore_amrnb");
    EXPECT_EQ(Texts(AudioBitRateItems(*amr)).front(), "4.75");
    // The AMR bit rate 4750 is shown in kbps with its fraction, "4.75", and its pair has 0 as
    // second member.
    EXPECT_EQ(AudioBitRateItems(*amr).front().value, (Value{4750, 0}));
}

TEST(ValueLists, ChooseItemPrefersThePresetThenTheDefaultThenTheFirst) {
    const ValueList items = {{"a", {1, 0}}, {"b", {2, 0}}, {"c", {3, 0}}, {"b again", {2, 0}}};
    struct Case {
        Value wanted, fallback;
        int expected;
    };
    // Traced: wanted {3,0} is found at index 2; {9,0} is absent, so fallback {2,0} gives its first
    // match, index 1; with both absent the first item, 0, is chosen; duplicates resolve to the
    // earlier item, so {2,0} gives 1, not 3.
    for (const Case c : {Case{{3, 0}, {2, 0}, 2}, Case{{9, 0}, {2, 0}, 1}, Case{{9, 0}, {8, 0}, 0},
                         Case{{2, 0}, {1, 0}, 1}})
        EXPECT_EQ(ChooseItem(items, c.wanted, c.fallback), c.expected) << c.wanted.first;
    // An empty list has nothing to choose, so the result is -1.
    EXPECT_EQ(ChooseItem({}, {1, 0}, {1, 0}), -1);
    // Pairs compare exactly: 25/1 is not 25000/1000.
    const ValueList rates = {{"Auto", {0, 0}}, {"25", {25, 1}}};
    // {25000,1000} differs from {25,1}, and the fallback {0,0} then selects Auto at index 0.
    EXPECT_EQ(ChooseItem(rates, {25000, 1000}, {0, 0}), 0);
}

TEST(ValueLists, TypedFrameRates) {
    struct Case {
        const char* text;
        catalog::Fraction typing, ok;
    };
    // Typed rates come back in thousandths over 1000, fractions beyond that being cut ("0.0099"
    // gives 9). While typing, any positive value counts. On OK, values under 0.010 become Auto,
    // the empty fraction. Zero, negative, non-numeric, infinite, NaN and too-large text give Auto
    // in both modes.
    const Case cases[] = {
        {"29.97", {29970, 1000}, {29970, 1000}},
        {"25", {25000, 1000}, {25000, 1000}},
        {" 12.5 fps", {12500, 1000}, {12500, 1000}},
        {"0", {}, {}},
        {"0.005", {5, 1000}, {}},  // counts while typing, Auto when taken
        {"0.0099", {9, 1000}, {}},
        {"0.010", {10, 1000}, {10, 1000}},
        {"", {}, {}},
        {"Auto", {}, {}},
        {"-30", {}, {}},
        {"1e300", {}, {}},  // too large to hold
        {"inf", {}, {}},
        {"nan", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadFrameRate(c.text, TypedRead::WhileTyping), c.typing) << c.text;
        EXPECT_EQ(ReadFrameRate(c.text, TypedRead::OnOk), c.ok) << c.text;
    }
}

TEST(ValueLists, TypedBitRates) {
    struct Case {
        const char* text;
        int32_t bits;
    };
    // Typed kbps are multiplied by 1000 with the fraction cut. 2147483 kbps is 2147483000 bits and
    // fits in int32_t. 2147484 kbps would pass 2147483647, so it reads as 0, like negative or
    // unreadable text.
    for (const Case c : {Case{"800", 800000}, Case{"800.9", 800000}, Case{"+64", 64000}, Case{"0", 0},
                         Case{"", 0}, Case{"Auto", 0}, Case{"-5", 0}, Case{"2147483", 2147483000},
                         Case{"2147484", 0}, Case{"99999999999999999999", 0}})
        EXPECT_EQ(ReadBitRate(c.text), c.bits) << c.text;
    // Zero is the Auto value, in both directions.
    EXPECT_EQ(BitRateText(0), "Auto");
    EXPECT_EQ(BitRateText(800000), "800");
    EXPECT_EQ(FrameRateText({30000, 1001}), "29.97");
    EXPECT_EQ(FrameRateText({}), "Auto");
}
