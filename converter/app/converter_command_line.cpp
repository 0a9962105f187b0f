/*
 * Fills ConverterCommandLine from the argument vector. Whether an argument is an option is left to
 * IsOptionArgument and its list of four names.
 */
#include "converter_command_line.h"

#include "common/app/command_line_args.h"

namespace converter {

namespace {

bool IsOption(const std::string& arg) { return app::IsOptionArgument(arg, {"?", "h", "o", "s"}); }

}  // namespace

void ConverterCommandLine::Parse(const std::vector<std::string>& args) {
    // With only the program name, or nothing at all, every field keeps its default.
    if (args.size() < 2)
        return;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsOption(arg)) {
            const std::string name = arg.substr(1);
            if (name == "?" || name == "h") {
                usageRequested = 1;
            } else if (name == "o") {
                // {prog, /o} leaves outputFolder empty; {prog, /o, out} sets it to "out" and skips
                // "out" as a source.
                if (i + 1 < args.size())
                    outputFolder = args[++i];
            } else if (name == "s") {
                scanSubfolders = 1;
            }
            continue;
        }
        sourcePaths.push_back(arg);
    }
}

}  // namespace converter
