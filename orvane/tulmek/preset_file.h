// ".preset" files: encoder options as key=value lines.
//
//   # comment
//   profile=baseline
//   vcodec=libx264      (vcodec / acodec name the encoder when the command line names none)
#pragma once

#include "libav_util.h"

#include <string>
#include <vector>

namespace tulmek {

struct PresetFile {
    std::string codec;    // from a vcodec= or acodec= line, matching the stream kind
    OptionList options;   // everything else, in file order
    std::vector<std::string> warnings;
};

// Reads the file for a video or an audio stream. False with *error set when it cannot be read.
bool ReadPresetFile(const std::string& path, AVMediaType type, PresetFile* preset, std::string* error);

}  // namespace tulmek
