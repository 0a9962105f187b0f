// Corvina, the converter.
#include "common/app/gui_program.h"
#include "converter/app/converter_app.h"
#include "converter/app/converter_paths.h"
#include "converter/app/desktop_registration.h"
#include "converter/mainwindow/main_window_app.h"

int main(int argc, char** argv) {
    // The command line is the converter's own: Qt gets none of it.
    app::GuiProgram program(argc, argv, converter::kAppName, QStringLiteral("org.vantrel.Corvina"));
    converter::RegisterCorvinaOnDesktop();

    converter::ConverterApp corvina(converter::MainWindowHooks());
    return corvina.Run(program.Args());
}
