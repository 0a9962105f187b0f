// Quenby's command line:
//   Quenby -displaywindow <id> -videodriver <name> -audiodriver <name> -threads <n>
//          <media path or URL> [-volume <0..100>] -effect <n>
//          [-callbackwindow <handle>] -context <n> [-hwdec 0|1] [-speed <50..200>]
// Options may come in any order; the one argument that is not an option's value
// is the media path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quenby {

struct Options {
    int64_t displayWindow = 0;      // X11 window id; 0: no picture
    std::string videoDriver;
    std::string audioDriver;
    int threads = 0;                // 0: the decoder's choice
    std::string media;
    int volume = 100;               // 0..100
    int effect = 0;                 // accepted, no effect
    int64_t callbackWindow = 0;     // 0: nobody to report to
    int64_t context = 0;
    bool hardwareDecoding = true;   // the graphics hardware when it offers a decoder
    int speed = 100;                // in hundredths, 50..200
};

struct ParseResult {
    bool ok = false;
    std::string error;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args, Options* options);

}  // namespace quenby
