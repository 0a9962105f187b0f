#include "media_source.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace quenby {

namespace {

const char* const kAllowedSchemes[] = {"http", "https", "ftp", "rtsp", "rtmp", "mms", "file"};

}  // namespace

bool IsPlayableSource(const std::string& media) {
    const size_t colon = media.find("://");
    if (colon == std::string::npos)
        return !media.empty();
    std::string scheme = media.substr(0, colon);
    if (scheme.empty() || !std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '+' || c == '-' || c == '.';
        }))
        return true;  // "://" inside a file name, not a scheme
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(std::begin(kAllowedSchemes), std::end(kAllowedSchemes), scheme) != std::end(kAllowedSchemes);
}

}  // namespace quenby
