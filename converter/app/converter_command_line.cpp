#include "converter_command_line.h"

namespace converter {

void ConverterCommandLine::Parse(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/')) {
            const std::string name = arg.substr(1);
            if (name == "?" || name == "h") {
                usageRequested = 1;
            } else if (name == "o") {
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
