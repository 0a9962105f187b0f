#include "converter_command_line.h"

#include <filesystem>

namespace converter {

namespace {

bool IsKnownOption(const std::string& name) { return name == "?" || name == "h" || name == "o" || name == "s"; }

bool IsOption(const std::string& arg) {
    if (arg.empty())
        return false;
    if (arg[0] == '-')
        return true;
    if (arg[0] != '/')
        return false;
    const std::string name = arg.substr(1);
    if (IsKnownOption(name))
        return true;
    if (name.find('/') != std::string::npos)
        return false;
    std::error_code ec;
    return name.empty() || !std::filesystem::exists(arg, ec);
}

}  // namespace

void ConverterCommandLine::Parse(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsOption(arg)) {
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
