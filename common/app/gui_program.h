// What both programs do first: catch the termination signals, keep the command
// line for themselves and start Qt with none of it, and name the application and
// its desktop entry.
#pragma once

#include <QApplication>

#include <string>
#include <vector>

namespace app {

class GuiProgram {
public:
    GuiProgram(int argc, char** argv, const QString& name, const QString& desktopFileName);
    GuiProgram(const GuiProgram&) = delete;
    GuiProgram& operator=(const GuiProgram&) = delete;

    // The program's own arguments, argv[0] first.
    const std::vector<std::string>& Args() const { return args_; }

private:
    std::vector<std::string> args_;
    int qtArgc_ = 1;
    char* qtArgv_[2];
    QApplication app_;
};

}  // namespace app
