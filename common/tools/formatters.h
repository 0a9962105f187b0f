// Texts with which times, sizes and rates are shown in both programs.
// Numbers are written with a "." decimal point whatever the process locale; only
// FormatGroupedNumber follows the user's locale.
//
// The `format` arguments are printf formats: FormatPairOrAuto, FormatTwo and
// FormatSampleRate take integer conversions ("%d x %d", "%d"), FormatRatio,
// FormatFrameRate and FormatBitRate one floating conversion ("%.3f"). A format with
// any other conversion gives an empty text.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

// "%d:%02d:%02d.%03d" and its shorter forms; see the switches.
//  secondsOnly: whole seconds ("%d"), or "%.3f" seconds with withMilliseconds.
//  withMilliseconds: adds ".%03d".
//  alwaysHours: shows the hours even when they are 0.
std::string FormatMilliseconds(int64_t ms, bool secondsOnly = false, bool withMilliseconds = false,
                               bool alwaysHours = false);
std::string FormatMicroseconds(int64_t us, bool secondsOnly = false, bool withMilliseconds = false,
                               bool alwaysHours = false);

// The format applied to (a, b) when both are non-zero or auto is not allowed; else "Auto".
std::string FormatPairOrAuto(int32_t a, int32_t b, const char* format, bool autoAllowed);

// a / b through the format with trailing zeros and point removed (29.97, 25); empty
// unless both are positive.
std::string FormatRatio(int32_t a, int32_t b, const char* format);

std::string FormatFrameRate(int32_t num, int32_t den, const char* format, bool withUnit = false,
                            bool autoAllowed = false);
std::string FormatChannels(int32_t channels, bool autoAllowed = false);
std::string FormatBitRate(int32_t bitsPerSecond, const char* format, bool withUnit = false,
                          bool autoAllowed = false);
std::string FormatSampleRate(int32_t hz, const char* format, bool withUnit = false, bool autoAllowed = false);
std::string FormatTwo(int32_t a, int32_t b, const char* format);

// How digits are grouped to the left of the point: `firstGroup` digits nearest the
// point, then groups of `nextGroup` (0 = no further grouping; firstGroup 0 = none).
struct NumberFormat {
    int firstGroup = 3;
    int nextGroup = 3;
    std::string thousandsSeparator = ",";
};

// The grouping of the environment's numeric locale (LC_ALL, LC_NUMERIC, LANG). Values
// that locale does not give (the C locale gives none) keep the defaults above.
NumberFormat NumberFormatFromEnvironment();

// The value with thousands grouping in the environment's locale (1,234,567), at most
// 47 characters; the plain digits when it cannot be formatted.
std::string FormatGroupedNumber(int64_t value);
std::string FormatGroupedNumber(int64_t value, const NumberFormat& numberFormat);

// A size in kilobytes: the grouped whole kilobytes (bytes / 1024) and " KB"; a
// file that is not empty shows at least "1 KB".
std::string FormatKilobytes(int64_t bytes);

}  // namespace tools
