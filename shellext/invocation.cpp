/*
 * Turns a registry value and a selection into a command line. LocateProgram finds the program file
 * through AppFolder, BuildParameterText quotes the paths into one string, and ProgramArguments
 * splits that string back into the arguments that follow the program.
 */
#include "shellext/invocation.h"

#include "platform/command_line.h"

#include <sys/stat.h>

namespace shellext {

std::optional<std::string> LocateProgram(const platform::Registry& registry, const std::string& programKey,
                                         const std::string& programFile) {
    const auto folder = registry.GetString(platform::RegRoot::CurrentUser, programKey, "AppFolder");
    if (!folder || folder->empty() || folder->size() > kMaxAppFolderBytes ||
        folder->find('\0') != std::string::npos)
        return std::nullopt;
    std::string path = *folder;
    // "/opt/app" gives "/opt/app/<programFile>", and a value that already ends in '/' gets no
    // second slash.
    if (path.back() != '/') path += '/';
    path += programFile;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return path;
}

std::string BuildParameterText(const std::vector<std::string>& paths, bool shift) {
    std::string text;
    for (const std::string& path : paths) {
        text += platform::QuoteArgument(path);
        text += ' ';
    }
    // Example: paths a and b with Shift give "\"a\" \"b\"  /s", because the blank after each path
    // is followed by " /s".
    if (shift) text += " /s";
    return text;
}

std::vector<std::string> ProgramArguments(const std::string& program, const std::string& parameterText) {
    // The program stays one element and is never split, so blanks in its path survive.
    std::vector<std::string> argv{program};
    for (std::string& arg : platform::SplitCommandLine(parameterText)) argv.push_back(std::move(arg));
    return argv;
}

}  // namespace shellext
