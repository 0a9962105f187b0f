// Tulmek's command line: the input is an argument vector, arguments separated by NUL.
#include "fuzz_support.h"
#include "options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = fuzzsupport::SplitAtNul(fuzzsupport::Bytes(data, size));
    tulmek::Options options;
    const tulmek::ParseResult result = tulmek::ParseCommandLine(args, &options);
    if (!result.ok) {
        FUZZ_CHECK(!result.error.empty());
    } else {
        FUZZ_CHECK(!options.inputs.empty() && !options.output.empty());
    }
    return 0;
}
