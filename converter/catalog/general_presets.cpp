// Built-in presets of the Video and Audio groups and of the 3GPP formats, all values
// as the catalogue states them. Sizes and frame rates 0 mean Auto, as do bit rates
// (kbit/s), channel counts and sample rates of 0.
#include "converter/catalog/builtin_presets.h"

namespace catalog {
namespace {

// Value-initialised, so every member is zero or null. Audio-only presets use it where a video
// stream would be; MC_gif uses kNoAudio the same way.
constexpr BuiltInVideo kNoVideo{};
constexpr BuiltInAudio kNoAudio{};
// A shorter alias for the flag that fills a video setting's seventh field. The Auto presets pair
// it with zero size, frame rate and bit rate.
constexpr uint32_t kSameQuality = kPresetVideoSameQuality;
// Preset rows that end with this value carry catalogue revision 2. Rows without a fourth value
// take the default of BuiltInPreset's member.
constexpr int32_t kRevision2 = 2;

// Quality-based video at the source's size or at a given one.
constexpr BuiltInVideo Hevc(int32_t width = 0, int32_t height = 0) {
    // Leaves frame rate and bit rate at 0 and gives the named quality and speed constants instead.
    // Hevc() keeps the source's size, while Hevc(1280, 720) fixes 1280x720 and leaves frame rate
    // Auto.
    return {"VC_libx265", width, height, 0, 0, 0, 0, nullptr, kHevcQuality, kHevcSpeed};
}
constexpr BuiltInVideo Av1(int32_t width = 0, int32_t height = 0) {
    // Built like Hevc, with the libsvtav1 entry and the AV1 quality and speed constants.
    return {"VC_libsvtav1", width, height, 0, 0, 0, 0, nullptr, kAv1Quality, kAv1Speed};
}

// A frame rate is given as a numerator and a denominator, so For Yahoo's 30000, 1001 is about
// 29.97 per second and For PowerPoint's 30, 1 is exactly 30. A video bit rate such as 4687 is in
// kbit/s. An audio setting lists codec entry, channels, sample rate and bit rate, in that order.
constexpr BuiltInPreset MC_wmv[] = {
    {"Auto", {"VC_wmv2", 0, 0, 0, 0, 0, kSameQuality}, {"AC_wmav2", 0, 0, 0}},
    {"HD 720p", {"VC_wmv2", 1280, 720, 25, 1, 4687}, {"AC_wmav2", 2, 48000, 192}},
    {"HD 1080p", {"VC_wmv2", 1920, 1080, 25, 1, 8000}, {"AC_wmav2", 2, 48000, 192}},
    {"For PowerPoint", {"VC_wmv2", 640, 480, 30, 1, 2000}, {"AC_wmav2", 2, 48000, 192}},
    {"For Yahoo", {"VC_wmv2", 640, 480, 30000, 1001, 768}, {"AC_wmav2", 2, 44100, 128}},
};

// Auto leaves every video value Auto with kSameQuality, yet its audio is fixed at 2 channels,
// 44100 Hz and 128 kbit/s. Auto in one layer does not imply Auto in the other.
constexpr BuiltInPreset MC_mov[] = {
    {"Auto", {"VC_mpeg4", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libfaac", 2, 44100, 128}},
    {"HD 720p", {"VC_libx264", 1280, 720, 24, 1, 10000}, {"AC_libfaac", 2, 48000, 192}},
    {"HD 1080p", {"VC_libx264", 1920, 1080, 30000, 1001, 20000}, {"AC_libfaac", 2, 44100, 192}},
};

constexpr BuiltInPreset MC_asf[] = {
    {"Auto", {"VC_msmpeg4", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libmp3lame", 2, 44100, 128}},
    {"HD 1080p", {"VC_msmpeg4", 1920, 1080, 0, 0, 10000}, {"AC_libmp3lame", 2, 44100, 128}},
};

// Auto's audio leaves channels at 0 (Auto) but fixes 44100 Hz and 128 kbit/s. The two H.264 HD
// presets switch audio to AC_ac3, while the rest use AC_libmp3lame.
constexpr BuiltInPreset MC_avi[] = {
    {"Auto", {"VC_libx264", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libmp3lame", 0, 44100, 128}},
    {"HD 1080p", {"VC_msmpeg4", 1920, 1080, 0, 0, 12000}, {"AC_libmp3lame", 2, 44100, 192}},
    {"H.264 video", {"VC_libx264", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libmp3lame", 2, 44100, 128}},
    {"H.264 video - HD 720p", {"VC_libx264", 1280, 720, 0, 0, 10000}, {"AC_ac3", 2, 44100, 192}},
    {"H.264 video - HD 1080p", {"VC_libx264", 1920, 1080, 0, 0, 12000}, {"AC_ac3", 2, 44100, 192}},
    {"Xvid video", {"VC_libxvid", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libmp3lame", 2, 44100, 128}},
    {"XVid video - HD 1080p", {"VC_libxvid", 1920, 1080, 0, 0, 12000},
     {"AC_libmp3lame", 2, 44100, 128}},
    {"DivX video", {"VC_mpeg4.divx", 0, 0, 0, 0, 0, kSameQuality},
     {"AC_libmp3lame", 2, 44100, 128}},
    {"DivX video - HD 1080p", {"VC_mpeg4.divx", 1920, 1080, 0, 0, 10000},
     {"AC_libmp3lame", 2, 44100, 128}},
};

// There is no Auto preset here. The two presets differ only in size and frame rate, 720x480 at
// 30000/1001 against 720x576 at 25/1, and both leave bit rates at 0 (Auto).
constexpr BuiltInPreset MC_dv[] = {
    {"NTSC Compatible", {"VC_dvvideo", 720, 480, 30000, 1001, 0}, {"AC_pcm_s16le.dv", 2, 48000, 0}},
    {"PAL Compatible", {"VC_dvvideo", 720, 576, 25, 1, 0}, {"AC_pcm_s16le.dv", 2, 48000, 0}},
};

constexpr BuiltInPreset MC_flv[] = {
    {"Auto", {"VC_flv", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libmp3lame.flv", 0, 0, 0}},
    {"Optimal Quality", {"VC_flv", 320, 240, 15, 1, 512}, {"AC_libmp3lame.flv", 2, 44100, 64}},
    {"Normal Quality", {"VC_flv", 384, 288, 25, 1, 768}, {"AC_libmp3lame.flv", 2, 44100, 128}},
    {"Best Quality", {"VC_flv", 480, 360, 25, 1, 1000}, {"AC_libmp3lame.flv", 2, 44100, 160}},
};

// The only preset here has no audio stream, and its video sets only the codec entry, with nothing
// else and no kSameQuality flag.
constexpr BuiltInPreset MC_gif[] = {
    {"Auto", {"VC_gif", 0, 0, 0, 0, 0}, kNoAudio},
};

constexpr BuiltInPreset MC_m4v[] = {
    {"Auto", {"VC_libx264", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libfaac", 0, 0, 0}},
};

// The revision-2 rows pair the quality-based Hevc and Av1 video with AC_libopus at 48000 Hz, and
// raise only the audio bit rate, to 160, for 1080p.
constexpr BuiltInPreset MC_mkv[] = {
    {"Auto", {"VC_libx264", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libfaac", 0, 44100, 128}},
    {"HD 720p", {"VC_libx264", 1280, 720, 25, 1, 10000}, {"AC_libfaac", 0, 44100, 256}},
    {"HD 1080p", {"VC_libx264", 1920, 1080, 25, 1, 15000}, {"AC_libfaac", 0, 44100, 256}},
    {"DVD Quality", {"VC_libx264", 640, 480, 25, 1, 3000}, {"AC_libfaac", 0, 44100, 224}},
    {"H.265 - same quality", Hevc(), {"AC_libopus", 2, 48000, 128}, kRevision2},
    {"H.265 - same quality, HD 720p", Hevc(1280, 720), {"AC_libopus", 2, 48000, 128}, kRevision2},
    {"H.265 - same quality, HD 1080p", Hevc(1920, 1080), {"AC_libopus", 2, 48000, 160},
     kRevision2},
    {"AV1 - same quality", Av1(), {"AC_libopus", 2, 48000, 128}, kRevision2},
    {"AV1 - same quality, HD 720p", Av1(1280, 720), {"AC_libopus", 2, 48000, 128}, kRevision2},
    {"AV1 - same quality, HD 1080p", Av1(1920, 1080), {"AC_libopus", 2, 48000, 160}, kRevision2},
};

// The revision-2 rows at the end keep AC_libfaac at 44100 Hz for audio, unlike the Opus audio of
// the same-named mkv presets. Some service presets, such as For YouTube - 480p, leave the frame
// rate at 0, 0 (Auto), while their first preset fixes 25/1.
constexpr BuiltInPreset MC_mp4[] = {
    {"Auto", {"VC_mpeg4", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libfaac", 0, 0, 0}},
    {"H.264 video", {"VC_libx264", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libfaac", 2, 44100, 128}},
    {"H.264 video - HD 720p", {"VC_libx264", 1280, 720, 25, 1, 10000},
     {"AC_libfaac", 2, 44100, 192}},
    {"H.264 video - HD 1080p", {"VC_libx264", 1920, 1080, 25, 1, 15000},
     {"AC_libfaac", 2, 44100, 192}},
    {"MPEG-4 video", {"VC_mpeg4", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libfaac", 2, 44100, 128}},
    {"MPEG-4 video - HD 720p", {"VC_mpeg4", 1280, 720, 25, 1, 10000},
     {"AC_libfaac", 2, 44100, 192}},
    {"MPEG-4 video - HD 1080p", {"VC_mpeg4", 1920, 1080, 25, 1, 15000},
     {"AC_libfaac", 2, 44100, 192}},
    {"XviD video", {"VC_libxvid", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libfaac", 2, 44100, 128}},
    {"DivX video", {"VC_mpeg4.divx", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libfaac", 2, 44100, 128}},
    {"For HTML5", {"VC_libx264", 720, 576, 30000, 1001, 768}, {"AC_libmp3lame", 2, 48000, 128}},
    {"For Web - 240p", {"VC_libx264", 320, 240, 25, 1, 300}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For Web - 320p", {"VC_libx264", 480, 320, 25, 1, 720}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For Web - 480p", {"VC_libx264", 640, 480, 25, 1, 1000}, {"AC_libmp3lame", 2, 44100, 192}},
    {"For Web - HD 720p", {"VC_libx264", 1280, 720, 30, 1, 1500}, {"AC_libmp3lame", 2, 44100, 192}},
    {"For YouTube", {"VC_libx264", 320, 240, 25, 1, 1000}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For YouTube - 480p", {"VC_libx264", 640, 480, 0, 0, 1800}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For YouTube - HD 720p", {"VC_libx264", 1280, 720, 0, 0, 4000},
     {"AC_libmp3lame", 2, 44100, 128}},
    {"For Facebook", {"VC_libx264", 320, 240, 25, 1, 1000}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For Facebook - 480p", {"VC_libx264", 640, 480, 0, 0, 2000}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For Facebook - HD 720p", {"VC_libx264", 1280, 720, 0, 0, 4500},
     {"AC_libmp3lame", 2, 44100, 256}},
    {"For Dailymotion", {"VC_libx264", 640, 480, 0, 0, 2000}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For Dailymotion - HD 720p", {"VC_libx264", 1280, 720, 0, 0, 4000},
     {"AC_libmp3lame", 2, 44100, 256}},
    {"For Flickr", {"VC_libx264", 640, 480, 0, 0, 2000}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For Flickr - HD 720p", {"VC_libx264", 1280, 720, 0, 0, 4500},
     {"AC_libmp3lame", 2, 44100, 256}},
    {"For TwitVid", {"VC_libx264", 640, 480, 0, 0, 2500}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For TwitVid - HD 720p", {"VC_libx264", 1280, 720, 0, 0, 4500},
     {"AC_libmp3lame", 2, 44100, 256}},
    {"For Vimeo", {"VC_libx264", 640, 480, 0, 0, 2000}, {"AC_libmp3lame", 2, 44100, 128}},
    {"For Vimeo - HD 720p", {"VC_libx264", 1280, 720, 0, 0, 4500},
     {"AC_libmp3lame", 2, 44100, 256}},
    {"For MySpace", {"VC_libx264", 320, 240, 25, 1, 1000}, {"AC_libmp3lame", 2, 44100, 128}},
    // The Russian social network, by its web address.
    {"For VK.com", {"VC_libx264", 320, 240, 30000, 1001, 768}, {"AC_libmp3lame", 2, 44100, 128}},
    {"H.265 - same quality", Hevc(), {"AC_libfaac", 2, 44100, 128}, kRevision2},
    {"H.265 - same quality, HD 720p", Hevc(1280, 720), {"AC_libfaac", 2, 44100, 160}, kRevision2},
    {"H.265 - same quality, HD 1080p", Hevc(1920, 1080), {"AC_libfaac", 2, 44100, 192},
     kRevision2},
    {"AV1 - same quality", Av1(), {"AC_libfaac", 2, 44100, 128}, kRevision2},
    {"AV1 - same quality, HD 720p", Av1(1280, 720), {"AC_libfaac", 2, 44100, 160}, kRevision2},
    {"AV1 - same quality, HD 1080p", Av1(1920, 1080), {"AC_libfaac", 2, 44100, 192}, kRevision2},
};

// The two VCD presets differ in size and frame rate, 352x240 at 30000/1001 against 352x288 at
// 25/1, and share a 1150 kbit/s video rate.
constexpr BuiltInPreset MC_mpeg1[] = {
    {"Auto", {"VC_mpeg1video", 0, 0, 0, 0, 0, kSameQuality}, {"AC_mp2", 2, 44100, 128}},
    {"VCD NTSC Compatible", {"VC_mpeg1video", 352, 240, 30000, 1001, 1150},
     {"AC_mp2", 2, 44100, 224}},
    {"VCD PAL Compatible", {"VC_mpeg1video", 352, 288, 25, 1, 1150}, {"AC_mp2", 2, 44100, 224}},
};

constexpr BuiltInPreset MC_mpeg2[] = {
    {"Auto", {"VC_mpeg2video", 0, 0, 0, 0, 0, kSameQuality}, {"AC_mp2", 2, 44100, 128}},
    {"HD 720p", {"VC_mpeg2video", 1280, 720, 25, 1, 12000}, {"AC_mp2", 2, 44100, 128}},
    {"HD 1080p", {"VC_mpeg2video", 1920, 1080, 25, 1, 16000}, {"AC_mp2", 2, 44100, 128}},
    {"SVCD NTSC Compatible", {"VC_mpeg2video", 480, 480, 30000, 1001, 2415},
     {"AC_mp2", 2, 44100, 224}},
    {"SVCD PAL Compatible", {"VC_mpeg2video", 480, 576, 25, 1, 2415}, {"AC_mp2", 2, 44100, 224}},
    {"For PS3", {"VC_mpeg2video", 720, 480, 0, 0, 3000}, {"AC_mp2", 2, 44100, 128}},
    {"For PS3 - HD 720p", {"VC_mpeg2video", 1280, 720, 0, 0, 6000}, {"AC_mp2", 2, 44100, 128}},
    {"For Xbox 360 - NTSC", {"VC_mpeg2video", 720, 480, 25, 1, 2990}, {"AC_mp2", 2, 44100, 192}},
    {"For Xbox 360 - PAL", {"VC_mpeg2video", 720, 576, 25, 1, 3450}, {"AC_mp2", 2, 44100, 192}},
};

// Though named Auto, this preset fixes every value: 768x576 at 25/1 and 768 kbit/s, with no
// kSameQuality flag.
constexpr BuiltInPreset MC_ogv[] = {
    {"Auto", {"VC_libtheora", 768, 576, 25, 1, 768}, {"AC_libvorbis", 2, 44100, 128}},
    {"HD 720p", {"VC_libtheora", 1280, 720, 25, 1, 2500}, {"AC_libvorbis", 2, 44100, 192}},
    {"HD 1080p", {"VC_libtheora", 1920, 1080, 25, 1, 4500}, {"AC_libvorbis", 2, 44100, 224}},
    {"For HTML5", {"VC_libtheora", 768, 576, 30000, 1001, 640}, {"AC_libvorbis", 2, 44100, 128}},
};

// Normal and Best Quality leave size and frame rate Auto but still fix a video bit rate. Low
// Quality drops the audio to 11025 Hz and 48 kbit/s.
constexpr BuiltInPreset MC_swf[] = {
    {"Auto", {"VC_flv", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libmp3lame.flv", 0, 0, 0}},
    {"Low Quality", {"VC_flv", 320, 240, 15, 1, 640}, {"AC_libmp3lame.flv", 2, 11025, 48}},
    {"Optimal Quality", {"VC_flv", 352, 288, 15, 1, 768}, {"AC_libmp3lame.flv", 2, 22050, 64}},
    {"Normal Quality", {"VC_flv", 0, 0, 0, 0, 1000}, {"AC_libmp3lame.flv", 2, 44100, 112}},
    {"Best Quality", {"VC_flv", 0, 0, 0, 0, 1200}, {"AC_libmp3lame.flv", 2, 44100, 160}},
};

// There is no Auto preset here. VC_mpeg2video.ts and VC_libx264.ts are identifiers of their own,
// apart from VC_mpeg2video and VC_libx264.
constexpr BuiltInPreset MC_ts[] = {
    {"HD 720p", {"VC_mpeg2video.ts", 1280, 720, 25, 1, 12000}, {"AC_mp2", 2, 48000, 320}},
    {"HD 1080p", {"VC_mpeg2video.ts", 1920, 1080, 25, 1, 16000}, {"AC_mp2", 2, 48000, 320}},
    {"H.264 video - HD 720p", {"VC_libx264.ts", 1280, 720, 25, 1, 12000},
     {"AC_ac3", 2, 48000, 192}},
    {"H.264 video - HD 1080p", {"VC_libx264.ts", 1920, 1080, 25, 1, 16000},
     {"AC_ac3", 2, 48000, 192}},
    {"For PS3 - HD 720p", {"VC_mpeg2video.ts", 1280, 720, 0, 0, 6000}, {"AC_mp2", 2, 44100, 128}},
    {"For Xbox 360 - HD 720p", {"VC_mpeg2video.ts", 1280, 720, 30000, 1001, 6000},
     {"AC_mp2", 2, 44100, 224}},
};

constexpr BuiltInPreset MC_vob[] = {
    {"DVD NTSC Compatible", {"VC_mpeg2video.dvd", 720, 480, 30000, 1001, 5000},
     {"AC_ac3.dvd", 2, 48000, 192}},
    {"DVD PAL Compatible", {"VC_mpeg2video.dvd", 720, 576, 25, 1, 5000},
     {"AC_ac3.dvd", 2, 48000, 192}},
};

// 360p fixes its size with a bit rate of 0 and sets the eighth field to a named string, which the
// HD presets also set. The VP9 preset spells out all ten video fields because no helper builds
// them.
constexpr BuiltInPreset MC_webm[] = {
    {"Auto", {"VC_libvpx", 0, 0, 0, 0, 0, kSameQuality}, {"AC_libvorbis", 0, 0, 0}},
    {"360p", {"VC_libvpx", 640, 360, 0, 0, 0, 0, "libvpx-360p"}, {"AC_libvorbis", 2, 44100, 128}},
    {"HD 720p", {"VC_libvpx", 1280, 720, 25, 1, 10000, 0, "libvpx-720p"},
     {"AC_libvorbis", 2, 44100, 192}},
    {"HD 1080p", {"VC_libvpx", 1920, 1080, 25, 1, 15000, 0, "libvpx-1080p"},
     {"AC_libvorbis", 2, 44100, 192}},
    {"VP9 + Opus - same quality",
     {"VC_libvpx-vp9", 0, 0, 0, 0, 0, 0, nullptr, kVp9Quality, kVp9Speed},
     {"AC_libopus", 2, 48000, 128}, kRevision2},
};

// Each video standard comes in three bit rates, 7000, 5500 and 3000 kbit/s, and audio is the same
// in all six presets.
constexpr BuiltInPreset MC_dvd[] = {
    {"DVD NTSC - High Quality", {"VC_mpeg2video.dvd", 720, 480, 30000, 1001, 7000},
     {"AC_ac3.dvd", 2, 48000, 192}},
    {"DVD NTSC - Medium Quality", {"VC_mpeg2video.dvd", 720, 480, 30000, 1001, 5500},
     {"AC_ac3.dvd", 2, 48000, 192}},
    {"DVD NTSC - Low Quality", {"VC_mpeg2video.dvd", 720, 480, 30000, 1001, 3000},
     {"AC_ac3.dvd", 2, 48000, 192}},
    {"DVD PAL - High Quality", {"VC_mpeg2video.dvd", 720, 576, 25, 1, 7000},
     {"AC_ac3.dvd", 2, 48000, 192}},
    {"DVD PAL - Medium Quality", {"VC_mpeg2video.dvd", 720, 576, 25, 1, 5500},
     {"AC_ac3.dvd", 2, 48000, 192}},
    {"DVD PAL - Low Quality", {"VC_mpeg2video.dvd", 720, 576, 25, 1, 3000},
     {"AC_ac3.dvd", 2, 48000, 192}},
};

constexpr BuiltInPreset MC_svcd[] = {
    {"SVCD NTSC", {"VC_mpeg2video.svcd", 480, 480, 30000, 1001, 2415},
     {"AC_mp2.vcd", 2, 44100, 224}},
    {"SVCD PAL", {"VC_mpeg2video.svcd", 480, 576, 25, 1, 2415}, {"AC_mp2.vcd", 2, 44100, 224}},
};

constexpr BuiltInPreset MC_vcd[] = {
    {"VCD NTSC", {"VC_mpeg1video.vcd", 352, 240, 30000, 1001, 1150}, {"AC_mp2.vcd", 2, 44100, 224}},
    {"VCD PAL", {"VC_mpeg1video.vcd", 352, 288, 25, 1, 1150}, {"AC_mp2.vcd", 2, 44100, 224}},
};

// Only the audio bit rate and, for the Apple preset, the sample rate vary. Device presets reuse
// the same settings under other names; For Cowon, for example, equals Normal Quality at 128
// kbit/s.
constexpr BuiltInPreset MC_mp3[] = {
    {"Auto", kNoVideo, {"AC_libmp3lame", 0, 0, 0}},
    {"Normal Quality", kNoVideo, {"AC_libmp3lame", 0, 0, 128}},
    {"Good Quality", kNoVideo, {"AC_libmp3lame", 0, 0, 192}},
    {"High Quality", kNoVideo, {"AC_libmp3lame", 0, 0, 256}},
    {"Higher Quality", kNoVideo, {"AC_libmp3lame", 0, 0, 320}},
    {"For Kindle", kNoVideo, {"AC_libmp3lame", 0, 0, 192}},
    {"For iPhone/iPad/iPod/Apple TV", kNoVideo, {"AC_libmp3lame", 0, 44100, 192}},
    {"For Cowon", kNoVideo, {"AC_libmp3lame", 0, 0, 128}},
    {"For Creative ZEN", kNoVideo, {"AC_libmp3lame", 0, 0, 128}},
    {"For Creative ZEN X-Fi", kNoVideo, {"AC_libmp3lame", 0, 0, 192}},
    {"For Explay", kNoVideo, {"AC_libmp3lame", 0, 0, 128}},
    {"For iriver", kNoVideo, {"AC_libmp3lame", 0, 0, 128}},
    {"For Zune", kNoVideo, {"AC_libmp3lame", 0, 0, 192}},
    {"For SanDisk Sansa", kNoVideo, {"AC_libmp3lame", 0, 0, 128}},
    {"For Sony Walkman", kNoVideo, {"AC_libmp3lame", 0, 0, 192}},
};

constexpr BuiltInPreset MC_aac[] = {
    {"Auto", kNoVideo, {"AC_libfaac", 0, 0, 0}},
    {"Normal Quality", kNoVideo, {"AC_libfaac", 0, 44100, 112}},
    {"Good Quality", kNoVideo, {"AC_libfaac", 0, 0, 128}},
    {"High Quality", kNoVideo, {"AC_libfaac", 0, 0, 160}},
    {"Higher Quality", kNoVideo, {"AC_libfaac", 0, 0, 192}},
};

constexpr BuiltInPreset MC_ac3[] = {
    {"Auto", kNoVideo, {"AC_ac3", 0, 0, 0}},
    {"Normal Quality", kNoVideo, {"AC_ac3", 2, 44100, 192}},
};

constexpr BuiltInPreset MC_aiff[] = {
    {"Auto", kNoVideo, {"AC_pcm_s16be", 2, 44100, 0}},
};

// Fractional bit rates such as 12.2 compile in braced initialisation only because the audio
// bit-rate field is floating-point; an integer field would make them narrowing errors.
constexpr BuiltInPreset MC_amr[] = {
    {"Narrow-Band", kNoVideo, {"AC_libopencore_amrnb", 1, 8000, 12.2}},
    {"Wide-Band", kNoVideo, {"AC_libvo_amrwbenc", 1, 16000, 15.85}},
};

constexpr BuiltInPreset MC_au[] = {
    {"Auto", kNoVideo, {"AC_pcm_s16be", 2, 44100, 0}},
};

constexpr BuiltInPreset MC_flac[] = {
    // Channels and sample rate Auto: the source's own, so nothing is lost.
    {"Lossless", kNoVideo, {"AC_flac", 0, 0, 0}},
};

constexpr BuiltInPreset MC_gsm[] = {
    {"Auto", kNoVideo, {"AC_libgsm_ms", 1, 8000, 13}},
};

constexpr BuiltInPreset MC_m4a[] = {
    {"Auto", kNoVideo, {"AC_libfaac", 0, 44100, 128}},
};

constexpr BuiltInPreset MC_mmf[] = {
    {"Auto", kNoVideo, {"AC_adpcm_yamaha", 1, 8000, 32}},
};

constexpr BuiltInPreset MC_mp2[] = {
    {"Auto", kNoVideo, {"AC_mp2", 2, 44100, 128}},
};

constexpr BuiltInPreset MC_ogg[] = {
    {"Auto", kNoVideo, {"AC_libvorbis", 2, 44100, 128}},
    {"Good Quality", kNoVideo, {"AC_libvorbis", 0, 0, 160}},
    {"High Quality", kNoVideo, {"AC_libvorbis", 0, 0, 192}},
};

constexpr BuiltInPreset MC_wav[] = {
    {"CD Quality", kNoVideo, {"AC_pcm_s16le", 2, 44100, 0}},
};

// Both presets have identical settings and differ only in name.
constexpr BuiltInPreset MC_wma[] = {
    {"Auto", kNoVideo, {"AC_wmav2", 2, 44100, 128}},
    {"For Mobile Phone", kNoVideo, {"AC_wmav2", 2, 44100, 128}},
};

// Every preset here carries revision 2. In kTables this table also has 1 as its third value, where
// most tables have 0.
constexpr BuiltInPreset MC_opus[] = {
    {"64 kbps", kNoVideo, {"AC_libopus", 2, 48000, 64}, kRevision2},
    {"96 kbps", kNoVideo, {"AC_libopus", 2, 48000, 96}, kRevision2},
    {"128 kbps", kNoVideo, {"AC_libopus", 2, 48000, 128}, kRevision2},
};

// The 176x144 preset uses 6.7 kbit/s AMR audio, while the same-named 3g2 preset uses 12.2.
constexpr BuiltInPreset MC_3gp[] = {
    {"H.263 video - 352x288", {"VC_h263.3gp", 352, 288, 15, 1, 448},
     {"AC_libopencore_amrnb", 1, 8000, 12.2}},
    {"H.263 video - 176x144", {"VC_h263.3gp", 176, 144, 15, 1, 128},
     {"AC_libopencore_amrnb", 1, 8000, 6.7}},
    {"For BlackBerry", {"VC_libx264.3gp", 320, 240, 15, 1, 448}, {"AC_libfaac.3gp", 2, 44100, 96}},
};

constexpr BuiltInPreset MC_3g2[] = {
    {"H.263 video - 352x288", {"VC_h263.3g2", 352, 288, 15, 1, 448},
     {"AC_libopencore_amrnb", 1, 8000, 12.2}},
    {"H.263 video - 176x144", {"VC_h263.3g2", 176, 144, 15, 1, 128},
     {"AC_libopencore_amrnb", 1, 8000, 12.2}},
    {"H.264 video", {"VC_libx264.3g2", 320, 240, 15, 1, 448}, {"AC_libfaac.3g2", 2, 44100, 96}},
};
// Pairs each format identifier with its preset array and a third value. That value is 0 everywhere
// except MC_flv and MC_swf (2) and MC_opus (1).
constexpr BuiltInTable kTables[] = {
    {"MC_wmv", MC_wmv, 0},
    {"MC_mov", MC_mov, 0},
    {"MC_asf", MC_asf, 0},
    {"MC_avi", MC_avi, 0},
    {"MC_dv", MC_dv, 0},
    {"MC_flv", MC_flv, 2},
    {"MC_gif", MC_gif, 0},
    {"MC_m4v", MC_m4v, 0},
    {"MC_mkv", MC_mkv, 0},
    {"MC_mp4", MC_mp4, 0},
    {"MC_mpeg1", MC_mpeg1, 0},
    {"MC_mpeg2", MC_mpeg2, 0},
    {"MC_ogv", MC_ogv, 0},
    {"MC_swf", MC_swf, 2},
    {"MC_ts", MC_ts, 0},
    {"MC_vob", MC_vob, 0},
    {"MC_webm", MC_webm, 0},
    {"MC_dvd", MC_dvd, 0},
    {"MC_svcd", MC_svcd, 0},
    {"MC_vcd", MC_vcd, 0},
    {"MC_mp3", MC_mp3, 0},
    {"MC_aac", MC_aac, 0},
    {"MC_ac3", MC_ac3, 0},
    {"MC_aiff", MC_aiff, 0},
    {"MC_amr", MC_amr, 0},
    {"MC_au", MC_au, 0},
    {"MC_flac", MC_flac, 0},
    {"MC_gsm", MC_gsm, 0},
    {"MC_m4a", MC_m4a, 0},
    {"MC_mmf", MC_mmf, 0},
    {"MC_mp2", MC_mp2, 0},
    {"MC_ogg", MC_ogg, 0},
    {"MC_wav", MC_wav, 0},
    {"MC_wma", MC_wma, 0},
    {"MC_opus", MC_opus, 1},
    {"MC_3gp", MC_3gp, 0},
    {"MC_3g2", MC_3g2, 0},
};

}  // namespace

// kTables has static storage, so the returned span stays valid for the whole run of the program.
std::span<const BuiltInTable> GeneralPresetTables() { return kTables; }

}  // namespace catalog
