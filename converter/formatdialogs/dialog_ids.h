// Numbers and texts of the format settings dialog (503), the presets manager
// (504) and the preset dialog (505), as their resources give them.
#pragma once

namespace formatdialogs {

// These dialog numbers are set as control ids on the dialog widgets themselves, as
// FormatSettingsDialog does with 503.
constexpr int kFormatSettingsDialogId = 503;
constexpr int kPresetsManagerDialogId = 504;
constexpr int kPresetDialogId = 505;

// The stream settings panel, shared by 503 and 505.
constexpr int kIdVideoFrame = 1084;
// The stream settings panel ids are the same in dialogs 503 and 505, because both dialogs use the
// one panel.
constexpr int kIdVideoCheck = 1078;
constexpr int kIdVideoCodecLabel = 1087;
constexpr int kIdSizeLabel = 1088;
constexpr int kIdFrameRateLabel = 1089;
constexpr int kIdVideoBitRateLabel = 1090;
// For size, frame rate and bit rate there is both a List and a Box id, and kPanelTips gives each
// pair the same text.
constexpr int kIdVideoCodec = 1064;
constexpr int kIdSizeList = 1125;
constexpr int kIdSizeBox = 1124;
constexpr int kIdFrameRateList = 1126;
constexpr int kIdFrameRateBox = 1127;
constexpr int kIdVideoBitRateList = 1123;
constexpr int kIdVideoBitRateBox = 1122;
constexpr int kIdSameQuality = 1091;
// Quality-based rate control, shown for the encoders that offer it.
constexpr int kIdQualityLabel = 1141;
constexpr int kIdQuality = 1142;
constexpr int kIdSpeedLabel = 1143;
constexpr int kIdSpeed = 1144;
// The audio half of the panel follows the same pattern as the video half: a frame, a check box,
// labels and one choice control each.
constexpr int kIdAudioFrame = 1085;
constexpr int kIdAudioCheck = 1080;
constexpr int kIdAudioCodecLabel = 1100;
constexpr int kIdSampleRateLabel = 1101;
constexpr int kIdAudioBitRateLabel = 1102;
constexpr int kIdChannelsLabel = 1103;
constexpr int kIdAudioCodec = 1065;
constexpr int kIdChannels = 1066;
constexpr int kIdSampleRate = 1067;
constexpr int kIdAudioBitRate = 1068;

// Dialog 503.
constexpr int kIdFormatList = 1073;
// 1008 is reused as kIdPresets in dialog 504, so ids are unique only within one dialog.
constexpr int kIdPresetList = 1008;
// Dialog 505.
constexpr int kIdPresetName = 1061;

// Dialog 504.
constexpr int kIdFormatsLabel = 1074;
// This shares 1073 with kIdFormatList of dialog 503, where the list is a combo box rather than a
// tree.
constexpr int kIdFormatTree = 1073;
constexpr int kIdPresetsLabel = 1049;
constexpr int kIdPresets = 1008;
// These are the buttons of the presets manager that act on the selected preset or presets.
constexpr int kIdAddPreset = 1120;
constexpr int kIdDeletePreset = 1105;
constexpr int kIdEditPreset = 1106;
constexpr int kIdDefaultPreset = 1107;
constexpr int kIdMoveUp = 1108;
constexpr int kIdMoveDown = 1110;
constexpr int kIdReset = 1079;
constexpr int kIdResetAll = 1128;
// FormatSettingsDialog gives these ids to the OK and Cancel buttons of its button box.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// The heart marks the default preset (bitmap 701: blank, heart).
constexpr int kPresetStateBitmap = 701;

// Pairs a control id with its tooltip text, so a dialog can loop over a table and look up each
// control by id.
struct ControlTip {
    int id;
    // Each text is a string literal, so the pointer is valid for the whole run.
    const char* text;
};

// Tooltips of the stream settings panel (both dialogs).
inline constexpr ControlTip kPanelTips[] = {
    {kIdVideoCheck,
     "Enable/disable video\n- Checked = the output file contains video stream\n- Unchecked = the output file "
     "doesn't contain video stream"},
    {kIdAudioCheck,
     "Enable/disable audio\n- Checked = the output file contains audio stream\n- Unchecked = the output file "
     "doesn't contain audio stream"},
    {kIdVideoCodec, "Select video format/codec"},
    {kIdSizeList, "Set video resolution (width x height)"},
    {kIdSizeBox, "Set video resolution (width x height)"},
    {kIdFrameRateList, "Set video frame rate (fps)"},
    {kIdFrameRateBox, "Set video frame rate (fps)"},
    {kIdVideoBitRateList,
     "Set video bitrate (kbps)\n- Higher bitrate = higher quality && larger file\n- Lower bitrate = lower quality "
     "&& smaller file"},
    {kIdVideoBitRateBox,
     "Set video bitrate (kbps)\n- Higher bitrate = higher quality && larger file\n- Lower bitrate = lower quality "
     "&& smaller file"},
    {kIdQuality,
     "Set a constant quality instead of a bit rate\n- Lower value = higher quality && larger file\n- Higher "
     "value = lower quality && smaller file"},
    {kIdSpeed, "Set the encoder's speed\n- Faster = larger file at the same quality\n- Slower = smaller file"},
    {kIdAudioCodec, "Select audio format/codec"},
    {kIdChannels, "Set audio channels"},
    {kIdSampleRate, "Set audio sample rate (Hz)"},
    {kIdAudioBitRate,
     "Set audio bitrate (kbps)\n- Higher bitrate = higher quality && larger file\n- Lower bitrate = lower quality "
     "&& smaller file"},
};

// Tooltips of the presets manager.
inline constexpr ControlTip kManagerTips[] = {
    {kIdFormatTree,
     "Formats\n- Check formats that are frequently used\n- Uncheck formats that are rarely or never used"},
    {kIdDefaultPreset, "Set as default"},
    {kIdAddPreset, "Add a new preset"},
    {kIdDeletePreset, "Delete selected preset(s)"},
    {kIdEditPreset, "Edit selected preset"},
};

}  // namespace formatdialogs
