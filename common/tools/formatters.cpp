/*
 * Turns numbers into display text through printf formats that are first checked against the
 * argument types actually passed. Every numeric text goes through Printf, which switches the
 * calling thread to the C locale for the call, so the decimal point is always '.', while
 * FormatGroupedNumber takes its separator and grouping from the environment's locale. The time,
 * ratio, rate and channel helpers build on these, giving an empty text when the format or value is
 * not accepted and "Auto" where zero is allowed to mean automatic.
 */
#include "formatters.h"

#include "utf8.h"

#include <langinfo.h>
#include <locale.h>

#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tools {
namespace {

enum class ArgType { Integer, Floating };

// True when the format has at most maxCount conversions, all of the given type.
// Keeps a wrong format from reading arguments that were never passed.
bool FormatTakes(const char* format, ArgType type, int maxCount) {
    if (!format)
        return false;
    int count = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        // "%%" prints a percent sign and consumes no argument, so it is not counted.
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        // Only digit widths are skipped; a '*' width reaches the conversion check and fails, since
        // it would consume an extra argument.
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        // Only floating conversions may carry 'l', which printf ignores for f, e and g; integer
        // conversions accept no length modifier because the arguments are int32_t.
        if (type == ArgType::Floating && *p == 'l')
            ++p;
        const char* allowed = type == ArgType::Integer ? "di" : "fFeEgG";
        if (!*p || !std::strchr(allowed, *p))
            return false;
        // Fewer conversions than maxCount pass, since printf ignores surplus arguments; "%d x %d"
        // counts 2 for FormatInts, while "%d x %d x %d" fails at the third.
        if (++count > maxCount)
            return false;
    }
    return true;
}

// printf into a string with the "C" numeric conventions, so that a program that
// has called setlocale still writes "29.97".
std::string Printf(const char* format, ...) {
    // The C locale object is created once and shared; uselocale changes only this thread's locale,
    // and if newlocale failed the current locale is used as is.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (previous)
        uselocale(previous);
    if (n < 0)
        return {};
    // vsnprintf returns the length it wanted to write, so a longer text is cut to the 1023
    // characters that fit in the buffer.
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

std::string FormatInts(const char* format, int32_t a, int32_t b) {
    if (!FormatTakes(format, ArgType::Integer, 2))
        return {};
    return Printf(format, a, b);
}

std::string FormatDouble(const char* format, double value) {
    if (!FormatTakes(format, ArgType::Floating, 1))
        return {};
    return Printf(format, value);
}

// "29.970" -> "29.97", "25.000" -> "25".
std::string TrimFraction(std::string text) {
    // A text without a point is returned as is, so that "100" keeps its zeros.
    if (text.find('.') == std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

size_t CountCharacters(const std::string& text) {
    size_t count = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are skipped, so a multi-byte
    // separator counts as one character.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

}  // namespace

std::string FormatMilliseconds(int64_t ms, bool secondsOnly, bool withMilliseconds, bool alwaysHours) {
    // Negative times keep their sign in front instead of on every field.
    const bool negative = ms < 0;
    // Negating in unsigned arithmetic gives the magnitude even for INT64_MIN, whose negation would
    // overflow as int64_t.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ms) : static_cast<uint64_t>(ms);
    const std::string sign = negative ? "-" : "";
    // secondsOnly ignores alwaysHours: 90500 ms gives "90.500" with milliseconds and "90" without.
    if (secondsOnly) {
        if (withMilliseconds)
            return sign + Printf("%" PRIu64 ".%03u", magnitude / 1000, static_cast<unsigned>(magnitude % 1000));
        return sign + Printf("%" PRIu64, magnitude / 1000);
    }
    const uint64_t s = magnitude / 1000;
    const uint64_t h = s / 3600;
    const auto m = static_cast<unsigned>((s % 3600) / 60);
    const auto sec = static_cast<unsigned>(s % 60);
    const auto milli = static_cast<unsigned>(magnitude % 1000);
    // Example: 3725042 ms gives s 3725, h 1, m 2, sec 5, milli 42, so "1:02:05.042"; 125042 ms has
    // no hours and gives "2:05.042". Hours are not wrapped at 24.
    if (alwaysHours || h > 0) {
        if (withMilliseconds)
            return sign + Printf("%" PRIu64 ":%02u:%02u.%03u", h, m, sec, milli);
        return sign + Printf("%" PRIu64 ":%02u:%02u", h, m, sec);
    }
    if (withMilliseconds)
        return sign + Printf("%u:%02u.%03u", m, sec, milli);
    return sign + Printf("%u:%02u", m, sec);
}

std::string FormatMicroseconds(int64_t us, bool secondsOnly, bool withMilliseconds, bool alwaysHours) {
    // Integer division truncates toward zero, so -1500 us becomes -1 ms and shows as "-0:00".
    return FormatMilliseconds(us / 1000, secondsOnly, withMilliseconds, alwaysHours);
}

std::string FormatPairOrAuto(int32_t a, int32_t b, const char* format, bool autoAllowed) {
    // A zero means "Auto" only when allowed; otherwise both numbers, zeros included, go through
    // the format.
    if ((a != 0 && b != 0) || !autoAllowed)
        return FormatInts(format, a, b);
    return "Auto";
}

std::string FormatRatio(int32_t a, int32_t b, const char* format) {
    if (a <= 0 || b <= 0)
        return {};
    // Example: 30000 / 1001 with "%.3f" gives "29.970", trimmed to "29.97".
    return TrimFraction(FormatDouble(format, static_cast<double>(a) / b));
}

std::string FormatFrameRate(int32_t num, int32_t den, const char* format, bool withUnit, bool autoAllowed) {
    if (num != 0 && den != 0) {
        std::string text = FormatRatio(num, den, format);
        if (!text.empty() && withUnit)
            text += " fps";
        return text;
    }
    return autoAllowed ? "Auto" : "";
}

std::string FormatChannels(int32_t channels, bool autoAllowed) {
    switch (channels) {
    case 0: return autoAllowed ? "Auto" : "";
    case 1: return "Mono";
    case 2: return "Stereo";
    case 6: return "5.1";
    default: return {};
    }
}

std::string FormatBitRate(int32_t bitsPerSecond, const char* format, bool withUnit, bool autoAllowed) {
    if (bitsPerSecond > 0) {
        // Shown in kilobits: 128000 with "%.3f" gives "128.000", trimmed to "128".
        std::string text = TrimFraction(FormatDouble(format, bitsPerSecond * 0.001));
        if (!text.empty() && withUnit)
            text += " kbps";
        return text;
    }
    // Negative rates give an empty text even when auto is allowed.
    if (bitsPerSecond == 0 && autoAllowed)
        return "Auto";
    return {};
}

std::string FormatSampleRate(int32_t hz, const char* format, bool withUnit, bool autoAllowed) {
    if (hz > 0) {
        // The 0 only fills a second slot that a two-conversion format would read; "%d" uses hz
        // alone.
        std::string text = FormatInts(format, hz, 0);
        if (!text.empty() && withUnit)
            text += " Hz";
        return text;
    }
    if (hz == 0 && autoAllowed)
        return "Auto";
    return {};
}

std::string FormatTwo(int32_t a, int32_t b, const char* format) { return FormatInts(format, a, b); }

NumberFormat NumberFormatFromEnvironment() {
    NumberFormat result;
    // The empty name takes the numeric locale from the environment; the object created here is
    // freed before the final return.
    const locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        return result;
    const char* separator = nl_langinfo_l(THOUSEP, locale);
    // A separator that is empty or not valid UTF-8 is ignored, keeping ",".
    if (separator && *separator && IsValidUtf8(separator))
        result.thousandsSeparator = separator;
    const char* grouping = nl_langinfo_l(GROUPING, locale);
    // A first entry of 0 or CHAR_MAX means no grouping is given, and the defaults of 3 and 3 stay.
    if (grouping && grouping[0] > 0 && grouping[0] != CHAR_MAX) {
        result.firstGroup = grouping[0];
        // A second entry gives the groups beyond the first; none or 0 repeats the
        // first; CHAR_MAX ends grouping.
        if (grouping[1] == CHAR_MAX)
            result.nextGroup = 0;
        else if (grouping[1] > 0)
            result.nextGroup = grouping[1];
        else
            result.nextGroup = result.firstGroup;
    }
    freelocale(locale);
    return result;
}

std::string FormatGroupedNumber(int64_t value) {
    return FormatGroupedNumber(value, NumberFormatFromEnvironment());
}

std::string FormatGroupedNumber(int64_t value, const NumberFormat& numberFormat) {
    // std::to_string writes the '-' itself, so INT64_MIN needs no negation; the digits are taken
    // after the sign.
    const std::string plain = std::to_string(value);
    const bool negative = value < 0;
    const std::string digits = negative ? plain.substr(1) : plain;

    // Cut the digits into groups from the right.
    std::vector<std::string> groups;
    size_t end = digits.size();
    int size = numberFormat.firstGroup;
    // Example with firstGroup 3 and nextGroup 2: 1234567 gives groups "567", "34", "12", written
    // as 12,34,567; a size of 0 puts all remaining digits into one group.
    while (end > 0) {
        if (size <= 0 || static_cast<size_t>(size) >= end) {
            groups.push_back(digits.substr(0, end));
            break;
        }
        groups.push_back(digits.substr(end - static_cast<size_t>(size), static_cast<size_t>(size)));
        end -= static_cast<size_t>(size);
        size = numberFormat.nextGroup;
    }
    std::string text = negative ? "-" : "";
    // Groups were collected right to left, so they are joined in reverse order.
    for (size_t i = groups.size(); i-- > 0;) {
        text += groups[i];
        if (i > 0)
            text += numberFormat.thousandsSeparator;
    }
    // A text longer than 47 code points, possible with a long separator, falls back to the plain
    // digits.
    if (CountCharacters(text) > 47)
        return plain;
    return text;
}

std::string FormatKilobytes(int64_t bytes) {
    // 1 to 1023 bytes round up to 1 KB; larger sizes are truncated, so 2047 bytes gives 1 KB, and
    // 0 or -500 bytes gives 0 KB.
    const int64_t kilobytes = bytes > 0 && bytes < 1024 ? 1 : bytes / 1024;
    return FormatGroupedNumber(kilobytes) + " KB";
}

}  // namespace tools
