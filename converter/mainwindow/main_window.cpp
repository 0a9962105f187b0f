/*
 * Builds and runs the converter's main dialog. The constructor creates the command actions from
 * the shared command table, then the child controls, toolbars and popup menus, registers the
 * children that carry a control number, restores the saved state and lays the window out. A nested
 * host class gives the conversion worker the window's rows, settings and callbacks, forwarding
 * each call to the file list model or to optional services that may be unset. Layout goes through
 * ComputeMainLayout, whose rectangles are applied by control number, and painting draws the top
 * and bottom gradient bands that the layout sized.
 */
#include "converter/mainwindow/main_window.h"

#include "common/widgets/control_id.h"
#include "common/widgets/tab_columns_combo.h"
#include "converter/filelist/file_list_lock.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "converter/filelist/list_status.h"
#include "converter/mainwindow/about_box.h"
#include "converter/mainwindow/adding_bar.h"
#include "converter/mainwindow/app_links.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_layout.h"
#include "converter/mainwindow/output_folder_combo.h"
#include "converter/mainwindow/rename_output.h"
#include "converter/mainwindow/source_loader.h"
#include "converter/worker/convert_item.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>


namespace converter {

namespace {

// Used both for the window palette and as the base fill in paintEvent.
constexpr QRgb kPanelColour = qRgb(252, 252, 252);
constexpr QRgb kPanelLineColour = qRgb(244, 244, 244);

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

QIcon StandardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

}  // namespace

// The window as the conversion worker sees it. Every call arrives on the
// user-interface thread.
class MainWindow::HostImpl final : public ConvertHost {
public:
    // Holds a reference only; the window owns this object through host_, so it never outlives the
    // window.
    explicit HostImpl(MainWindow& window) : w_(window) {}

    int RowCount() override { return w_.Rows()->Count(); }
    ConvertItem* ItemAt(int row) override { return w_.Rows()->Item(row); }
    bool SaveToInputFolders() override { return w_.state_.saveToInputFolders; }
    std::string OutputFolder() override { return w_.state_.outputFolder; }
    std::shared_ptr<catalog::FormatPreset> SelectedPreset() override {
        // With no preset callback set, the worker gets a null preset.
        return w_.selectedPreset_ ? w_.selectedPreset_() : nullptr;
    }
    // An unset service means no leave-out flags, 0.
    uint32_t LeaveOutFlags() override { return w_.services_.leaveOutFlags ? w_.services_.leaveOutFlags() : 0; }
    void SetRowStatus(int row, int32_t status) override { w_.Rows()->SetRowStatus(row, status); }
    void SetProgressTotal(int64_t total) override { w_.Rows()->SetProgressTotal(total); }
    void SetProgressDone(int64_t done) override { w_.Rows()->SetProgressDone(done); }
    void SetRowProgressTotal(int row, int64_t total) override { w_.Rows()->SetRowProgressTotal(row, total); }
    void SetRowProgressDone(int row, int64_t done) override { w_.Rows()->SetRowProgressDone(row, done); }
    void TrackWorkerRows(const std::vector<std::atomic<int>*>& rows, std::atomic<int>* lastStarted) override {
        w_.Rows()->TrackWorkerRows(rows, lastStarted);
    }
    void ShowWorkerProgress(int worker, int row, int percent) override { w_.ShowWorkerProgress(worker, row, percent); }
    void SetStatusText(int row, const std::string& text, int64_t done) override {
        w_.Rows()->SetStatusText(row, ToQ(text), done);
    }
    void ShowBatchProgress(int row, int percent) override { w_.ShowBatchProgress(row, percent); }
    void SetBusy(bool busy) override { w_.Rows()->SetBusy(busy); }
    void SetCellText(int row, int column, const std::string& text) override {
        // Only columns from kColumnOutput through kColumnSize can be written by the worker; other
        // columns are silently ignored.
        if (column >= filelist::kColumnOutput && column <= filelist::kColumnSize)
            w_.Rows()->SetCellText(row, column, ToQ(text));
    }
    int32_t StoredOverwritePolicy() override {
        return w_.services_.overwritePolicy ? w_.services_.overwritePolicy() : 0;
    }
    void SetStoredOverwritePolicy(int32_t policy) override {
        if (w_.services_.setOverwritePolicy) w_.services_.setOverwritePolicy(policy);
    }
    ConflictAnswer AskOverwrite(const std::string& existingPath, std::string& name) override {
        // The plain overwrite question always allows overwriting.
        return AskAboutExistingOutput(existingPath, name, true);
    }
    ConflictAnswer AskAboutExistingOutput(const std::string& existingPath, std::string& name,
                                          bool overwriteAllowed) override {
        // Without an answering service, every conflict is answered Cancel.
        if (!w_.services_.askOverwrite) return ConflictAnswer::Cancel;
        return w_.services_.askOverwrite(&w_, existingPath, name, overwriteAllowed);
    }
    int64_t CallbackWindow() override { return w_.services_.callbackWindow; }
    // The row index is ignored; the item alone identifies the converted file.
    void ConvertItemDone(int, ConvertItem* item) override { w_.FileConverted(item); }
    void ConvertDone() override { w_.OnBatchFinished(); }

private:
    MainWindow& w_;
};

MainWindow::MainWindow(MainWindowServices services, MainWindowState state, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), state_(std::move(state)), host_(std::make_unique<HostImpl>(*this)) {
    // Lets Control() answer the dialog number with the window itself.
    widgets::SetControlId(this, kMainDialogId);
    setWindowTitle(QString::fromUtf8(kAppName));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setAcceptDrops(true);
    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor(kPanelColour));
    setPalette(panel);

    // 1-2. Commands, toolbars, the file list, menus and accelerators.
    CreateCommands();
    // Must come before Rows() is used below, since Rows() reads the model of the list created
    // here.
    CreateControls();
    CreateLoader();
    if (services_.currentRow) Rows()->UseCurrentRowOf(services_.currentRow);
    // Needs the actions from CreateCommands, because toolbars add existing actions by number.
    CreateToolbars();
    // Runs after CreateToolbars because it attaches popups to the options toolbar's buttons.
    CreateMenus();
    // Runs after every child is created, so toolbars, buttons and the list are all found by
    // number.
    RegisterControls();

    // 3. Nothing of iTunes shows without it.
    autoAddToITunes_->setVisible(services_.iTunesInstalled);
    // Command can be null for an unknown number, hence the check.
    if (QAction* itunes = Command(kCmdAddToITunes)) itunes->setVisible(services_.iTunesInstalled);

    // 5. The output folder.
    InitOutputFolder();

    // 7. Idle, with the two check boxes applied as if just clicked.
    saveToInput_->setChecked(state_.saveToInputFolders);
    autoClose_->setChecked(state_.autoClose);
    alwaysOnTop_->setChecked(state_.alwaysOnTop);
    autoAddToITunes_->setChecked(state_.autoAddToITunes);
    EnterState(BatchState::Idle);
    OnSaveToInputClicked();
    // Applied only when set, since the flags given in setWindowFlags do not include it.
    if (state_.alwaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // 8. Two thirds of the screen, centred.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Example: a 1920 by 1080 available area gives 1280 by 720, centred at the area's centre.
        resize(available.width() * 2 / 3, available.height() * 2 / 3);
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    ApplyLayout();

    // 9. The list's columns.
    list_->SetupColumns(services_.thumbnailSize, list_->viewport()->width() > 0 ? list_->viewport()->width()
                                                                                : width());
    // Done last so the first enabling reflects the restored state and the filled list.
    UpdateCommandStates();
}

MainWindow::~MainWindow() {
    destroying_ = true;
    // Reset before the worker so that nothing the loader reports to is gone first.
    loader_.reset();  // its workers end before anything they report to goes
    // The worker is asked to stop before it is destroyed.
    if (worker_) worker_->Stop();
    worker_.reset();
    retired_.reset();
}

// Valid only after CreateControls has made list_.
filelist::FileListModel* MainWindow::Rows() const { return list_->Model(); }

ConvertHost& MainWindow::ConversionHost() { return *host_; }

QWidget* MainWindow::Control(int id) const {
    // The dialog's own number maps to the window itself, not to a child.
    if (id == kMainDialogId) return const_cast<MainWindow*>(this);
    const auto it = controls_.find(id);
    // Unknown numbers give nullptr, which ApplyLayout skips.
    return it == controls_.end() ? nullptr : it->second;
}

void MainWindow::RegisterControls() {
    // The window's own controls only: a dialog it runs may reuse numbers.
    for (QWidget* child : findChildren<QWidget*>()) {
        // Number 0 means no number. The first widget found with a number keeps it, so a later
        // child with the same number never replaces it.
        if (const int id = widgets::ControlIdOf(child); id != 0 && !controls_.contains(id)) controls_[id] = child;
    }
}

QAction* MainWindow::Command(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainWindow::Popup(int index) const {
    // Out-of-range indices give nullptr instead of failing.
    return index >= 0 && index < static_cast<int>(popups_.size()) ? popups_[index] : nullptr;
}

// --- Construction ------------------------------------------------------------

void MainWindow::CreateCommands() {
    // Only these commands get icons; the others show text alone.
    const std::map<int, QStyle::StandardPixmap> icons = {
        {kCmdAddFiles, QStyle::SP_FileIcon},          {kCmdAddFolder, QStyle::SP_DirIcon},
        {kCmdRemove, QStyle::SP_DialogDiscardButton}, {kCmdRemoveAll, QStyle::SP_TrashIcon},
        {kCmdPlay, QStyle::SP_MediaPlay},             {kCmdAddToITunes, QStyle::SP_ArrowUp},
        {kCmdOptions, QStyle::SP_FileDialogDetailedView}, {kCmdHelp, QStyle::SP_DialogHelpButton},
    };
    for (const CommandRow& row : CommandTable()) {
        // Start, Stop and Settings are push buttons created in CreateControls that call
        // ExecuteCommand themselves, so they get no action, and Command returns nullptr for them.
        if (row.id == kIdStart || row.id == kIdStop || row.id == kIdFormatSettings) continue;
        // Falls back to the toolbar text: Options and Help have only toolbar text, so that becomes
        // their action text. Select All has neither, so its action text is empty.
        const std::string_view text = !row.menuText.empty() ? row.menuText : row.toolbarText;
        auto* action = new QAction(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), this);
        widgets::SetCommandId(action, row.id);
        if (!row.tooltip.empty())
            action->setToolTip(QString::fromUtf8(row.tooltip.data(), static_cast<qsizetype>(row.tooltip.size())));
        if (const auto icon = icons.find(row.id); icon != icons.end()) action->setIcon(StandardIcon(icon->second));
        action->setCheckable(row.checkable);
        const int id = row.id;
        // The id is captured by value, so each action runs its own command.
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        actions_[id] = action;
        addAction(action);  // accelerators work anywhere in the window
    }
    // Accelerator table 128.
    std::map<int, QList<QKeySequence>> keys;
    // Grouped first because setShortcuts replaces the whole list: Add Files ends up with both
    // Ctrl+N and Ins.
    for (const AcceleratorSpec& accel : Accelerators())
        keys[accel.command].append(QKeySequence(QString::fromUtf8(accel.keys.data(), static_cast<qsizetype>(accel.keys.size()))));
    for (const auto& [id, sequences] : keys) {
        // Keys for a number without an action are dropped.
        if (QAction* action = Command(id)) {
            action->setShortcuts(sequences);
            // Keys work while any widget of this window has focus, not only the toolbar.
            action->setShortcutContext(Qt::WindowShortcut);
        }
    }
}

void MainWindow::CreateControls() {
    list_ = new filelist::FileListView(this);
    // Every list command except Stop goes through the same dispatcher as the menus.
    connect(list_, &filelist::FileListView::command, this, [this](int id) {
        if (id == filelist::kCommandStop)
            OnStop();  // the list waits for the batch to let go of a row
        else
            ExecuteCommand(id);
    });
    connect(list_, &filelist::FileListView::contextMenuWanted, this, &MainWindow::OnListContextMenu);
    connect(list_, &filelist::FileListView::doubleClickedList, this, &MainWindow::OnListDoubleClicked);
    connect(list_, &filelist::FileListView::linkClicked, this, [this](int row, int column) {
        if (linkHandler_) linkHandler_(row, column);
    });
    connect(Rows(), &filelist::FileListModel::outputNameEdited, this, &MainWindow::OnOutputNameEdited);
    // Each model or selection change only schedules a refresh of the command states, so bursts of
    // changes can share one update.
    connect(Rows(), &QAbstractItemModel::rowsInserted, this, [this] { ScheduleCommandUpdate(); });
    connect(Rows(), &QAbstractItemModel::rowsRemoved, this, [this] { ScheduleCommandUpdate(); });
    connect(Rows(), &QAbstractItemModel::rowsMoved, this, [this] { ScheduleCommandUpdate(); });
    connect(Rows(), &QAbstractItemModel::modelReset, this, [this] { ScheduleCommandUpdate(); });
    connect(Rows(), &QAbstractItemModel::dataChanged, this, [this] { ScheduleCommandUpdate(); });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ScheduleCommandUpdate(); });

    QFont bold = font();
    bold.setBold(true);
    // Builds a bold label tagged with its control number, so layout and Control() can find it.
    auto label = [&](int id, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        widgets::SetControlId(l, id);
        l->setFont(bold);
        return l;
    };
    auto button = [&](int id, const char* text, const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        widgets::SetControlId(b, id);
        b->setAutoDefault(false);
        if (tip) b->setToolTip(QString::fromUtf8(tip));
        // Every button, including Close with number 2, is dispatched by its number through
        // ExecuteCommand.
        connect(b, &QPushButton::clicked, this, [this, id] { ExecuteCommand(id); });
        return b;
    };
    auto check = [&](int id, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        widgets::SetControlId(c, id);
        // clicked fires only on user clicks, not on setChecked, which keeps the constructor's
        // restore from running the handlers.
        connect(c, &QCheckBox::clicked, this, [this, id] { ExecuteCommand(id); });
        return c;
    };

    formatLabel_ = label(kIdFormatLabel, "Convert to Format:");
    formatList_ = new widgets::TabColumnsComboBox(18, this);
    widgets::SetControlId(formatList_, kIdFormatList);
    presetList_ = new widgets::TabColumnsComboBox(0, this);
    widgets::SetControlId(presetList_, kIdPresetList);
    formatSettings_ = button(kIdFormatSettings, "Settings...", "Format settings");
    folderLabel_ = label(kIdFolderLabel, "Save to Folder:");
    outputFolder_ = new OutputFolderCombo(this);
    connect(outputFolder_, &QComboBox::editTextChanged, this, [this] { ScheduleCommandUpdate(); });
    browse_ = button(kIdBrowseFolder, "...", "Select output folder");
    open_ = button(kIdOpenFolder, "Open", "Show output folder");
    saveToInput_ = check(kIdSaveToInputFolders, "Save to input folders");
    autoAddToITunes_ = check(kIdAutoAddToITunes, "Auto add converted videos/audios to iTunes");
    autoClose_ = check(kIdAutoClose, "Auto close this window when done");
    alwaysOnTop_ = check(kIdAlwaysOnTop, "Keep this window on top");
    start_ = button(kIdStart, "Start", "Start converting");
    start_->setFont(bold);
    // Start is the default button, so Enter starts a conversion.
    start_->setDefault(true);
    stop_ = button(kIdStop, "Stop", "Stop converting");
    stop_->setFont(bold);
    // Hidden from the start, because Stop shares Start's rectangle.
    stop_->hide();
    close_ = button(kIdClose, "Close", "Stop converting and exit the program");
}

void MainWindow::CreateToolbars() {
    fileToolbar_ = new QToolBar(this);
    widgets::SetControlId(fileToolbar_, kIdFileToolbar);
    fileToolbar_->setIconSize(QSize(20, 20));
    fileToolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (int id : FileToolbarButtons()) {
        QAction* action = Command(id);
        fileToolbar_->addAction(action);
        // Remove All has no toolbar text, so its button shows only its icon.
        if (id == kCmdRemoveAll) {
            if (auto* b = qobject_cast<QToolButton*>(fileToolbar_->widgetForAction(action)))
                b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    optionsToolbar_ = new QToolBar(this);
    widgets::SetControlId(optionsToolbar_, kIdOptionsToolbar);
    optionsToolbar_->setIconSize(QSize(16, 16));
    optionsToolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Options and Help become drop-downs in CreateMenus.
    for (int id : OptionsToolbarButtons()) optionsToolbar_->addAction(Command(id));
}

void MainWindow::CreateMenus() {
    for (const PopupRow& row : MainMenu()) {
        auto* menu = new QMenu(QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())), this);
        for (int id : row.items) {
            if (id == 0) {
                menu->addSeparator();
                continue;
            }
            // The iTunes commands are left out of every popup when iTunes is not installed.
            if (!services_.iTunesInstalled && (id == kCmdAddToITunes || id == kCmdAddAllToITunes)) continue;
            menu->addAction(Command(id));
        }
        // Command states are refreshed just before any popup opens, so its items show the current
        // enabling.
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateCommandStates);
        popups_.push_back(menu);
    }
    // The two drop-downs of the options toolbar show popups 0 and 1 below themselves.
    for (auto [id, popup] : {std::pair{kCmdOptions, kPopupOptions}, std::pair{kCmdHelp, kPopupHelp}}) {
        if (auto* b = qobject_cast<QToolButton*>(optionsToolbar_->widgetForAction(Command(id)))) {
            b->setMenu(Popup(popup));
            b->setPopupMode(QToolButton::InstantPopup);
        }
    }
}

void MainWindow::InitOutputFolder() {
    outputFolder_->BindRecentFolders(services_.recentFolders, services_.clearRecentFolders);
    // Priority: the stored folder first; then, if there are no recent folders, the default folder
    // from the service; otherwise the first recent folder.
    if (!state_.outputFolder.empty()) {
        outputFolder_->SetFolder(ToQ(state_.outputFolder));
    } else if (outputFolder_->count() == 0) {
        if (services_.defaultOutputFolder) outputFolder_->setEditText(ToQ(services_.defaultOutputFolder()));
    } else {
        outputFolder_->setCurrentIndex(0);
    }
    // The state is synced to whatever text the combo ended up with, in every branch.
    state_.outputFolder = outputFolder_->currentText().toStdString();
}

// --- Layout and painting -----------------------------------------------------

void MainWindow::ApplyLayout() {
    LayoutInput in;
    in.client = size();
    in.optionsToolbar = optionsToolbar_->sizeHint();
    in.fileToolbarHeight = fileToolbar_->sizeHint().height();
    in.onTop = alwaysOnTop_->sizeHint();
    in.autoClose = autoClose_->sizeHint();
    in.autoAddToITunes = autoAddToITunes_->sizeHint();
    in.saveToInput = saveToInput_->sizeHint();
    in.iTunesVisible = !autoAddToITunes_->isHidden();
    // Start gets the larger of Start's and Stop's sizes, at least 88 wide, so swapping the two
    // never changes the layout.
    const QSize startSize = start_->sizeHint().expandedTo(stop_->sizeHint()).expandedTo(QSize(88, 0));
    in.closeButton = close_->sizeHint().expandedTo(QSize(88, 0));
    in.startButton = startSize;
    const QSize settingsSize = formatSettings_->sizeHint().expandedTo(QSize(88, 0));
    in.settingsWidth = settingsSize.width();
    in.settingsHeight = settingsSize.height();
    in.comboHeight = outputFolder_->sizeHint().height();
    // Browse and Open share the Settings column. With settingsWidth 88, Browse is 28 wide at w -
    // 98 and Open is 56 wide at w - 66, leaving 4 pixels between them.
    in.browseButton = QSize(28, browse_->sizeHint().height());
    in.openButton = QSize(settingsSize.width() - 28 - 4, open_->sizeHint().height());
    in.folderLabel = folderLabel_->sizeHint();
    in.formatList = QSize(240, formatList_->sizeHint().height());
    // The preset list starts after the 240-wide format list and an 8-pixel gap: 10 + 240 + 8 =
    // 258.
    in.presetLeft = in.formatLeft + 240 + 8;
    in.presetHeight = presetList_->sizeHint().height();
    in.formatLabel = formatLabel_->sizeHint();
    LayoutResult result = ComputeMainLayout(in);
    bottomBand_ = result.bottomBand;
    // While files are being added, their progress takes the bottom of the list's place.
    if (const auto list = result.rects.find(kIdFileList); list != result.rects.end() && !addingBar_->isHidden()) {
        const int height = std::min(addingBar_->sizeHint().height(), list->second.height() / 2);
        list->second.setBottom(list->second.bottom() - height);
        addingBar_->setGeometry(QRect(list->second.left(), list->second.bottom() + 1, list->second.width(), height));
    }
    for (const auto& [id, rect] : result.rects) {
        // Rectangles for numbers with no registered control are skipped.
        if (QWidget* control = Control(id)) control->setGeometry(rect);
    }
    // Repaints the bands, whose heights depend on the new bottomBand_.
    update();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ApplyLayout();
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, QColor(kPanelColour));
    // The two bands are strips of a soft vertical gradient.
    auto band = [&](const QRect& area, const QColor& top, const QColor& bottom) {
        QLinearGradient gradient(0, area.top(), 0, area.bottom());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter.fillRect(area, gradient);
    };
    band(QRect(0, 0, client.width(), kTopBandHeight), QColor(255, 255, 255), QColor(234, 238, 244));
    // Uses bottomBand_ from the last ApplyLayout, so painting before a layout uses its initial
    // value.
    band(QRect(0, client.height() - bottomBand_, client.width(), bottomBand_), QColor(240, 242, 246),
         QColor(226, 230, 236));
    const QRect list = list_->geometry();
    // A one-pixel line just below the file list.
    painter.fillRect(QRect(0, list.bottom() + 1, client.width(), 1), QColor(kPanelLineColour));
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // Only the left button moves or resizes the window; other buttons keep the default handling.
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    QWindow* window = windowHandle();
    // Without a native window, neither a move nor a resize can be started.
    if (!window) return;
    const QPoint pos = event->position().toPoint();
    // The 12 by 12 bottom-right corner; a window of 800 by 600 gives (788, 588, 12, 12).
    const QRect grip(width() - kSizeGripSize, height() - kSizeGripSize, kSizeGripSize, kSizeGripSize);
    // A press in the corner resizes from the right and bottom edges, and a press anywhere else on
    // the background moves the window.
    if (grip.contains(pos))
        window->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
    else
        window->startSystemMove();
}


}  // namespace converter
