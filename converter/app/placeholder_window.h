// A plain window that shows what the command line gave: the stand-in for the
// main window, and the default start-up hooks of the desktop program.
#pragma once

#include "converter/app/converter_app.h"

#include <QDialog>

namespace converter {

class PlaceholderWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlaceholderWindow(const ConverterCommandLine& commandLine, QWidget* parent = nullptr);
};

// Message boxes, the plain window run modally, and closing every window on
// SIGTERM/SIGINT. Needs a QApplication.
ConverterApp::Hooks DesktopHooks();

}  // namespace converter
