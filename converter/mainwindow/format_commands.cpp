/*
 * Wires two window commands to the catalogue's dialogs. The format settings command opens a dialog
 * seeded with the chooser's current format and preset positions, and copies the dialog's positions
 * back only when it is accepted. The formats manager command runs its dialog modally and then
 * refills the chooser whatever the dialog returns.
 */
#include "converter/mainwindow/format_commands.h"

#include "converter/formatdialogs/format_settings_dialog.h"
#include "converter/formatdialogs/presets_manager_dialog.h"
#include "converter/mainwindow/format_chooser.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_window.h"

namespace converter {

void BindFormatCommands(MainWindow& window, FormatChooser& chooser, catalog::FormatCatalog& catalog) {
    window.SetCommandHandler(kIdFormatSettings, [&window, &chooser, &catalog] {
        formatdialogs::FormatSettingsDialog dialog(catalog, chooser.FormatPosition(), chooser.PresetPosition(),
                                                   &window);
        if (dialog.exec() != QDialog::Accepted) return;
        chooser.SelectFormatPosition(dialog.FormatPosition());
        chooser.SelectPresetPosition(dialog.PresetPosition());
    });
    window.SetCommandHandler(kCmdFormatsManager, [&window, &chooser, &catalog] {
        formatdialogs::PresetsManagerDialog dialog(catalog, &window);
        dialog.exec();  // always OK
        chooser.Refill();
    });
}

}  // namespace converter
