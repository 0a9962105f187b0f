// Built-in presets of the device formats whose values are ours to choose. Each row
// suits the named device: its screen size, or the largest standard size of the entry's
// list that fits the screen in landscape; a frame rate and a bit rate its decoder
// plays smoothly (30 fps for smartphones, 24 or 15 fps with lower rates for older
// phones and players); and, for most rows, the format's first audio entry with two
// channels at 44100 Hz and 128 kbit/s (22050 Hz and 96 kbit/s for the weakest devices).
// Every value is one of the entry's own lists, except where a preset's name states a
// size the entry only accepts freely. Rows whose values the catalogue states are kept
// exactly as stated. Notes give the device's screen, portrait as it is quoted.
#include "converter/catalog/builtin_presets.h"

namespace catalog {
namespace {

// Each row gives a preset name, a video part and an audio part. The video part reads as entry
// identifier, width, height, frame-rate numerator, denominator and bit rate in kbit/s. So {960,
// 640, 30, 1, 2000} is 960x640 at 30/1 = 30 fps and 2000 kbit/s. The audio part is identifier,
// channels, sample rate in Hz and bit rate in kbit/s. The H.265 row uses a longer video form:
// zeros for size, rate and bit rate, then a 0, a nullptr and two named constants. It also has one
// extra value after its audio part.
constexpr BuiltInPreset MC_iPhone[] = {
    // screen 960x640 Retina screen
    {"iPhone 4/4S - H.264 video", {"VC_libx264.iPhone", 960, 640, 30, 1, 2000},
     {"AC_libfaac.iPhone", 2, 44100, 128}},
    {"iPhone 4/4S - H.264 video, HD 720p", {"VC_libx264.iPhone", 1280, 720, 30, 1, 2000},
     {"AC_libfaac.iPhone", 2, 48000, 160}},
    // MPEG-4 decoder tops out at VGA
    {"iPhone 4/4S - MPEG-4 video", {"VC_mpeg4.iPhone", 640, 480, 30, 1, 2500},
     {"AC_libfaac.iPhone", 2, 44100, 128}},
    // screen 480x320 screen
    {"iPhone 3G/3GS - H.264 video", {"VC_libx264.iPhone", 480, 320, 30, 1, 1000},
     {"AC_libfaac.iPhone", 2, 44100, 128}},
    {"iPhone 3G/3GS - MPEG-4 video", {"VC_mpeg4.iPhone", 480, 320, 30, 1, 1200},
     {"AC_libfaac.iPhone", 2, 44100, 128}},
    // first model: lower bit rate
    {"iPhone - H.264 video", {"VC_libx264.iPhone", 480, 320, 30, 1, 768},
     {"AC_libfaac.iPhone", 2, 44100, 128}},
    {"iPhone - MPEG-4 video", {"VC_mpeg4.iPhone", 480, 320, 30, 1, 900},
     {"AC_libfaac.iPhone", 2, 44100, 128}},
    // composite/component out
    {"iPhone for TV Out - H.264 video", {"VC_libx264.iPhone", 640, 480, 30, 1, 1500},
     {"AC_libfaac.iPhone", 2, 44100, 160}},
    {"iPhone for TV Out - MPEG-4 video", {"VC_mpeg4.iPhone", 640, 480, 30, 1, 2500},
     {"AC_libfaac.iPhone", 2, 44100, 160}},
    // H.265 plays on every iPhone since the 7; tagged hvc1 as Apple's players expect.
    {"iPhone (H.265)",
     {"VC_libx265", 0, 0, 0, 0, 0, 0, nullptr, kHevcQuality, kHevcSpeed},
     {"AC_libfaac.iPhone", 2, 44100, 128}, 2},
};

// The 1024x768 screen takes 960x540 rather than a 4:3 size. The 720p row is larger than the
// screen, and its bit rate rises from 2500 to 3500 kbit/s. All three rows use 48000 Hz audio at
// 128 kbit/s. The iPod table and most iPhone rows keep 44100 Hz instead.
constexpr BuiltInPreset MC_iPad[] = {
    // screen 1024x768 screen
    {"iPad/iPad 2 - H.264 video", {"VC_libx264.iPad", 960, 540, 30, 1, 2500},
     {"AC_libfaac.iPad", 2, 48000, 128}},
    {"iPad/iPad 2 - H.264 video, HD 720p", {"VC_libx264.iPad", 1280, 720, 30, 1, 3500},
     {"AC_libfaac.iPad", 2, 48000, 128}},
    // MPEG-4 decoder tops out at VGA
    {"iPad - MPEG-4 video", {"VC_mpeg4.iPad", 640, 480, 30, 1, 2500},
     {"AC_libfaac.iPad", 2, 48000, 128}},
};

// Each MPEG-4 row here has an H.264 twin at the same size and frame rate, and it always asks the
// higher bit rate. For the nano at 376x240, H.264 takes 512 kbit/s and MPEG-4 takes 640. The touch
// 4 has two H.264 rows and no MPEG-4 one. The two TV Out rows are the only ones at 640x480 and the
// only ones with 160 kbit/s audio.
constexpr BuiltInPreset MC_iPod[] = {
    // screen 960x640 Retina screen
    {"iPod touch 4 - H.264 video", {"VC_libx264.iPod", 960, 640, 30, 1, 2000},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    {"iPod touch 4 - H.264 video, HD 720p", {"VC_libx264.iPod", 1280, 720, 30, 1, 2500},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    // screen 480x320 screen
    {"iPod touch - H.264 video", {"VC_libx264.iPod", 480, 320, 30, 1, 768},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    {"iPod touch - MPEG-4 video", {"VC_mpeg4.iPod", 480, 320, 30, 1, 1000},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    // screen 320x240 screen, baseline 768 kbit/s
    {"iPod 5G - H.264 video", {"VC_libx264.iPod", 320, 240, 30, 1, 768},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    {"iPod 5G - MPEG-4 video", {"VC_mpeg4.iPod", 320, 240, 30, 1, 1000},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    // classic: 320x240 screen
    {"iPod - H.264 video", {"VC_libx264.iPod", 320, 240, 30, 1, 512},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    {"iPod - MPEG-4 video", {"VC_mpeg4.iPod", 320, 240, 30, 1, 640},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    // screen 376x240 screen
    {"iPod nano - H.264 video", {"VC_libx264.iPod", 376, 240, 30, 1, 512},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    {"iPod nano - MPEG-4 video", {"VC_mpeg4.iPod", 376, 240, 30, 1, 640},
     {"AC_libfaac.iPod", 2, 44100, 128}},
    {"iPod for TV Out - H.264 video", {"VC_libx264.iPod", 640, 480, 30, 1, 1500},
     {"AC_libfaac.iPod", 2, 44100, 160}},
    {"iPod for TV Out - MPEG-4 video", {"VC_mpeg4.iPod", 640, 480, 30, 1, 2000},
     {"AC_libfaac.iPod", 2, 44100, 160}},
};

// Only the 720p row departs from 30 fps. It runs 24/1 with 5000 kbit/s video and 48000 Hz audio,
// while the other two keep 44100 Hz. Every row here uses 160 kbit/s audio. The MPEG-4 row's
// 720x432 has a 5:3 shape, since 720/144 = 5 and 432/144 = 3.
constexpr BuiltInPreset MC_AppleTV[] = {
    {"Apple TV - H.264 video", {"VC_libx264.AppleTV", 960, 540, 30, 1, 3000},
     {"AC_libfaac.AppleTV", 2, 44100, 160}},
    // screen 720p at 24 fps
    {"Apple TV - H.264 video, HD 720p", {"VC_libx264.AppleTV", 1280, 720, 24, 1, 5000},
     {"AC_libfaac.AppleTV", 2, 48000, 160}},
    {"Apple TV - MPEG-4 video", {"VC_mpeg4.AppleTV", 720, 432, 30, 1, 2500},
     {"AC_libfaac.AppleTV", 2, 44100, 160}},
};

// Screen notes are quoted portrait first, and the video size is taken in landscape. A 480x800
// screen becomes 800x480 and takes 720x480. A 240x400 screen becomes 400x240 and takes 320x240.
// The Omnia HD's 360x640 screen takes 480x272. Every 15 fps row here uses 384 kbit/s video with
// 22050 Hz, 96 kbit/s audio. The rest use 44100 Hz and 128 kbit/s, except Galaxy Tab 10.1 at 192.
// Models that share a screen can still differ, as Galaxy S at 2000 against Galaxy S II at 2500.
constexpr BuiltInPreset MC_Samsung[] = {
    // screen 240x400
    {"Behold (SGH-T919)", {"VC_mpeg4", 320, 240, 24, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Captivate (SGH-i897)", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x320
    {"Change (SGH-A886)", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    // screen 480x800
    {"Epic 4G (SPH-D700)", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Fascinate (SCH-i500)", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Focus (i917)", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Galaxy (i7500) - H.264 video", {"VC_libx264", 480, 320, 30, 1, 768},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Galaxy (i7500) - MPEG-4 video", {"VC_mpeg4", 480, 320, 30, 1, 1000},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Galaxy S (i9000)", {"VC_libx264", 720, 480, 30, 1, 2000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Galaxy S II (i9100)", {"VC_libx264", 720, 480, 30, 1, 2500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480, slow processor
    {"Galaxy Spica (i5700)", {"VC_libx264", 480, 320, 24, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Impression (SGH-A877)", {"VC_mpeg4", 320, 240, 24, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x320
    {"INNOV8 (i8510)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x432
    {"Instinct (SPH-M800)", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    // screen 240x400
    {"Intercept (SPH-M910)", {"VC_libx264", 320, 240, 30, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Jet (S8000)", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Mesmerize (SCH-i500)", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Moment (SPH-M900)", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Mythic (SGH-A897)", {"VC_mpeg4", 320, 240, 24, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Omnia (SGH-i900)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 360x640
    {"Omnia HD (i8910)", {"VC_mpeg4", 480, 272, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Omnia II (i8000)", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Omnia Pro (B7610)", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x240
    {"Omnia Pro (B7320)", {"VC_mpeg4", 320, 240, 24, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Pixon 8 (M8800)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Pixon 12 (M8910)", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Reality (SCH-U820)", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    // screen 240x320
    {"Solstice (SGH-A887)", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    // screen 240x400
    {"Star (S5230)", {"VC_mpeg4", 320, 240, 24, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Transform (SPH-M920)", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 1024x600
    {"Galaxy Tab", {"VC_libx264", 1024, 576, 30, 1, 2000}, {"AC_libfaac", 2, 44100, 128}},
    {"Galaxy Tab 10.1", {"VC_libx264", 1280, 800, 30, 1, 2500}, {"AC_libfaac", 2, 44100, 192}},
};

// Where a model has both an MPEG-4 and an H.264 row at one size, the H.264 row never asks more
// than its twin. Hero takes 1000 kbit/s for MPEG-4 against 768 for H.264, while Desire and EVO 4G
// use 1500 for both. The 540x960 screens of EVO 3D, Sensation and Vivid take 960x540 at 2000
// kbit/s. The 1024x600 Flyer takes 1024x576. Smart is the only 15 fps row and the only one with
// 22050 Hz audio.
constexpr BuiltInPreset MC_HTC[] = {
    // screen 320x480
    {"Aria", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Desire - MPEG-4 video", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Desire - H.264 video", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Dream", {"VC_mpeg4", 480, 320, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Droid Eris - MPEG-4 video", {"VC_mpeg4", 480, 320, 30, 1, 1000},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Droid Eris - H.264 video", {"VC_libx264", 480, 320, 30, 1, 768},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Droid Incredible", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Droid Incredible 2", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 540x960
    {"EVO 3D", {"VC_libx264", 960, 540, 30, 1, 2000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"EVO 4G - MPEG-4 video", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"EVO 4G - H.264 video", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Hero - MPEG-4 video", {"VC_mpeg4", 480, 320, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Hero - H.264 video", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"HD2 - H.264 video", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"HD7", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Incredible S", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Legend", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Magic - MPEG-4 video", {"VC_mpeg4", 480, 320, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Magic - H.264 video", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Max 4G", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 540x960
    {"Sensation", {"VC_libx264", 960, 540, 30, 1, 2000}, {"AC_libfaac", 2, 44100, 128}},
    {"Smart", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},  // screen 240x320
    // screen 480x800
    {"Surround", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x320
    {"Tattoo - MPEG-4 video", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x320
    {"Tattoo - H.264 video", {"VC_libx264", 320, 240, 30, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"ThunderBolt", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"T-Mobile G1", {"VC_mpeg4", 480, 320, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"T-Mobile G2", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"T-Mobile myTouch 3G", {"VC_mpeg4", 480, 320, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x640
    {"Touch Diamond - MPEG-4 video", {"VC_mpeg4", 640, 480, 30, 1, 1200},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 480x640
    {"Touch Diamond - H.264 video", {"VC_libx264", 640, 480, 30, 1, 1000},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Touch Diamond 2", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Touch HD", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x640
    {"Touch Pro", {"VC_mpeg4", 640, 480, 30, 1, 1200}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Touch Pro 2", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 540x960
    {"Vivid", {"VC_libx264", 960, 540, 30, 1, 2000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x320
    {"Wildfire", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Wildfire S", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 1024x600
    {"Flyer - MPEG-4 video", {"VC_mpeg4", 1024, 576, 30, 1, 2500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 1024x600
    {"Flyer - H.264 video", {"VC_libx264", 1024, 576, 30, 1, 2000}, {"AC_libfaac", 2, 44100, 128}},
};

// The 480x854 screens take 720x480 at 1500 kbit/s. The 320x480 screens take 480x320, at 768 kbit/s
// for H.264. RAZR's 176x220 screen fits 176x144 once turned to 220x176; that row runs 15 fps at
// 256 kbit/s and is the only one here with 22050 Hz audio. XOOM's 1280x800 screen gets three rows:
// 1024x576 at 2000, then two 1280x720 rows, MPEG-4 at 4000 kbit/s against 3000 for H.264.
constexpr BuiltInPreset MC_Motorola[] = {
    // screen 320x480
    {"BACKFLIP", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"CLIQ - H.264 video", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"CLIQ - MPEG-4 video", {"VC_mpeg4", 480, 320, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"CLIQ XT", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x854
    {"DEFY", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"DEXT", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"DEVOUR", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x854
    {"DROID - H.264 video", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x854
    {"DROID - MPEG-4 video", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x854
    {"DROID 2", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x854
    {"DROID X", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x240
    {"Flipout", {"VC_libx264", 320, 240, 30, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    {"i1", {"VC_mpeg4", 480, 320, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},  // screen 320x480
    // screen 480x854
    {"Milestone", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"QUENCH", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    {"RAZR", {"VC_mpeg4", 176, 144, 15, 1, 256}, {"AC_libfaac", 2, 22050, 96}},  // screen 176x220
    // screen 480x854
    {"XT720", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 1280x800
    {"XOOM", {"VC_libx264", 1024, 576, 30, 1, 2000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 1280x800
    {"XOOM - H.264 video, HD 720p", {"VC_libx264", 1280, 720, 30, 1, 3000},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 1280x800
    {"XOOM - MPEG-4 vieo, HD 720p", {"VC_mpeg4", 1280, 720, 30, 1, 4000},
     {"AC_libfaac", 2, 44100, 128}},
};

// Every 15 fps row here is 320x240 at 384 kbit/s with 22050 Hz, 96 kbit/s audio. Every 30 fps
// 320x240 row uses 768 kbit/s for MPEG-4 or 512 for H.264, as the enV touch pair shows. The three
// Optimus rows carry no screen note. The figure in each name is the row's height, so "320p" maps
// to 480x320 at 768 kbit/s.
constexpr BuiltInPreset MC_LG[] = {
    // screen 480x800
    {"Arena (KM900)", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Bliss (UX700)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Dare (VX9700)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"enV touch (VX11000) - MPEG-4 video", {"VC_mpeg4", 320, 240, 30, 1, 768},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"enV touch (VX11000) - H.264 video", {"VC_libx264", 320, 240, 30, 1, 512},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"GW820", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Incite (CT810)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    {"KP500", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},  // screen 240x400
    {"Optimus (480p)", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    {"Optimus (320p)", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    {"Optimus (240p)", {"VC_libx264", 320, 240, 30, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    {"Prime", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},  // screen 240x400
    // screen 480x800
    {"Quantum", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x320
    {"Spyder II (LG840)", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    // screen 240x320
    {"Tritan (UX840)", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    // screen 240x400
    {"Voyager (VX10000)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x800
    {"Viewty II Smart (GC900)", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Versa (VX9600)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Vu (CU920)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 240x400
    {"Xenon (GR500)", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
};

// These rows follow the same landscape rule. A 480x854 screen takes 720x480 at 1500 kbit/s, and a
// 320x480 screen takes 480x320 at 768 for H.264. A 360x640 screen, which is 640x360 in landscape,
// takes 480x272 at 1000 kbit/s for MPEG-4. All audio is 44100 Hz at 128 kbit/s.
constexpr BuiltInPreset MC_SonyEricsson[] = {
    // screen 480x800
    {"Xpedia X1", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x480
    {"Xperia X8", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 480x854
    {"Xperia X10", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 360x640
    {"Vivaz", {"VC_mpeg4", 480, 272, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
};

// Both rows use the .Android entries rather than the plain VC_libx264 or VC_mpeg4. On the 1024x600
// screen they take 854x480, where Galaxy Tab and Flyer take 1024x576 on the same screen. The
// MPEG-4 row asks 2000 kbit/s against 1500 for H.264.
constexpr BuiltInPreset MC_Amazon[] = {
    // screen 1024x600
    {"Kindle Fire - H.264 video", {"VC_libx264.Android", 854, 480, 30, 1, 1500},
     {"AC_libfaac.Android", 2, 44100, 128}},
    // screen 1024x600
    {"Kindle Fire - MPEG-4 video", {"VC_mpeg4.Android", 854, 480, 30, 1, 2000},
     {"AC_libfaac.Android", 2, 44100, 128}},
};

// Every 15 fps row here uses 22050 Hz, 96 kbit/s audio. Video is 256 kbit/s at 176x144 and 384 at
// 320x240 or 352x288. A 352x416 screen is 416x352 in landscape. That fits 352x288 but not 480x272,
// whose width of 480 exceeds 416. The 360x640 screens take 480x272, at 1000 kbit/s for MPEG-4 and
// 768 for H.264. The last three rows carry no model. Their two MPEG-4 sizes match the low and
// middle tiers above.
constexpr BuiltInPreset MC_Nokia[] = {
    {"5230", {"VC_mpeg4", 480, 272, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},  // screen 360x640
    {"5530", {"VC_mpeg4", 480, 272, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},  // screen 360x640
    {"6300", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},  // screen 240x320
    {"C6", {"VC_mpeg4", 480, 272, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},  // screen 360x640
    // screen 240x320
    {"E55/E52/E51/E50", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    {"E63", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},  // screen 320x240
    // screen 240x320 and 320x240
    {"E66/E65/E63/E62/E61", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    // screen 352x416
    {"E70/E60", {"VC_mpeg4", 352, 288, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    // screen 320x240
    {"E75/E72/E71", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    {"E90", {"VC_mpeg4", 480, 320, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},  // screen 800x352
    {"N8", {"VC_mpeg4", 480, 272, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},  // screen 360x640
    {"N70", {"VC_mpeg4", 176, 144, 15, 1, 256}, {"AC_libfaac", 2, 22050, 96}},  // screen 176x208
    {"N73", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},  // screen 240x320
    // down to 176x208
    {"N79/N78/N77/N76/N75/N73/N71/N70", {"VC_mpeg4", 176, 144, 15, 1, 256},
     {"AC_libfaac", 2, 22050, 96}},
    // screen 240x320
    {"N86 8MP/N85/N82/N81", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 352x416
    {"N90/N80", {"VC_mpeg4", 352, 288, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},
    // screen 240x320
    {"N96/N95/N93/N92", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    {"N97", {"VC_mpeg4", 480, 272, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},  // screen 360x640
    // screen 800x480
    {"N900 - MPEG-4 video", {"VC_mpeg4", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 800x480
    {"N900 - H.264 video", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    {"X3", {"VC_mpeg4", 320, 240, 15, 1, 384}, {"AC_libfaac", 2, 22050, 96}},  // screen 240x320
    // screen 360x640
    {"X6 - MPEG-4 video)", {"VC_mpeg4", 480, 272, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 360x640
    {"X6 - H.264 video)", {"VC_libx264", 480, 272, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // down to 128x160
    {"XpressMusic 5320/5310/5220/5200/5130", {"VC_mpeg4", 176, 144, 15, 1, 256},
     {"AC_libfaac", 2, 22050, 96}},
    // screen 240x320
    {"XpressMusic 5730/5700/5630/5610/5330", {"VC_mpeg4", 320, 240, 15, 1, 384},
     {"AC_libfaac", 2, 22050, 96}},
    // screen 360x640
    {"XpressMusic 5800/5530", {"VC_mpeg4", 480, 272, 24, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 360x640
    {"XpressMusic 5800", {"VC_mpeg4", 480, 272, 30, 1, 1000}, {"AC_libfaac", 2, 44100, 128}},
    {"MPEG-4 video - 176x144", {"VC_mpeg4", 176, 144, 15, 1, 256}, {"AC_libfaac", 2, 22050, 96}},
    {"MPEG-4 video - 320x240", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    {"H.264 video", {"VC_libx264", 320, 240, 30, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
};

// All rows use the .BlackBerry entries. At 480x360 and 480x320 the H.264 rows ask 700 kbit/s
// against 768 for MPEG-4, except Bold 9700 and Torch 9800 at 800. The Playbook rows alone run
// 30000/1001, about 29.97 fps, at the full 1024x600 screen size. The last row, marked entry
// defaults, runs 320x240 at 15 fps and 640 kbit/s. Unlike the other 15 fps rows, it keeps 44100
// Hz, 128 kbit/s audio.
constexpr BuiltInPreset MC_BlackBerry[] = {
    // screen 320x240
    {"8800/8700/8500/8300", {"VC_mpeg4.BlackBerry", 320, 240, 15, 1, 384},
     {"AC_libfaac.BlackBerry", 2, 22050, 96}},
    // screen 480x360
    {"Bold 9700/Torch 9800", {"VC_mpeg4.BlackBerry", 480, 360, 30, 1, 768},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 480x320
    {"Bold 9000 - MPEG-4 video", {"VC_mpeg4.BlackBerry", 480, 320, 30, 1, 768},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 480x320
    {"Bold 9000 - H.264 video", {"VC_libx264.BlackBerry", 480, 320, 30, 1, 700},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 480x360
    {"Bold 9700", {"VC_libx264.BlackBerry", 480, 360, 30, 1, 800},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 320x240
    {"Curve 8520/8530", {"VC_mpeg4.BlackBerry", 320, 240, 24, 1, 512},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 480x360
    {"Curve 8900 - MPEG-4 video", {"VC_mpeg4.BlackBerry", 480, 360, 30, 1, 768},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 480x360
    {"Curve 8900 - H.264 video", {"VC_libx264.BlackBerry", 480, 360, 30, 1, 700},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 240x260
    {"Charm 7100", {"VC_mpeg4.BlackBerry", 240, 260, 15, 1, 256},
     {"AC_libfaac.BlackBerry", 2, 22050, 96}},
    // screen 240x320
    {"Flip 8220/8230", {"VC_mpeg4.BlackBerry", 320, 240, 15, 1, 384},
     {"AC_libfaac.BlackBerry", 2, 22050, 96}},
    // screen 240x260
    {"Pearl 8100/8110/8120/8130", {"VC_mpeg4.BlackBerry", 240, 260, 15, 1, 256},
     {"AC_libfaac.BlackBerry", 2, 22050, 96}},
    // screen 360x480
    {"Storm 9500/9530/9550", {"VC_mpeg4.BlackBerry", 480, 360, 30, 1, 768},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 360x480
    {"Torch 9800", {"VC_libx264.BlackBerry", 480, 360, 30, 1, 800},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 480x360
    {"Tour 9630 - MPEG-4 video", {"VC_mpeg4.BlackBerry", 480, 360, 30, 1, 768},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 480x360
    {"Tour 9630 - H.264 video", {"VC_libx264.BlackBerry", 480, 360, 30, 1, 700},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // screen 1024x600
    {"Playbook - MPEG-4 video", {"VC_mpeg4.BlackBerry", 1024, 600, 30000, 1001, 3000},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    {"Playbook - H.264 video", {"VC_libx264.BlackBerry", 1024, 600, 30000, 1001, 3500},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
    // entry defaults
    {"MPEG-4 video", {"VC_mpeg4.BlackBerry", 320, 240, 15, 1, 640},
     {"AC_libfaac.BlackBerry", 2, 44100, 128}},
};

// The H.264 rows and the MPEG-4 720p row give a frame rate of 0/0. These are the same zeros the
// Android rows marked entry defaults use. Only the standard-definition MPEG-4 rows fix a rate:
// 30000/1001 at 720x480 for NTSC and 25/1 at 720x576 for PAL. Bit rate rises with size and codec:
// 2500 for each SD row, 4000 for H.264 720p, 5000 for MPEG-4 720p.
constexpr BuiltInPreset MC_Xbox[] = {
    {"Xbox 360 - H.264 video", {"VC_libx264.Xbox", 720, 480, 0, 0, 2500},
     {"AC_libfaac.Xbox", 2, 44100, 128}},
    {"Xbox 360 - MPEG-4 video, NTSC", {"VC_mpeg4.Xbox", 720, 480, 30000, 1001, 2500},
     {"AC_libfaac.Xbox", 2, 44100, 128}},
    {"Xbox 360 - MPEG-4 video, PAL", {"VC_mpeg4.Xbox", 720, 576, 25, 1, 2500},
     {"AC_libfaac.Xbox", 2, 44100, 128}},
    {"Xbox 360 - H.264 video, HD 720p", {"VC_libx264.Xbox", 1280, 720, 0, 0, 4000},
     {"AC_libfaac.Xbox", 2, 44100, 128}},
    {"Xbox 360 - MPEG-4 video, HD 720p", {"VC_mpeg4.Xbox", 1280, 720, 0, 0, 5000},
     {"AC_libfaac.Xbox", 2, 44100, 128}},
};

// Zune HD's 480x272 screen takes its own size at 1500 kbit/s. The older 320x240 model has an
// H.264/MPEG-4 pair at 768 and 800 kbit/s, both at 30 fps with 44100 Hz, 128 kbit/s audio.
constexpr BuiltInPreset MC_Zune[] = {
    // screen 480x272 screen
    {"Zune HD", {"VC_libx264.Zune", 480, 272, 30, 1, 1500}, {"AC_libfaac.Zune", 2, 44100, 128}},
    // screen 320x240 screen
    {"Zune - H.264 video", {"VC_libx264.Zune", 320, 240, 30, 1, 768},
     {"AC_libfaac.Zune", 2, 44100, 128}},
    {"Zune - MPEG-4 video", {"VC_mpeg4.Zune", 320, 240, 30, 1, 800},
     {"AC_libfaac.Zune", 2, 44100, 128}},
};

// No row here fixes a frame rate; each gives 0/0. Sizes step through 720x480, 1280x720 and
// 1920x1080. Video rises with them at 2000, 4000 and 6000 kbit/s, and audio at 128, 160 and 192
// kbit/s.
constexpr BuiltInPreset MC_PS3[] = {
    {"PS3 - 480p", {"VC_libx264.PS3", 720, 480, 0, 0, 2000}, {"AC_libfaac.PS3", 2, 44100, 128}},
    {"PS3 - HD 720p", {"VC_libx264.PS3", 1280, 720, 0, 0, 4000}, {"AC_libfaac.PS3", 2, 44100, 160}},
    {"PS3 - HD 1080p", {"VC_libx264.PS3", 1920, 1080, 0, 0, 6000},
     {"AC_libfaac.PS3", 2, 44100, 192}},
};

// The handheld rows run 30000/1001. The newer-firmware row uses the full 480x272 screen at 768
// kbit/s, and the older H.264 one uses 368x208 at 512. The TV Out row leaves the frame rate at 0/0
// and uses the longer video form. After its bit rate come a 0 and the string "libx264-main", in
// the slot the iPhone H.265 row fills with nullptr.
constexpr BuiltInPreset MC_PSP[] = {
    // screen 480x272 screen
    {"PSP (firmware 3.30+) - H.264 video", {"VC_libx264.PSP", 480, 272, 30000, 1001, 768},
     {"AC_libfaac.PSP", 2, 44100, 128}},
    // older firmware: 368x208
    {"PSP (firmware 2.00+) - H.264 video", {"VC_libx264.PSP", 368, 208, 30000, 1001, 512},
     {"AC_libfaac.PSP", 2, 44100, 128}},
    {"PSP - MPEG-4 video", {"VC_mpeg4.PSP", 368, 208, 30000, 1001, 768},
     {"AC_libfaac.PSP", 2, 44100, 128}},
    {"PSP (firmware 3.60+) for TV Out - H.264 video",
     {"VC_libx264.PSP", 720, 480, 0, 0, 2000, 0, "libx264-main"},
     {"AC_libfaac.PSP", 2, 44100, 128}},
};

// Two groups of generic rows come first, MPEG-4 then H.264. Each opens with an entry-defaults row
// whose size and frame rate are all zero and which sets only a bit rate, 1000 and 800 kbit/s. At
// each named size the H.264 row asks less: 512 against 640 at 320x240, 1200 against 1500 at
// 854x480. The tablet and phone rows after them reuse 800x480 or 854x480. Google Nexus One alone
// runs 24000/1001, about 23.976 fps.
constexpr BuiltInPreset MC_Android[] = {
    // entry defaults
    {"MPEG-4 video", {"VC_mpeg4.Android", 0, 0, 0, 0, 1000}, {"AC_libfaac.Android", 2, 44100, 128}},
    {"MPEG-4 video - 320x240", {"VC_mpeg4.Android", 320, 240, 30, 1, 640},
     {"AC_libfaac.Android", 2, 44100, 128}},
    {"MPEG-4 video - 480x320", {"VC_mpeg4.Android", 480, 320, 30, 1, 1000},
     {"AC_libfaac.Android", 2, 44100, 128}},
    {"MPEG-4 video - 800x480", {"VC_mpeg4.Android", 800, 480, 30, 1, 1500},
     {"AC_libfaac.Android", 2, 44100, 128}},
    {"MPEG-4 video - 854x480", {"VC_mpeg4.Android", 854, 480, 30, 1, 1500},
     {"AC_libfaac.Android", 2, 44100, 128}},
    // entry defaults
    {"H.264 video", {"VC_libx264.Android", 0, 0, 0, 0, 800}, {"AC_libfaac.Android", 2, 44100, 128}},
    {"H.264 video - 320x240", {"VC_libx264.Android", 320, 240, 30, 1, 512},
     {"AC_libfaac.Android", 2, 44100, 128}},
    {"H.264 video - 480x320", {"VC_libx264.Android", 480, 320, 30, 1, 800},
     {"AC_libfaac.Android", 2, 44100, 128}},
    {"H.264 video - 800x480", {"VC_libx264.Android", 800, 480, 30, 1, 1200},
     {"AC_libfaac.Android", 2, 44100, 128}},
    {"H.264 video - 854x480", {"VC_libx264.Android", 854, 480, 30, 1, 1200},
     {"AC_libfaac.Android", 2, 44100, 128}},
    // screen 1024x600
    {"Archos 101 internet tablet", {"VC_libx264.Android", 854, 480, 30, 1, 2000},
     {"AC_libfaac.Android", 2, 44100, 128}},
    // screen 800x480
    {"Archos 70 internet tablet", {"VC_libx264.Android", 800, 480, 30, 1, 1500},
     {"AC_libfaac.Android", 2, 44100, 128}},
    // screen 1024x600
    {"Creative ZiiO 10", {"VC_libx264.Android", 854, 480, 30, 1, 1500},
     {"AC_libfaac.Android", 2, 44100, 128}},
    // screen 800x480
    {"Creative ZiiO 7", {"VC_libx264.Android", 800, 480, 30, 1, 1200},
     {"AC_libfaac.Android", 2, 44100, 128}},
    // screen 800x480
    {"Dell Streak", {"VC_libx264.Android", 800, 480, 30, 1, 1500},
     {"AC_libfaac.Android", 2, 44100, 128}},
    {"Google Nexus One", {"VC_libx264.Android", 800, 480, 24000, 1001, 1500},
     {"AC_libfaac.Android", 2, 44100, 128}},
};

// All three rows keep the 800x480 screen size at 30000/1001, about 29.97 fps. The MPEG-4 row asks
// 2500 kbit/s against 2000 for H.264. Dell Venue Pro's 480x800 screen, turned to landscape, gets
// exactly the same values as the generic H.264 row.
constexpr BuiltInPreset MC_WindowsPhone[] = {
    // screen 800x480
    {"Windows Phone 7 - H.264 video", {"VC_libx264.WindowsPhone", 800, 480, 30000, 1001, 2000},
     {"AC_libfaac.WindowsPhone", 2, 44100, 128}},
    {"Windows Phone 7 - MPEG-4 video", {"VC_mpeg4.WindowsPhone", 800, 480, 30000, 1001, 2500},
     {"AC_libfaac.WindowsPhone", 2, 44100, 128}},
    // screen 480x800
    {"Dell Venue Pro", {"VC_libx264.WindowsPhone", 800, 480, 30000, 1001, 2000},
     {"AC_libfaac.WindowsPhone", 2, 44100, 128}},
};

// Most rows here pair VC_libxvid with AC_libmp3lame; VC_mpeg4, VC_mjpeg and VC_mpeg4.divx also
// appear. The PS3 and Xbox rows give 0/0 frame rates. Their SD rows use MP3 at 48000 Hz and 192
// kbit/s, and their 720p rows use AC_ac3 at 384 kbit/s. Wii uses AC_pcm_s16le with an audio bit
// rate of 0. The 220x176 Explay row uses VC_mpeg4, which its note says accepts that size freely.
// Small screens step down, so a 220x176 screen takes 176x144 and a 160x128 screen takes 128x96.
constexpr BuiltInPreset MC_Device_avi[] = {
    // screen 800x480
    {"Archos 7", {"VC_libxvid", 720, 480, 30, 1, 1500}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 480x272 and 800x480
    {"Archos AV500/700", {"VC_libxvid", 480, 272, 30, 1, 1000}, {"AC_libmp3lame", 2, 44100, 128}},
    {"BlackBerry", {"VC_libxvid", 320, 240, 24, 1, 512}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 320x240
    {"BlackBerry Curve 8300", {"VC_libxvid", 320, 240, 15, 1, 384},
     {"AC_libmp3lame", 2, 22050, 96}},
    // screen 320x240
    {"BlackBerry Curve 8310", {"VC_libxvid", 320, 240, 15, 1, 384},
     {"AC_libmp3lame", 2, 22050, 96}},
    // screen 240x320
    {"BlackBerry Pearl Flip", {"VC_libxvid", 320, 240, 15, 1, 384},
     {"AC_libmp3lame", 2, 22050, 96}},
    // screen 240x260
    {"BlackBerry Pearl 8800/8100", {"VC_libxvid", 240, 160, 15, 1, 256},
     {"AC_libmp3lame", 2, 22050, 96}},
    // screen 360x400
    {"BlackBerry Pearl 3G", {"VC_libxvid", 320, 240, 24, 1, 512}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 320x240
    {"Creative ZEN", {"VC_libxvid", 320, 240, 30, 1, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 320x240 and 400x240
    {"Creative ZEN X-Fi/X-Fi 2", {"VC_libxvid", 320, 240, 30, 1, 1000},
     {"AC_libmp3lame", 2, 44100, 128}},
    // screen 320x240
    {"Cowon D2/D2+", {"VC_libxvid", 320, 240, 30, 1, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 480x272
    {"Cowon O2/S9", {"VC_libxvid", 480, 272, 30, 1, 1000}, {"AC_libmp3lame", 2, 44100, 128}},
    // down to 480x272
    {"Cowon Q5/N3/P5", {"VC_libxvid", 480, 272, 30, 1, 1000}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 480x272
    {"Cowon A2", {"VC_libxvid", 480, 272, 30, 1, 1000}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 160x128
    {"Cowon iAutio X5", {"VC_libxvid", 128, 96, 15, 1, 256}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 220x176, a size the entry accepts freely
    {"Explay - 220x176", {"VC_mpeg4", 220, 176, 15, 1, 384}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 320x240
    {"Explay - 320x240", {"VC_libxvid", 320, 240, 20, 1, 512}, {"AC_libmp3lame", 2, 44100, 128}},
    // the players that only take Motion JPEG
    {"Explay - 320x240", {"VC_mjpeg", 320, 240, 15, 1, 1500}, {"AC_libmp3lame", 2, 44100, 128}},
    {"iriver", {"VC_libxvid", 320, 240, 30, 1, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    {"iriver E150", {"VC_libxvid", 320, 240, 30, 1, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    {"iriver LPLAYER", {"VC_libxvid", 320, 240, 30, 1, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    {"iriver E100", {"VC_libxvid", 320, 240, 30, 1, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    {"iriver D28/DICPLE D30", {"VC_libxvid", 320, 240, 24, 1, 512},
     {"AC_libmp3lame", 2, 44100, 128}},
    // screen 400x240
    {"iriver SPINN", {"VC_libxvid", 352, 240, 30, 1, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    {"iriver CLIX 2 (U20)", {"VC_libxvid", 320, 240, 30, 1, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    {"iriver CLIX (U10)", {"VC_libxvid", 320, 240, 15, 1, 384}, {"AC_libmp3lame", 2, 44100, 128}},
    {"iriver P10/P20", {"VC_libxvid", 320, 240, 30, 1, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 220x176
    {"iriver B20/X20", {"VC_libxvid", 176, 144, 15, 1, 256}, {"AC_libmp3lame", 2, 44100, 128}},
    {"iriver PMP-120/140", {"VC_libxvid", 320, 240, 30, 1, 1000}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 128x128
    {"iriver E10", {"VC_libxvid", 128, 96, 15, 1, 256}, {"AC_libmp3lame", 2, 44100, 128}},
    // screen 480x272
    {"iriver P7", {"VC_libxvid", 480, 272, 30, 1, 1000}, {"AC_libmp3lame", 2, 44100, 128}},
    {"PS3 - Xvid", {"VC_libxvid", 720, 480, 0, 0, 2500}, {"AC_libmp3lame", 2, 48000, 192}},
    {"PS3 - Xvid, HD 720p", {"VC_libxvid", 1280, 720, 0, 0, 5000}, {"AC_ac3", 2, 48000, 384}},
    {"PS3 - DivX", {"VC_mpeg4.divx", 720, 480, 0, 0, 2500}, {"AC_libmp3lame", 2, 48000, 192}},
    {"PS3 - DivX, HD 720p", {"VC_mpeg4.divx", 1280, 720, 0, 0, 5000}, {"AC_ac3", 2, 48000, 384}},
    // screen 220x176
    {"SanDisk Sansa", {"VC_libxvid", 176, 144, 15, 1, 256}, {"AC_libmp3lame", 2, 44100, 128}},
    {"SanDisk Sansa - HQ", {"VC_libxvid", 176, 144, 25, 1, 512}, {"AC_libmp3lame", 2, 44100, 128}},
    {"Wii", {"VC_mjpeg", 720, 480, 30000, 1001, 4000}, {"AC_pcm_s16le", 2, 44100, 0}},
    {"Xbox - Xvid", {"VC_libxvid", 720, 480, 0, 0, 2500}, {"AC_libmp3lame", 2, 48000, 192}},
    {"Xbox - Xvidp, HD 720", {"VC_libxvid", 1280, 720, 0, 0, 5000}, {"AC_ac3", 2, 48000, 384}},
    {"Xbox - DivX", {"VC_mpeg4.divx", 720, 480, 0, 0, 2500}, {"AC_libmp3lame", 2, 48000, 192}},
    {"Xbox - DivX, HD 720p", {"VC_mpeg4.divx", 1280, 720, 0, 0, 5000}, {"AC_ac3", 2, 48000, 384}},
};

// Rows pair VC_libx264 or VC_mpeg4 with AC_libfaac. SanDisk Sansa Fuze alone uses VC_libxvid, at
// 176x144 and 25/1 with 22050 Hz audio. Where a player has both codecs at one size, the MPEG-4 row
// asks more. Creative ZEN takes 768 against 512 at 320x240, and Archos takes 2000 against 1500 at
// 720x480. The Walkman's 432x240 screen takes 352x240, because 480x272 is wider than 432.
constexpr BuiltInPreset MC_Device_mp4[] = {
    // screen 800x480
    {"Archos - H.264 video", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    {"Archos - MPEG-4 video", {"VC_mpeg4", 720, 480, 30, 1, 2000}, {"AC_libfaac", 2, 44100, 128}},
    // screen 1024x600
    {"Barnes & Noble Nook Color", {"VC_libx264", 1024, 576, 30, 1, 1500},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 800x480
    {"Cowon A3", {"VC_libx264", 720, 480, 30, 1, 1500}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x240
    {"Creative ZEN - H.264 video", {"VC_libx264", 320, 240, 30, 1, 512},
     {"AC_libfaac", 2, 44100, 128}},
    {"Creative ZEN - MPEG-4 video", {"VC_mpeg4", 320, 240, 30, 1, 768},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 640x480
    {"Epson P-5000/4500/3000/2000", {"VC_mpeg4", 640, 480, 30, 1, 1500},
     {"AC_libfaac", 2, 44100, 128}},
    {"iRiver - H.264 video)", {"VC_libx264", 320, 240, 30, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    {"iRiver - MPEG-4 video)", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    {"Mobile Phone - MPEG-4, 176x144", {"VC_mpeg4", 176, 144, 15, 1, 256},
     {"AC_libfaac", 2, 22050, 96}},
    {"Mobile Phone - MPEG-4, 320x240", {"VC_mpeg4", 320, 240, 15, 1, 384},
     {"AC_libfaac", 2, 22050, 96}},
    // screen 320x480
    {"Palm Pre", {"VC_libx264", 480, 320, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x400
    {"Palm Pixi", {"VC_libx264", 320, 240, 30, 1, 512}, {"AC_libfaac", 2, 44100, 128}},
    // screen 320x240
    {"SanDisk Sansa View", {"VC_mpeg4", 320, 240, 30, 1, 768}, {"AC_libfaac", 2, 44100, 128}},
    {"SanDisk Sansa Fuze", {"VC_libxvid", 176, 144, 25, 1, 512}, {"AC_libfaac", 2, 22050, 96}},
    // screen 320x240
    {"Sony Walkman NW-A910/A820/A810", {"VC_libx264", 320, 240, 30, 1, 768},
     {"AC_libfaac", 2, 44100, 128}},
    // screen 432x240
    {"Sony Walkman NWZ-X1050/X1000", {"VC_libx264", 352, 240, 30, 1, 768},
     {"AC_libfaac", 2, 44100, 128}},
};

// Every row pairs VC_wmv2 with AC_wmav2. The three Windows Mobile Smartphone rows run 30000/1001
// and scale with size. Their video is 384, 512 and 768 kbit/s and their audio 32, 48 and 64
// kbit/s, well below the 128 most rows use. Zune - HD 720p is the only row reaching 192 kbit/s
// audio. Pocket PC drops to 15 fps with 22050 Hz, 96 kbit/s audio.
constexpr BuiltInPreset MC_Device_wmv[] = {
    // screen 640x480
    {"Creative Vision", {"VC_wmv2", 640, 480, 30, 1, 1500}, {"AC_wmav2", 2, 44100, 128}},
    {"Creative MX", {"VC_wmv2", 320, 240, 30, 1, 768}, {"AC_wmav2", 2, 44100, 128}},
    // screen 480x320
    {"BlackBerry Bold 9000/9700", {"VC_wmv2", 480, 320, 30, 1, 768}, {"AC_wmav2", 2, 44100, 128}},
    {"HP IPAQ", {"VC_wmv2", 320, 240, 30, 1, 512}, {"AC_wmav2", 2, 44100, 128}},  // screen 320x240
    {"Pocket PC", {"VC_wmv2", 320, 240, 15, 1, 384}, {"AC_wmav2", 2, 22050, 96}},
    {"Windows Mobile Smartphone - 320x240", {"VC_wmv2", 320, 240, 30000, 1001, 384},
     {"AC_wmav2", 2, 22050, 32}},
    {"Windows Mobile Smartphone - 480x272", {"VC_wmv2", 480, 272, 30000, 1001, 512},
     {"AC_wmav2", 2, 22050, 48}},
    {"Windows Mobile Smartphone - 640x480", {"VC_wmv2", 640, 480, 30000, 1001, 768},
     {"AC_wmav2", 2, 44100, 64}},
    {"Zune", {"VC_wmv2", 320, 240, 30, 1, 768}, {"AC_wmav2", 2, 44100, 128}},  // screen 320x240
    {"Zune - HD 720p", {"VC_wmv2", 1280, 720, 30, 1, 4000}, {"AC_wmav2", 2, 44100, 192}},
};
// Gathers all 21 tables, in this order, each under a name string with a third value of 0. Each
// name matches its array's identifier, except the three device-format tables. Their names use a
// dot, as in MC_Device.avi, while the identifiers use an underscore, since a dot cannot appear in
// a C++ identifier.
constexpr BuiltInTable kTables[] = {
    {"MC_iPhone", MC_iPhone, 0},
    {"MC_iPad", MC_iPad, 0},
    {"MC_iPod", MC_iPod, 0},
    {"MC_AppleTV", MC_AppleTV, 0},
    {"MC_Samsung", MC_Samsung, 0},
    {"MC_HTC", MC_HTC, 0},
    {"MC_Motorola", MC_Motorola, 0},
    {"MC_LG", MC_LG, 0},
    {"MC_SonyEricsson", MC_SonyEricsson, 0},
    {"MC_Amazon", MC_Amazon, 0},
    {"MC_Nokia", MC_Nokia, 0},
    {"MC_BlackBerry", MC_BlackBerry, 0},
    {"MC_Xbox", MC_Xbox, 0},
    {"MC_Zune", MC_Zune, 0},
    {"MC_PS3", MC_PS3, 0},
    {"MC_PSP", MC_PSP, 0},
    {"MC_Android", MC_Android, 0},
    {"MC_WindowsPhone", MC_WindowsPhone, 0},
    {"MC_Device.avi", MC_Device_avi, 0},
    {"MC_Device.mp4", MC_Device_mp4, 0},
    {"MC_Device.wmv", MC_Device_wmv, 0},
};

}  // namespace

// Returns a view of kTables. The array has static storage, so the span stays valid for the whole
// run and owns nothing. Because the tables sit in an unnamed namespace, this is the only way code
// outside this file reaches them.
std::span<const BuiltInTable> DevicePresetTables() { return kTables; }

}  // namespace catalog
