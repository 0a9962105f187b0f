/*
 * Binds the main window's play, copy and properties commands, its row links and its end-of-batch
 * steps to handlers. InstallActionCommands makes one shared ActionCommands that holds the window
 * and the injected services, and every handler lambda captures it. Each handler turns the selected
 * rows or all rows into items, then into existing sources or converted outputs, and passes them to
 * Play or Copy. Every service may be empty. Play then gets an empty player path, Copy does nothing
 * without chooseDestination, falls back to EnsureFolder without ensureFolder, and Shutdown does
 * nothing without powerOff.
 */
#include "converter/mainwindow/action_commands.h"

#include "common/desktop/power_off.h"
#include "converter/actions/converted_files.h"
#include "converter/actions/copy_dialogs.h"
#include "converter/app/converter_paths.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_window.h"
#include "converter/properties/conversion_sheet.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>

namespace converter {

namespace {

using Items = std::vector<const ConvertItem*>;

Items SelectedItems(const MainWindow& w) {
    Items items;
    for (int row : w.FileList()->SelectedRows()) items.push_back(w.Rows()->Item(row));
    return items;
}

Items AllItems(const MainWindow& w) {
    Items items;
    for (int row = 0; row < w.Rows()->Count(); ++row) items.push_back(w.Rows()->Item(row));
    return items;
}

// Returns "" when the dialog is cancelled or nothing is selected, and Copy treats that as no
// destination. Only the first selected path is used.
std::string ChooseDestinationFolder(QWidget* parent, const std::string& start) {
    QFileDialog dialog(parent, QStringLiteral("Select Destination Folder"), QString::fromStdString(start));
    dialog.setObjectName(QStringLiteral("destinationFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

// What the handlers share: the window and the services.
class ActionCommands {
public:
    ActionCommands(MainWindow& window, ActionServices services) : w_(window), s_(std::move(services)) {}

    void Play(const std::vector<std::string>& files) const {
        actions::PlayFiles(files, s_.playerPath ? s_.playerPath() : std::string(), s_.launcher);
    }

    // The input column plays the row's existing source and the output column plays its converted
    // outputs. Clicks in any other column do nothing.
    void PlayLink(int row, int column) const {
        const ConvertItem* item = w_.Rows()->Item(row);
        if (!item) return;
        if (column == filelist::kColumnInput) Play(actions::ExistingSources({item}));
        if (column == filelist::kColumnOutput) Play(actions::ConvertedOutputs({item}));
    }

    void Properties() const {
        // Only the first selected row counts. Without an item there is nothing to open.
        ConvertItem* item = w_.Rows()->Item(w_.FileList()->FirstSelectedRow());
        if (!item) return;
        // The format chosen now, with the settings' choices, is what the next conversion makes.
        ConvertHost& host = w_.ConversionHost();
        properties::CConversionSheet::Open(*item, &w_,
                                           properties::TargetTracksOf(host.SelectedPreset().get(), host.LeaveOutFlags()));
    }

    void Copy(const std::vector<std::string>& files) const {
        if (files.empty() || !s_.chooseDestination) return;
        // The folder dialog starts at the output-folder combo's text, or at "" when that control
        // is not a combo box.
        auto* folderCombo = qobject_cast<QComboBox*>(w_.Control(kIdOutputFolder));
        const std::string start = folderCombo ? folderCombo->currentText().toStdString() : std::string();
        const std::string destination = s_.chooseDestination(&w_, start);
        if (destination.empty()) return;
        // If the folder cannot be found or made, a warning is shown and nothing is copied.
        if (!(s_.ensureFolder ? s_.ensureFolder(destination) : EnsureFolder(destination))) {
            QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kAppName),
                            QStringLiteral("Cannot find or create folder:\n%1").arg(QString::fromStdString(destination)),
                            QMessageBox::Ok, &w_);
            box.exec();
            return;
        }
        // The copy results go straight to ShowCopyFailures, which reports any failures to the
        // user.
        actions::ShowCopyFailures(&w_, actions::CopyWithProgress(&w_, files, destination));
    }

    void Shutdown() const {
        // A refusal (policy, an inhibitor, no logind) is ignored.
        if (std::unique_ptr<desktop::PowerOff> power = s_.powerOff ? s_.powerOff() : nullptr) power->Request();
    }

    MainWindow& w_;
    ActionServices s_;
};

}  // namespace

ActionServices DesktopActionServices() {
    ActionServices s;
    s.playerPath = [] { return GetPlayerPath(); };
    s.launcher = actions::DesktopLauncher();
    s.chooseDestination = ChooseDestinationFolder;
    s.ensureFolder = [](const std::string& folder) { return EnsureFolder(folder); };
    s.powerOff = [] { return desktop::CreateSystemPowerOff(); };
    return s;
}

void InstallActionCommands(MainWindow& window, ActionServices services) {
    // Each lambda holds the same const instance, so it lives as long as any handler does. `w` is a
    // raw pointer, so the window must outlive the handlers it stores.
    auto commands = std::make_shared<const ActionCommands>(window, std::move(services));
    MainWindow* w = &window;
    window.SetCommandHandler(kCmdConversionProperties, [commands] { commands->Properties(); });
    window.SetCommandHandler(kCmdPlay, [commands, w] { commands->Play(actions::ConvertedOutputs(SelectedItems(*w))); });
    window.SetCommandHandler(kCmdPlayAll, [commands, w] { commands->Play(actions::ConvertedOutputs(AllItems(*w))); });
    window.SetCommandHandler(kCmdPlaySource,
                             [commands, w] { commands->Play(actions::ExistingSources(SelectedItems(*w))); });
    window.SetCommandHandler(kCmdCopyToFolder,
                             [commands, w] { commands->Copy(actions::ConvertedOutputs(SelectedItems(*w))); });
    window.SetCommandHandler(kCmdCopyAllToFolder,
                             [commands, w] { commands->Copy(actions::ConvertedOutputs(AllItems(*w))); });
    window.SetLinkHandler([commands](int row, int column) { commands->PlayLink(row, column); });
    // The first step plays every converted output. The second asks for power-off.
    window.SetAfterBatchActions({[commands, w] { commands->Play(actions::ConvertedOutputs(AllItems(*w))); },
                                 [commands] { commands->Shutdown(); }});
    // Refreshes the command states once every handler is in place.
    window.UpdateCommandStates();
}

}  // namespace converter
