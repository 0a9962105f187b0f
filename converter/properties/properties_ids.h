// Numbers of the "Conversion Properties" sheet's pages and controls.
#pragma once

namespace properties {

// Page "General" (dialog 110).
constexpr int kGeneralPageId = 110;
constexpr int kIdSourcePath = 1055;
constexpr int kIdSourceInfo = 1056;
constexpr int kIdOutputPath = 1060;
constexpr int kIdOutputInfo = 1059;
constexpr int kIdOutputPreset = 1150;  // the preset the output is made with

// Page "Options" (dialog 530).
constexpr int kOptionsPageId = 530;
constexpr int kIdRangeSlider = 1029;
constexpr int kIdStartBox = 1094;
constexpr int kIdEndBox = 1095;
constexpr int kIdStartLabel = 1101;
constexpr int kIdEndLabel = 1102;
constexpr int kIdLengthLabel = 1103;
constexpr int kIdDurationLabel = 1104;
constexpr int kIdVolumeGroup = 1105;
constexpr int kIdVolumeBox = 1098;
constexpr int kIdVolumeSlider = 1099;
constexpr int kIdTracksGroup = 1106;
constexpr int kIdAudioTrack = 1107;
constexpr int kIdBurnSubtitles = 1108;

}  // namespace properties
