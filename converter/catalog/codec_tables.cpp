// Initial values of the codec entries. The value lists keep the names under which
// the entries refer to them; every list is in the order the dialogs show it.
// Bit rates are written in kbit/s and stored in bits per second.
#include "converter/catalog/codec_tables.h"

#include <array>
#include <cstddef>

namespace catalog {
namespace {

// Turns a braced list of kbit/s values into an array of bits per second at compile time. N is
// deduced from the list length, so Kbps({96, 128}) yields the two elements {96000, 128000} and
// Kbps({0}) yields one element holding 0. Integer literals in the list convert to double, so
// fractional rates such as 4.75 can sit beside whole ones.
template <std::size_t N>
constexpr std::array<int32_t, N> Kbps(const double (&kbps)[N]) {
    // Value-initialized so every element holds zero before the loop writes it. Before C++20 a
    // constexpr function may not declare an uninitialized variable.
    std::array<int32_t, N> bps{};
    for (std::size_t i = 0; i < N; ++i)
        bps[i] = static_cast<int32_t>(kbps[i] * 1000 + 0.5);
    return bps;
}

// Single-value form of the same rounding, used for the default bit rates in the rows. Kb(6.7)
// gives 6700 and Kb(15.85) gives 15850, the same arithmetic Kbps applies to those elements of AB15
// and AB16, so a default written this way equals its list element exactly.
constexpr int32_t Kb(double kbps) { return static_cast<int32_t>(kbps * 1000 + 0.5); }

// The letters of the "free" column: which values the entry accepts beyond its lists.
constexpr uint32_t VideoFree(std::string_view letters) {
    // Starts at zero, so VideoFree("") yields 0 and the entry is held to its lists alone. Letters
    // are ORed in, so a repeated letter adds nothing and the order of letters does not matter.
    uint32_t flags = 0;
    for (char c : letters) {
        switch (c) {
        case 'S': flags |= kVideoAnySize; break;
        case 'F': flags |= kVideoAnyFrameRate; break;
        case 'B': flags |= kVideoAnyBitRate; break;
        // T appears only on the libsvtav1, libvpx, libvpx-vp9, libx264 and libx265 rows; the Xvid,
        // MPEG-4 and other rows stop at some subset of SFB.
        case 'T': flags |= kVideoThreads; break;
        // Every call in this file initializes a constexpr row, so an unknown letter reaches this
        // throw during constant evaluation. A throw is not a constant expression, so the build
        // fails at the offending row instead of producing a row with a wrong flag set.
        default: throw "unknown video flag letter";
        }
    }
    return flags;
}

// Audio counterpart of VideoFree, taking the letters C, R and B. An empty string again gives 0,
// and the rows here write their letters in the order CRB or a subset of it.
constexpr uint32_t AudioFree(std::string_view letters) {
    uint32_t flags = 0;
    for (char c : letters) {
        switch (c) {
        case 'C': flags |= kAudioAnyChannels; break;
        case 'R': flags |= kAudioAnySampleRate; break;
        case 'B': flags |= kAudioAnyBitRate; break;
        // As in VideoFree, a wrong letter stops compilation rather than yielding a row.
        default: throw "unknown audio flag letter";
        }
    }
    return flags;
}

// Frame sizes are written as pixel pairs, and frame rates as Fraction pairs such as {30000, 1001},
// about 29.97 per second. One list can back several rows: SZ1 serves both the DV and DVD entries,
// so editing it changes every row that names it.
constexpr FrameSize SZ1[] = {{480, 320}, {720, 480}, {720, 576}};
// FR1 backs the DV, VCD, DVD and SVCD rows, so each of them offers exactly these two rates.
constexpr Fraction FR1[] = {{25, 1}, {30000, 1001}};
// A one-element list holding 0 bits per second; both the DV and GIF rows point at it.
constexpr auto VB1 = Kbps({0});
// {0, 0} heads most size lists and is the default of many rows, so it is an ordinary selectable
// element. Lists without it, such as SZ16, SZ21 and SZ22, offer only explicit sizes.
constexpr FrameSize SZ2[] = {{0, 0}, {128, 96}, {176, 144}, {240, 160}, {320, 240}, {352, 240},
    {480, 272}, {352, 288}, {384, 288}, {480, 320}, {480, 368}, {512, 384}, {640, 480},
    {704, 480}, {720, 480}, {704, 576}, {720, 576}, {768, 576}, {1280, 720}, {1920, 1080}};
// Rates stay as written rather than reduced, so 24000/1001 (about 23.976) and 24/1 are separate,
// adjacent elements.
constexpr Fraction FR2[] = {{0, 0}, {10, 1}, {11, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001},
    {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
constexpr auto VB2 = Kbps({96, 128, 256, 320, 384, 512, 640, 768, 900, 1000, 1500, 2000, 2500,
    3000, 3500, 4000, 5000, 6000, 8000, 10000, 20000});
constexpr FrameSize SZ3[] = {{0, 0}, {128, 96}, {176, 144}, {240, 160}, {320, 240}, {352, 240},
    {480, 272}, {352, 288}, {384, 288}, {480, 320}, {480, 368}, {512, 384}, {640, 480},
    {704, 480}, {720, 480}, {960, 540}, {704, 576}, {720, 576}, {768, 576}, {1024, 576},
    {960, 720}, {1280, 720}, {1440, 1080}, {1920, 1080}};
// The only rate here is {0, 0}. The GIF row uses this list without F in its free letters, so that
// zero pair is its only rate choice.
constexpr Fraction FR3[] = {{0, 0}};
constexpr FrameSize SZ4[] = {{0, 0}, {96, 80}, {128, 96}, {176, 144}, {220, 176}, {240, 192},
    {320, 240}, {352, 288}, {480, 320}, {704, 576}, {1408, 1152}};
constexpr Fraction FR4[] = {{0, 0}, {8, 1}, {10, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001},
    {24, 1}, {25, 1}, {30000, 1001}, {30, 1}};
constexpr auto VB3 = Kbps({0, 64, 96, 128, 160, 192, 256, 320, 384, 448, 512, 640, 768, 800, 900,
    1000, 1200, 1500, 2000});
constexpr FrameSize SZ5[] = {{0, 0}, {96, 80}, {128, 96}, {160, 120}, {176, 144}, {220, 176},
    {240, 192}, {288, 224}, {320, 240}, {352, 288}, {480, 320}, {480, 368}, {704, 576},
    {1408, 1152}};
constexpr auto VB4 = Kbps({64, 96, 128, 192, 256, 320, 384, 448, 512, 640, 768, 900, 1000, 1200,
    1500});
constexpr auto VB5 = Kbps({64, 96, 128, 192, 256, 320, 384, 448, 512, 640, 768, 1000, 1200, 1500});
// 125/10 is 12.5 frames per second and is kept unreduced. 12000/1001 and 15000/1001 come to about
// 11.988 and 14.985.
constexpr Fraction FR5[] = {{0, 0}, {12000, 1001}, {125, 10}, {15000, 1001}, {15, 1},
    {24000, 1001}, {25, 1}, {30000, 1001}, {30, 1}};
constexpr auto VB6 = Kbps({0, 64, 96, 128, 160, 192, 256, 320, 384, 448, 512, 640, 768, 800, 1000,
    1200, 1500, 2500});
constexpr FrameSize SZ6[] = {{0, 0}, {128, 96}, {160, 128}, {176, 144}, {240, 176}, {240, 192},
    {320, 176}, {320, 240}, {352, 240}, {352, 288}, {368, 208}, {384, 288}, {416, 176},
    {480, 272}, {480, 320}, {560, 304}, {608, 336}, {624, 352}, {640, 368}, {640, 480},
    {704, 480}, {704, 576}, {720, 480}, {720, 576}, {768, 576}, {800, 720}, {960, 528},
    {960, 720}, {1280, 800}, {1440, 1024}, {1920, 1088}};
// Has no {0, 0} element, but the HuffYUV and raw-video rows that use it carry F, so rates beyond
// these five stay acceptable.
constexpr Fraction FR6[] = {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}};
constexpr auto VB7 = Kbps({64, 96, 128, 160, 192, 256, 320, 384, 448, 512, 640, 768, 1000, 1200,
    1500, 1800, 2000, 2200, 2500, 2800, 3000, 3500, 4000, 5000, 6000, 8000, 10000, 20000});
// Only two sizes; the Theora row adds S to its free letters, so sizes outside this list remain
// acceptable.
constexpr FrameSize SZ7[] = {{0, 0}, {768, 576}};
constexpr Fraction FR7[] = {{0, 0}, {10, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1},
    {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
constexpr auto VB8 = Kbps({96, 128, 256, 512, 640, 768, 1200});
constexpr Fraction FR8[] = {{0, 0}, {8, 1}, {10, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001},
    {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
// Shared by the AV1, VP8, VP9, generic H.264, H.265, Xvid, MPEG-4 and divx rows, all of which
// default to its leading 0.
constexpr auto VB9 = Kbps({0, 64, 96, 128, 160, 192, 256, 320, 384, 448, 512, 572, 640, 768, 800,
    900, 1000, 1200, 1500, 1800, 2000, 2200, 2500, 2800, 3000, 3500, 4000, 4500, 4800, 5000, 6000,
    7000, 8000, 9000, 10000, 12000, 15000, 18000, 20000});
constexpr auto VB10 = Kbps({64, 96, 128, 160, 192, 256, 320, 384, 448, 512, 640, 768, 1000, 1200,
    1500});
constexpr FrameSize SZ8[] = {{0, 0}, {176, 144}, {320, 240}, {352, 240}, {400, 240}, {352, 288},
    {480, 320}, {544, 320}, {640, 480}, {720, 480}, {800, 480}, {854, 480}, {704, 576},
    {720, 576}, {1280, 720}, {1920, 1080}};
constexpr auto VB11 = Kbps({320, 384, 448, 450, 512, 600, 640, 768, 800, 1000, 1200, 1500, 1700,
    1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000});
constexpr FrameSize SZ9[] = {{0, 0}, {640, 480}, {720, 480}, {720, 576}, {960, 540}, {1280, 720}};
constexpr Fraction FR9[] = {{0, 0}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001},
    {30, 1}};
constexpr auto VB12 = Kbps({1000, 1200, 1500, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000,
    6000, 7000});
// Both BlackBerry rows use this list but start from different defaults: 480×320 for H.264 and
// 320×240 for MPEG-4. Each default is an element of the list.
constexpr FrameSize SZ10[] = {{0, 0}, {320, 240}, {240, 260}, {480, 320}, {480, 360}, {640, 480},
    {720, 480}, {720, 576}, {1024, 600}, {1280, 720}, {1920, 1080}};
constexpr auto VB13 = Kbps({128, 192, 256, 320, 384, 400, 448, 460, 500, 512, 640, 700, 768, 800,
    900, 1000, 1200, 1500, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000, 9000, 12000});
constexpr FrameSize SZ11[] = {{0, 0}, {480, 320}, {640, 480}, {720, 480}, {720, 576}, {960, 540},
    {768, 576}, {1280, 720}};
constexpr Fraction FR10[] = {{0, 0}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1},
    {30000, 1001}, {30, 1}};
constexpr auto VB14 = Kbps({900, 1000, 1200, 1500, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000,
    5500, 6000, 8000, 10000});
constexpr FrameSize SZ12[] = {{0, 0}, {480, 320}, {640, 480}, {720, 480}, {768, 576}, {960, 640},
    {1280, 720}};
constexpr Fraction FR11[] = {{0, 0}, {10, 1}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1},
    {25, 1}, {30000, 1001}, {30, 1}};
constexpr auto VB15 = Kbps({512, 768, 900, 1000, 1200, 1500, 1800, 2000, 2500, 3000, 3500, 4000,
    4800, 5000, 6000, 7000, 8000, 10000});
constexpr FrameSize SZ13[] = {{0, 0}, {320, 240}, {376, 240}, {480, 320}, {640, 480}, {720, 480},
    {768, 576}, {960, 640}, {1280, 720}};
constexpr auto VB16 = Kbps({256, 320, 384, 448, 512, 572, 640, 768, 800, 900, 1000, 1200, 1500,
    1800, 2000, 2500, 3000, 3500, 4000, 4800, 5000, 6000, 7000, 8000, 10000});
constexpr FrameSize SZ14[] = {{0, 0}, {720, 480}, {720, 576}, {960, 720}, {1280, 720},
    {1440, 1080}, {1920, 1080}};
constexpr Fraction FR12[] = {{0, 0}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001},
    {30, 1}, {50, 1}, {60, 1}};
constexpr auto VB17 = Kbps({900, 1000, 1200, 1500, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000,
    6000, 7000, 8000, 9000});
constexpr FrameSize SZ15[] = {{0, 0}, {320, 180}, {368, 208}, {480, 272}, {640, 480}, {720, 480}};
constexpr auto VB18 = Kbps({192, 256, 320, 384, 448, 512, 640, 768, 800, 1000, 1200, 1500, 2000,
    2500, 3000, 3500, 4000});
// Has no {0, 0} element, and the two transport-stream rows that use it leave S out of their
// letters ("BT" and "B"). Those rows can therefore only take one of these six sizes; their
// defaults, 1280×720 and 1920×1080, are both listed.
constexpr FrameSize SZ16[] = {{960, 540}, {1024, 576}, {960, 720}, {1280, 720}, {1440, 1080},
    {1920, 1080}};
constexpr auto VB19 = Kbps({3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 12000, 15000, 18000,
    20000});
constexpr FrameSize SZ17[] = {{0, 0}, {320, 240}, {480, 320}, {720, 480}, {720, 576}, {800, 480},
    {854, 480}, {1280, 720}};
constexpr auto VB20 = Kbps({768, 1000, 1200, 1500, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000,
    6000, 7000, 8000});
constexpr FrameSize SZ18[] = {{0, 0}, {720, 480}, {720, 576}, {960, 720}, {1280, 720},
    {1920, 1080}};
constexpr auto VB21 = Kbps({1000, 1200, 1500, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000,
    6000, 10000});
constexpr FrameSize SZ19[] = {{0, 0}, {320, 240}, {480, 272}};
constexpr auto VB22 = Kbps({768, 800, 1000, 1200, 1500, 1800, 2000});
constexpr auto VB23 = Kbps({64, 96, 128, 160, 192, 256, 320, 384, 448, 512, 640, 768, 900, 1000,
    1200, 1500});
constexpr FrameSize SZ20[] = {{0, 0}, {128, 96}, {176, 144}, {240, 176}, {240, 192}, {320, 176},
    {320, 240}, {352, 240}, {352, 288}, {368, 208}, {384, 288}, {416, 176}, {480, 272},
    {480, 320}, {560, 304}, {608, 336}, {624, 352}, {640, 368}, {640, 480}, {704, 480},
    {704, 576}, {720, 480}, {720, 576}, {768, 576}, {960, 528}, {960, 720}, {1280, 720}};
// 625/100 is 6.25 and 75/10 is 7.5 frames per second; 6000/1001 is about 5.994. Only the M-JPEG
// row uses this list.
constexpr Fraction FR13[] = {{0, 0}, {6000, 1001}, {625, 100}, {75, 10}, {10, 1}, {12000, 1001},
    {125, 10}, {15000, 1001}, {15, 1}, {24000, 1001}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1},
    {60, 1}};
// Only five rates for M-JPEG; its default Kb(1200) matches the third element, 1200000.
constexpr auto VB24 = Kbps({512, 800, 1200, 1500, 2500});
constexpr Fraction FR14[] = {{0, 0}, {12, 1}, {15, 1}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1},
    {30000, 1001}, {30, 1}, {50, 1}, {60, 1}};
constexpr auto VB25 = Kbps({0, 320, 384, 448, 512, 640, 768, 1000, 1200, 1500, 1600, 1800, 2000,
    2200, 2500, 2800, 3000, 3500, 4000, 5000, 6000, 8000});
// The VCD row has no free letters, so it is held to these three sizes, the two rates of FR1 and
// the single bit rate in VB26: 1150 kbit/s, stored as 1150000.
constexpr FrameSize SZ21[] = {{352, 240}, {352, 288}, {480, 320}};
constexpr auto VB26 = Kbps({1150});
constexpr auto VB27 = Kbps({0, 384, 448, 512, 640, 768, 1000, 1200, 1500, 1600, 1800, 2000, 2200,
    2500, 2800, 3000, 3500, 4000, 5000, 6000, 8000, 9000, 9800, 10000, 12000, 15000, 18000, 20000,
    30000});
constexpr auto VB28 = Kbps({2500, 3000, 3500, 4000, 5000, 5500, 6000, 6500, 7000, 8000, 9000,
    10000});
// Two sizes for the SVCD row, which also has no free letters. Its bit rate is fixed by VB29 at
// 2415000 bits per second, and its default Kb(2415) equals that element.
constexpr FrameSize SZ22[] = {{480, 480}, {480, 576}};
constexpr auto VB29 = Kbps({2415});
constexpr auto VB30 = Kbps({3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 12000, 15000, 16000,
    18000, 20000});
constexpr FrameSize SZ23[] = {{0, 0}, {720, 432}};
constexpr auto VB31 = Kbps({1500, 1800, 2000, 2500, 3000});
constexpr FrameSize SZ24[] = {{0, 0}, {640, 480}};
constexpr auto VB32 = Kbps({768, 1000, 1200, 1500, 1800, 2000, 2500, 3000});
constexpr FrameSize SZ25[] = {{0, 0}, {320, 180}, {368, 208}};
constexpr auto VB33 = Kbps({192, 256, 320, 384, 448, 512, 640, 768, 800, 900, 1000, 1200, 1500,
    2000, 2500, 3000, 3500, 4000});
constexpr auto VB34 = Kbps({1500, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000, 7000, 8000});
constexpr auto VB35 = Kbps({1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000, 7000, 8000,
    10000});
constexpr auto VB36 = Kbps({768, 800, 1000, 1200, 1500, 2000});
constexpr auto VB37 = Kbps({0, 64, 96, 128, 160, 192, 256, 320, 384, 448, 512, 640, 768, 800, 900,
    1000, 1200, 1500, 1800, 2000, 2200, 2500, 2800, 3000, 3500, 4000, 5000, 6000, 8000, 10000,
    12000, 15000, 18000, 21000});
constexpr auto VB38 = Kbps({96, 128, 160, 192, 256, 320, 384, 448, 512, 640, 768, 1000, 1200,
    1500, 1800, 2000, 2200, 2500, 2800, 3000, 3500, 4000});
// The longest bit-rate list, used only by the two WMV rows. Values such as 319, 976, 1953 and 4687
// keep their places, since list order is dialog order.
constexpr auto VB39 = Kbps({0, 96, 128, 160, 192, 256, 319, 320, 384, 448, 512, 640, 768, 900,
    976, 1000, 1200, 1500, 1800, 1953, 2000, 2200, 2500, 2800, 3000, 3500, 4000, 4687, 5000, 6000,
    7000, 8000, 9000, 10000, 12000, 15000, 18000, 20000, 24000, 27000, 30000});
// Channel lists hold plain counts. CH1 is the only one offering 6, and the rows using it default
// to 0 except the AC3 DVD row, which defaults to 2.
constexpr int32_t CH1[] = {0, 1, 2, 6};
// Sample rates are stored in hertz as written, unlike bit rates, which go through Kbps.
constexpr int32_t SR1[] = {0, 8000, 16000, 22050, 24000, 32000, 44100, 48000, 54000, 72000, 96000};
constexpr auto AB1 = Kbps({0, 16, 32, 48, 56, 64, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448,
    512, 640});
constexpr int32_t SR2[] = {32000, 44100, 48000};
constexpr auto AB2 = Kbps({32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384,
    448, 512, 640, 768});
constexpr int32_t SR3[] = {0, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 54000,
    72000, 96000};
// A bit-rate list holding only 0, shared by the ADPCM IMA, ADPCM Microsoft, FLAC and most PCM
// rows. Every row using it carries B, so other rates are still accepted beyond it.
constexpr auto AB3 = Kbps({0});
// The ADPCM Yamaha and GSM MS rows pair this one-channel list with SR4 and the single-element AB4
// or AB13, and their free letters are empty. Each of them therefore allows exactly one channel
// count, one sample rate and one bit rate.
constexpr int32_t CH2[] = {1};
constexpr int32_t SR4[] = {8000};
constexpr auto AB4 = Kbps({32});
constexpr int32_t CH3[] = {0, 1, 2};
constexpr int32_t SR5[] = {0, 6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000,
    72000, 96000};
constexpr int32_t SR6[] = {0, 6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000,
    96000};
constexpr auto AB5 = Kbps({0, 8, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192,
    224, 256, 320, 384, 448, 512, 640});
constexpr int32_t SR7[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr auto AB6 = Kbps({8, 16, 20, 24, 32, 40, 48, 64, 96, 128, 160, 192, 224, 256});
constexpr auto AB7 = Kbps({8, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224,
    256, 320});
constexpr int32_t SR8[] = {0, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr auto AB8 = Kbps({0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320});
constexpr auto AB9 = Kbps({8, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224,
    256});
constexpr auto AB10 = Kbps({32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320});
constexpr int32_t SR9[] = {8000, 16000, 22050, 32000, 44100, 48000};
constexpr auto AB11 = Kbps({64, 80, 96, 112, 128, 160, 192, 224, 256, 320});
constexpr int32_t SR10[] = {8000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr auto AB12 = Kbps({64, 80, 96, 112, 128, 160, 192});
constexpr auto AB13 = Kbps({13});
constexpr auto AB14 = Kbps({0, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256,
    320, 512});
constexpr int32_t SR11[] = {11025, 22050, 44100};
// Fractional kbit/s values round through Kbps: 4.75 becomes 4750 and 7.95 becomes 7950. The AMR
// narrow-band row has no free letters, so only these eight rates are allowed, with Kb(6.7) = 6700
// as its default.
constexpr auto AB15 = Kbps({4.75, 5.15, 5.9, 6.7, 7.4, 7.95, 10.2, 12.2});
constexpr int32_t SR12[] = {16000};
// Used with SR12 by the AMR wide-band row, which also has no free letters. 23.85 is stored as
// 23850, and the default Kb(15.85) equals the element 15850.
constexpr auto AB16 = Kbps({6.6, 8.85, 12.65, 14.25, 15.85, 18.25, 19.85, 23.05, 23.85});
constexpr int32_t SR13[] = {0, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr auto AB17 = Kbps({0, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256,
    320, 384, 448, 512, 640});
constexpr int32_t SR14[] = {44100};
constexpr int32_t CH4[] = {1, 2};
// Single 48000 Hz rate for the DV PCM row. Its default is also 48000, and its channel list CH4
// leaves out 0 and 6.
constexpr int32_t SR15[] = {48000};
constexpr auto AB18 = Kbps({0, 16, 32, 48, 56, 64, 96, 112, 128, 160, 192, 224, 256, 320, 384,
    448, 512});
constexpr int32_t SR16[] = {0, 8000, 16000, 22050, 32000, 44100, 48000};
constexpr auto AB19 = Kbps({0, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320,
    512});

// Opus codes at these rates only; bit rates from speech to transparent music.
constexpr int32_t SR17[] = {0, 8000, 12000, 16000, 24000, 48000};
// The libopus row takes C and B but not R, so its sample rate must come from SR17 while its
// channels and bit rates may go beyond CH3 and this list. 510 kbit/s is stored as 510000.
constexpr auto AB20 = Kbps({0, 24, 32, 48, 64, 96, 128, 160, 192, 256, 320, 384, 448, 510});

// Only the two WMV rows pass this list; every other row passes {} in that position and so carries
// no aspect list.
constexpr Fraction kWmvAspects[] = {{0, 0}, {4, 3}, {16, 9}};

// Each row gives, in order: the VC_ name, a display label, a codec string, free flags, a size list
// and default size, a rate list and default rate, a bit-rate list and default bit rate, two
// further strings, an aspect list and a VideoAdjust. Rows with a dotted suffix reuse the base
// row's codec string and narrow its lists and defaults; VC_libx264.ts, for instance, keeps only B
// and T. DvPixelFormat appears only on the DV row, and AspectFromSize only on the three Xvid rows.
constexpr VideoEntryRow kVideoRows[] = {
    {"VC_dvvideo", "DV (Digital Video)", "dvvideo", VideoFree("B"),
     SZ1, {720, 576}, FR1, {30000, 1001}, VB1, 0,
     "", "", {}, VideoAdjust::DvPixelFormat},
    {"VC_flv", "FLV", "flv", VideoFree("SFB"),
     SZ2, {0, 0}, FR2, {0, 0}, VB2, Kb(512),
     "", "", {}, VideoAdjust::None},
    {"VC_gif", "GIF", "", VideoFree("S"),
     SZ3, {0, 0}, FR3, {0, 0}, VB1, 0,
     "", "-pix_fmt rgb24", {}, VideoAdjust::None},
    {"VC_h263", "H.263", "h263", VideoFree("SFB"),
     SZ4, {0, 0}, FR4, {0, 0}, VB3, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_h263.3g2", "H.263", "h263", VideoFree("SFB"),
     SZ5, {352, 288}, FR4, {15, 1}, VB4, Kb(448),
     "", "", {}, VideoAdjust::None},
    {"VC_h263.3gp", "H.263", "h263", VideoFree("SFB"),
     SZ5, {352, 288}, FR4, {15, 1}, VB5, Kb(448),
     "", "", {}, VideoAdjust::None},
    {"VC_h263p", "H.263+", "h263p", VideoFree("SFB"),
     SZ4, {0, 0}, FR5, {0, 0}, VB6, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_huffyuv", "HuffYUV", "huffyuv", VideoFree("SFB"),
     SZ6, {352, 288}, FR6, {25, 1}, VB7, Kb(1150),
     "", "", {}, VideoAdjust::None},
    {"VC_libsvtav1", "AV1", "libsvtav1", VideoFree("SFBT"),
     SZ3, {0, 0}, FR8, {0, 0}, VB9, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_libtheora", "THEORA", "libtheora", VideoFree("SFB"),
     SZ7, {0, 0}, FR7, {0, 0}, VB8, Kb(768),
     "", "", {}, VideoAdjust::None},
    {"VC_libvpx", "VP8", "libvpx", VideoFree("SFBT"),
     SZ3, {0, 0}, FR8, {0, 0}, VB9, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_libvpx-vp9", "VP9", "libvpx-vp9", VideoFree("SFBT"),
     SZ3, {0, 0}, FR8, {0, 0}, VB9, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_libx264", "H.264", "libx264", VideoFree("SFBT"),
     SZ3, {0, 0}, FR8, {0, 0}, VB9, 0,
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx264.3g2", "H.264", "libx264", VideoFree("SFBT"),
     SZ5, {320, 240}, FR4, {15, 1}, VB4, Kb(448),
     "", "", {}, VideoAdjust::None},
    {"VC_libx264.3gp", "H.264", "libx264", VideoFree("SFBT"),
     SZ5, {320, 240}, FR4, {15, 1}, VB10, Kb(448),
     "", "", {}, VideoAdjust::None},
    {"VC_libx264.Android", "H.264", "libx264", VideoFree("SFBT"),
     SZ8, {0, 0}, FR8, {0, 0}, VB11, Kb(800),
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx264.AppleTV", "H.264", "libx264", VideoFree("SFBT"),
     SZ9, {720, 480}, FR9, {30, 1}, VB12, Kb(2000),
     "", "", {}, VideoAdjust::None},
    {"VC_libx264.BlackBerry", "H.264", "libx264", VideoFree("SFBT"),
     SZ10, {480, 320}, FR4, {25, 1}, VB13, Kb(700),
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx264.iPad", "H.264", "libx264", VideoFree("SFBT"),
     SZ11, {720, 576}, FR10, {30, 1}, VB14, Kb(2000),
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx264.iPhone", "H.264", "libx264", VideoFree("SFBT"),
     SZ12, {480, 320}, FR11, {30, 1}, VB15, Kb(1000),
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx264.iPod", "H.264", "libx264", VideoFree("SFBT"),
     SZ13, {320, 240}, FR11, {30, 1}, VB16, Kb(512),
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx264.PS3", "H.264/AVC", "libx264", VideoFree("SFBT"),
     SZ14, {720, 480}, FR12, {0, 0}, VB17, Kb(2000),
     "", "", {}, VideoAdjust::None},
    {"VC_libx264.PSP", "H.264/AVC", "libx264", VideoFree("SFBT"),
     SZ15, {480, 272}, FR10, {0, 0}, VB18, Kb(768),
     "", "", {}, VideoAdjust::None},
    {"VC_libx264.ts", "H.264", "libx264", VideoFree("BT"),
     SZ16, {1280, 720}, FR12, {0, 0}, VB19, Kb(10000),
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx264.WindowsPhone", "H.264", "libx264", VideoFree("SFBT"),
     SZ17, {800, 480}, FR11, {30000, 1001}, VB20, Kb(2000),
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx264.Xbox", "H.264", "libx264", VideoFree("SFBT"),
     SZ18, {720, 480}, FR12, {0, 0}, VB21, Kb(2000),
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx264.Zune", "H.264", "libx264", VideoFree("SFBT"),
     SZ19, {320, 240}, FR10, {25, 1}, VB22, Kb(1200),
     "libx264-baseline", "", {}, VideoAdjust::None},
    {"VC_libx265", "H.265/HEVC", "libx265", VideoFree("SFBT"),
     SZ3, {0, 0}, FR8, {0, 0}, VB9, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_libxvid", "Xvid", "libxvid", VideoFree("SFB"),
     SZ3, {0, 0}, FR8, {0, 0}, VB9, 0,
     "", "-vtag XVID", {}, VideoAdjust::AspectFromSize},
    {"VC_libxvid.3g2", "Xvid", "libxvid", VideoFree("SFB"),
     SZ5, {320, 240}, FR4, {15, 1}, VB23, Kb(448),
     "", "-vtag XVID", {}, VideoAdjust::AspectFromSize},
    {"VC_libxvid.3gp", "Xvid", "libxvid", VideoFree("SFB"),
     SZ5, {320, 240}, FR4, {15, 1}, VB10, Kb(448),
     "", "-vtag XVID", {}, VideoAdjust::AspectFromSize},
    {"VC_mjpeg", "M-JPEG", "mjpeg", VideoFree("SFB"),
     SZ20, {320, 240}, FR13, {25, 1}, VB24, Kb(1200),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg1video", "MPEG1", "mpeg1video", VideoFree("SFB"),
     SZ3, {0, 0}, FR14, {0, 0}, VB25, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg1video.vcd", "MPEG1", "mpeg1video", VideoFree(""),
     SZ21, {352, 240}, FR1, {30000, 1001}, VB26, Kb(1150),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg2video", "MPEG2", "mpeg2video", VideoFree("SFB"),
     SZ3, {0, 0}, FR14, {0, 0}, VB27, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg2video.dvd", "MPEG2", "mpeg2video", VideoFree(""),
     SZ1, {720, 480}, FR1, {30000, 1001}, VB28, Kb(5000),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg2video.svcd", "MPEG2", "mpeg2video", VideoFree(""),
     SZ22, {480, 480}, FR1, {30000, 1001}, VB29, Kb(2415),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg2video.ts", "MPEG2", "mpeg2video", VideoFree("B"),
     SZ16, {1920, 1080}, FR12, {0, 0}, VB30, Kb(12000),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ3, {0, 0}, FR8, {0, 0}, VB9, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.3g2", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ5, {320, 240}, FR4, {15, 1}, VB23, Kb(448),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.3gp", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ5, {320, 240}, FR4, {15, 1}, VB5, Kb(448),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.Android", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ8, {0, 0}, FR8, {0, 0}, VB11, Kb(1000),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.AppleTV", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ23, {720, 432}, FR9, {30, 1}, VB31, Kb(2000),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.BlackBerry", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ10, {320, 240}, FR4, {15, 1}, VB13, Kb(640),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.divx", "divx", "mpeg4", VideoFree("SFB"),
     SZ3, {0, 0}, FR8, {0, 0}, VB9, 0,
     "", "-vtag DIVX", {}, VideoAdjust::None},
    {"VC_mpeg4.iPad", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ24, {640, 480}, FR10, {30, 1}, VB32, Kb(1800),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.iPhone", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ12, {480, 320}, FR11, {30, 1}, VB15, Kb(1000),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.iPod", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ13, {320, 240}, FR11, {30, 1}, VB16, Kb(640),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.PSP", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ25, {368, 208}, FR10, {0, 0}, VB33, Kb(640),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.WindowsPhone", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ17, {800, 480}, FR11, {30000, 1001}, VB34, Kb(2500),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.Xbox", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ18, {720, 480}, FR12, {0, 0}, VB35, Kb(2500),
     "", "", {}, VideoAdjust::None},
    {"VC_mpeg4.Zune", "MPEG-4", "mpeg4", VideoFree("SFB"),
     SZ19, {320, 240}, FR10, {25, 1}, VB36, Kb(1200),
     "", "", {}, VideoAdjust::None},
    {"VC_msmpeg4", "MS MPEG-4", "msmpeg4", VideoFree("SFB"),
     SZ3, {0, 0}, FR8, {0, 0}, VB37, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_msmpeg4v1", "MS MPEG-4 V1", "msmpeg4v1", VideoFree("SFB"),
     SZ3, {0, 0}, FR8, {0, 0}, VB37, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_msmpeg4v2", "MS MPEG-4 V2", "msmpeg4v2", VideoFree("SFB"),
     SZ3, {0, 0}, FR8, {0, 0}, VB37, 0,
     "", "", {}, VideoAdjust::None},
    {"VC_rawvideo", "Raw Video", "rawvideo", VideoFree("SFB"),
     SZ6, {352, 288}, FR6, {25, 1}, VB38, Kb(1150),
     "", "", {}, VideoAdjust::None},
    {"VC_wmv1", "WMV1", "wmv1", VideoFree("SFB"),
     SZ3, {0, 0}, FR8, {0, 0}, VB39, 0,
     "", "", kWmvAspects, VideoAdjust::None},
    {"VC_wmv2", "WMV2", "wmv2", VideoFree("SFB"),
     SZ3, {0, 0}, FR8, {0, 0}, VB39, 0,
     "", "", kWmvAspects, VideoAdjust::None},
};

// Audio rows follow the same pattern: the AC_ name, a display label, a codec string, free flags,
// then channel, sample-rate and bit-rate lists, each followed by its default. The 0 defaults pair
// with lists that contain 0, and the DVD, VCD and DV rows default to 2 channels. AC_wmav2 differs
// from AC_wmav1 only in its empty free letters.
constexpr AudioEntryRow kAudioRows[] = {
    {"AC_ac3", "AC3", "ac3", AudioFree("CRB"),
     CH1, 0, SR1, 0, AB1, 0},
    {"AC_ac3.dvd", "AC3", "ac3", AudioFree("CRB"),
     CH1, 2, SR2, 48000, AB2, Kb(192)},
    {"AC_adpcm_ima_wav", "ADPCM IMA", "adpcm_ima_wav", AudioFree("CRB"),
     CH1, 0, SR3, 0, AB3, 0},
    {"AC_adpcm_ms", "ADPCM Microsoft", "adpcm_ms", AudioFree("CRB"),
     CH1, 0, SR3, 0, AB3, 0},
    {"AC_adpcm_yamaha", "ADPCM Yamaha", "adpcm_yamaha", AudioFree(""),
     CH2, 1, SR4, 8000, AB4, Kb(32)},
    {"AC_flac", "FLAC", "flac", AudioFree("CRB"),
     CH3, 0, SR5, 0, AB3, 0},
    {"AC_libfaac", "AAC", "libfaac", AudioFree("CRB"),
     CH1, 0, SR6, 0, AB5, 0},
    {"AC_libfaac.3g2", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR7, 44100, AB6, Kb(96)},
    {"AC_libfaac.3gp", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR7, 44100, AB7, Kb(96)},
    {"AC_libfaac.Android", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR8, 0, AB8, 0},
    {"AC_libfaac.AppleTV", "AAC", "libfaac", AudioFree("CRB"),
     CH1, 0, SR7, 44100, AB9, Kb(128)},
    {"AC_libfaac.BlackBerry", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR7, 44100, AB10, Kb(128)},
    {"AC_libfaac.iPad", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR7, 48000, AB9, Kb(128)},
    {"AC_libfaac.iPhone", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR7, 44100, AB9, Kb(128)},
    {"AC_libfaac.iPod", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR7, 44100, AB9, Kb(128)},
    {"AC_libfaac.PS3", "AAC", "libfaac", AudioFree("CRB"),
     CH1, 0, SR9, 44100, AB11, Kb(128)},
    {"AC_libfaac.PSP", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR10, 44100, AB12, Kb(128)},
    {"AC_libfaac.WindowsPhone", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR7, 44100, AB10, Kb(128)},
    {"AC_libfaac.Xbox", "AAC", "libfaac", AudioFree("CRB"),
     CH1, 0, SR9, 44100, AB11, Kb(128)},
    {"AC_libfaac.Zune", "AAC", "libfaac", AudioFree("CRB"),
     CH3, 0, SR7, 44100, AB9, Kb(128)},
    {"AC_libgsm_ms", "GSM MS", "libgsm_ms", AudioFree(""),
     CH2, 1, SR4, 8000, AB13, Kb(13)},
    {"AC_libmp3lame", "MP3", "libmp3lame", AudioFree("CRB"),
     CH3, 0, SR8, 0, AB14, 0},
    {"AC_libmp3lame.flv", "MP3", "libmp3lame", AudioFree("CRB"),
     CH3, 0, SR11, 44100, AB10, Kb(128)},
    {"AC_libopencore_amrnb", "AMR Narrow-Band", "libopencore_amrnb", AudioFree(""),
     CH2, 1, SR4, 8000, AB15, Kb(6.7)},
    {"AC_libopus", "OPUS", "libopus", AudioFree("CB"),
     CH3, 0, SR17, 0, AB20, 0},
    {"AC_libvo_amrwbenc", "AMR Wide-Band", "libvo_amrwbenc", AudioFree(""),
     CH2, 1, SR12, 16000, AB16, Kb(15.85)},
    {"AC_libvorbis", "VORBIS", "libvorbis", AudioFree("CRB"),
     CH3, 0, SR8, 0, AB14, 0},
    {"AC_mp2", "MP2", "mp2", AudioFree("CRB"),
     CH3, 0, SR13, 0, AB17, 0},
    {"AC_mp2.dvd", "MP2", "mp2", AudioFree("CRB"),
     CH3, 2, SR2, 48000, AB17, Kb(192)},
    {"AC_mp2.vcd", "MP2", "mp2", AudioFree("CRB"),
     CH3, 2, SR14, 44100, AB17, 0},
    {"AC_pcm_alaw", "PCM A-law", "pcm_alaw", AudioFree("CRB"),
     CH1, 0, SR3, 0, AB3, 0},
    {"AC_pcm_mulaw", "PCM mu-law", "pcm_mulaw", AudioFree("CRB"),
     CH1, 0, SR3, 0, AB3, 0},
    {"AC_pcm_s16be", "PCM s16be", "pcm_s16be", AudioFree("CRB"),
     CH1, 0, SR3, 0, AB3, 0},
    {"AC_pcm_s16le", "PCM s16le", "pcm_s16le", AudioFree("CRB"),
     CH1, 0, SR3, 0, AB3, 0},
    {"AC_pcm_s16le.dv", "PCM s16le", "pcm_s16le", AudioFree("CRB"),
     CH4, 2, SR15, 48000, AB3, 0},
    {"AC_pcm_s24be", "PCM s24be", "pcm_s24be", AudioFree("CRB"),
     CH1, 0, SR3, 0, AB18, 0},
    {"AC_pcm_s8", "PCM s8", "pcm_s8", AudioFree("CRB"),
     CH1, 0, SR3, 0, AB3, 0},
    {"AC_pcm_u8", "PCM u8", "pcm_u8", AudioFree("CRB"),
     CH1, 0, SR3, 0, AB3, 0},
    {"AC_wmav1", "WMAV1", "wmav1", AudioFree("CRB"),
     CH3, 0, SR16, 0, AB19, 0},
    {"AC_wmav2", "WMAV2", "wmav2", AudioFree(""),
     CH3, 0, SR16, 0, AB19, 0},
};

}  // namespace

// The namespace-scope arrays have static storage, so the returned span stays valid for the whole
// program. It views the rows in place, in the order written above, and takes its size from the
// array.
std::span<const VideoEntryRow> VideoEntryRows() { return kVideoRows; }
// Works the same way for the audio rows; callers see them in kAudioRows order and cannot modify
// them through the const span.
std::span<const AudioEntryRow> AudioEntryRows() { return kAudioRows; }

}  // namespace catalog
