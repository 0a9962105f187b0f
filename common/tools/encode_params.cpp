/*
 * Resets, evens out picture sizes and joins extra options of an encoding run's parameters.
 */
#include "encode_params.h"

namespace tools {

void Reset(EncodeParams& params) { params = EncodeParams{}; }

// Example: 1919 becomes 1918, while 0 and negative sizes stay as they are.
int NormaliseSize(EncodeParams& params) {
    if (params.width > 0 && params.width % 2 != 0)
        --params.width;
    if (params.height > 0 && params.height % 2 != 0)
        --params.height;
    return 1;
}

void AppendExtraOptions(EncodeParams& params, const std::string& text) {
    if (text.empty())
        return;
    if (params.extraOptions.empty())
        params.extraOptions = text;
    else
        params.extraOptions += " " + text;
}

}  // namespace tools
