// Command-line text split by the Windows rules, and any argument vector quoted and
// split again: the arguments come back unchanged.
#include "fuzz_support.h"
#include "platform/command_line.h"

namespace {

std::string Join(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        if (!text.empty())
            text += ' ';
        text += platform::QuoteArgument(arg);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzzsupport::Bytes(data, size);
    const std::vector<std::string> split = platform::SplitCommandLine(bytes);
    FUZZ_CHECK(platform::SplitCommandLine(Join(split)) == split);

    const std::vector<std::string> args = fuzzsupport::SplitAtNul(bytes);
    FUZZ_CHECK(platform::SplitCommandLine(Join(args)) == args);
    return 0;
}
