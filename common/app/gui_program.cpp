#include "common/app/gui_program.h"

#include "platform/termination_signals.h"

namespace app {

namespace {

// Runs before the QApplication member is made, so that an early SIGTERM still ends
// the program the orderly way once its window runs.
std::vector<std::string> CatchSignalsAndKeep(int argc, char** argv) {
    platform::CatchTerminationSignals();
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace

GuiProgram::GuiProgram(int argc, char** argv, const QString& name, const QString& desktopFileName)
    : args_(CatchSignalsAndKeep(argc, argv)), qtArgv_{argv[0], nullptr}, app_(qtArgc_, qtArgv_) {
    QApplication::setApplicationName(name);
    QGuiApplication::setDesktopFileName(desktopFileName);
}

}  // namespace app
