// The converter's command line: source paths, "/s", "/o <folder>", "/?" and "/h".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace converter {

struct ConverterCommandLine {
    int32_t usageRequested = 0;
    std::vector<std::string> sourcePaths;  // files, folders or playlists, in order
    std::string outputFolder;
    int32_t scanSubfolders = 0;

    // `args` as the process got them, the program name first. An argument that
    // starts with "-" or "/" is an option named by the rest (case-sensitive):
    // "?" and "h" ask for the usage text, "o" takes the next argument as output
    // folder (ignored as the last argument), "s" scans subfolders; any other
    // option is ignored. Every other argument is a source path.
    //
    // Absolute paths start with "/" here, so a "/" argument is an option only
    // when it is one of the four names, or a single word that names nothing on
    // disk; "/home/u/a.mp4" and "/tmp" are paths.
    void Parse(const std::vector<std::string>& args);
};

}  // namespace converter
