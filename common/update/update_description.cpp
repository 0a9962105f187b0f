/*
 * Reads and checks update information. One helper reads a file as trimmed lines joined by CR LF.
 * Another tests that an address is http or https with a host. A third parses the XML answer into
 * an UpdateDescription.
 */
#include "common/update/update_description.h"

#include <curl/curl.h>
#include <tinyxml2.h>

#include <fstream>

namespace update {

// Each line loses its trailing white space and gains CR LF, the last line included, so the lines
// a-space-space, empty and b give a, CR LF, CR LF, b, CR LF. A file that cannot be opened gives an
// empty string.
std::string ReadTrimmedLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r' ||
                           line[end - 1] == '\n' || line[end - 1] == '\v' || line[end - 1] == '\f'))
            --end;
        text.append(line, 0, end);
        text += "\r\n";
    }
    return text;
}

bool IsWebAddress(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    // Unknown schemes are allowed to parse so that the check below decides, not libcurl's build.
    // Only http and https with a non-empty host pass.
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    if (ok) {
        char* scheme = nullptr;
        char* host = nullptr;
        ok = curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
             curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host &&
             (std::string(scheme) == "http" || std::string(scheme) == "https");
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return ok;
}

bool ParseUpdateDescription(const std::string& text, UpdateDescription& out) {
    // The output is cleared first, so no field of an earlier answer survives.
    out = UpdateDescription();
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* updates = document.FirstChildElement("Updates");
    const tinyxml2::XMLElement* application = updates ? updates->FirstChildElement("Application") : nullptr;
    if (!application) return false;
    if (const char* version = application->Attribute("Version")) out.version = version;
    out.level = application->IntAttribute("Level", 0);
    const tinyxml2::XMLElement* link = application->FirstChildElement("URL");
    // A missing or empty Version, or a missing URL element, rejects the answer. Level defaults to
    // 0.
    if (!link || out.version.empty()) return false;
    if (const char* address = link->GetText()) out.url = address;
    // Surrounding white space is layout of the document, not part of the address.
    const size_t begin = out.url.find_first_not_of(" \t\r\n");
    const size_t end = out.url.find_last_not_of(" \t\r\n");
    out.url = begin == std::string::npos ? std::string() : out.url.substr(begin, end - begin + 1);
    if (!IsWebAddress(out.url)) return false;
    if (const tinyxml2::XMLElement* what = application->FirstChildElement("Description")) {
        const std::string raw = what->GetText() ? what->GetText() : "";
        for (size_t i = 0; i < raw.size(); ++i) {
            // A backslash followed by n becomes one CR LF line break, and any other character is
            // copied as it is. The Description element is optional.
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
                out.description += "\r\n";
                ++i;
            } else {
                out.description += raw[i];
            }
        }
    }
    return true;
}

}  // namespace update
