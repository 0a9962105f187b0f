/*
 * Reads a preset file for one stream kind. Each line is trimmed, blank and # lines are skipped,
 * and the rest is split at the first '='. The key for this kind's codec sets codec, the other
 * kind's codec key is ignored, and every other pair is appended to options in order. Lines without
 * a key only add a warning with their line number.
 */
#include "preset_file.h"

#include <fstream>

namespace tulmek {
namespace {

// A string of only whitespace gives an empty result.
std::string Trim(const std::string& s) {
    const char* space = " \t\r\n";
    size_t b = s.find_first_not_of(space);
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(space);
    return s.substr(b, e - b + 1);
}

}  // namespace

bool ReadPresetFile(const std::string& path, AVMediaType type, PresetFile* preset, std::string* error) {
    *preset = PresetFile{};
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the preset file '" + path + "'";
        return false;
    }
    const std::string codecKey = type == AVMEDIA_TYPE_VIDEO ? "vcodec" : "acodec";
    const std::string otherKey = type == AVMEDIA_TYPE_VIDEO ? "acodec" : "vcodec";
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? std::string() : Trim(line.substr(0, eq));
        // Both a line without '=' and a line such as "=x" have an empty key.
        if (key.empty()) {
            preset->warnings.push_back("preset file '" + path + "' line " + std::to_string(number) +
                                       " is not key=value; ignored");
            continue;
        }
        // Only the first '=' splits, so "opts=a=b" gives the value "a=b"; the value may be empty.
        std::string value = Trim(line.substr(eq + 1));
        // A later codec line replaces an earlier one.
        if (key == codecKey)
            preset->codec = value;
        else if (key != otherKey)
            preset->options.emplace_back(key, value);
    }
    return true;
}

}  // namespace tulmek
