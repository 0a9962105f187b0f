// The update description (update.xml): the newest version, where to get it and
// what is new.
//
//   <Updates>
//     <Application Version="3.0.1" Level="0">
//       <URL>https://.../download</URL>
//       <Description>First line\nSecond line</Description>
//     </Application>
//   </Updates>
#pragma once

#include <cstdint>
#include <string>

namespace update {

struct UpdateDescription {
    std::string version;
    int32_t level = 0;        // read, without effect
    std::string url;          // the download page
    std::string description;  // "\r\n" between lines
};

// The file's lines with trailing white space removed, each followed by "\r\n";
// "" when the file cannot be read.
std::string ReadTrimmedLines(const std::string& path);

// Reads the document. False when `Updates`, `Application` or `URL` is missing,
// `Version` is empty, or the URL is not an http or https address (the document
// comes from the network: nothing else is ever opened).
bool ParseUpdateDescription(const std::string& text, UpdateDescription& out);

// True for an absolute http:// or https:// address with a host.
bool IsWebAddress(const std::string& url);

}  // namespace update
