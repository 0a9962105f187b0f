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
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <filesystem>
#include <set>

namespace converter {

namespace {

// Commands whose actions come with later parts: disabled until a handler is set.
const std::set<int> kLaterCommands = {
    kIdFormatSettings, kCmdFormatsManager,  kCmdConversionProperties, kCmdCheckForUpdates,
    kCmdPlay,          kCmdPlayAll,         kCmdPlaySource,           kCmdCopyToFolder,
    kCmdCopyAllToFolder, kCmdAddToITunes,   kCmdAddAllToITunes,       kCmdAddFolder,
    kCmdAppSettings,
};

constexpr QRgb kPanelColour = qRgb(252, 252, 252);
constexpr QRgb kPanelLineColour = qRgb(244, 244, 244);

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

QIcon StandardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

}  // namespace

// The window as the conversion worker sees it. Every call arrives on the
// user-interface thread.
class MainWindow::HostImpl final : public ConvertHost {
public:
    explicit HostImpl(MainWindow& window) : w_(window) {}

    int RowCount() override { return w_.Rows()->Count(); }
    ConvertItem* ItemAt(int row) override { return w_.Rows()->Item(row); }
    bool SaveToInputFolders() override { return w_.state_.saveToInputFolders; }
    std::string OutputFolder() override { return w_.state_.outputFolder; }
    std::shared_ptr<catalog::FormatPreset> SelectedPreset() override {
        return w_.selectedPreset_ ? w_.selectedPreset_() : nullptr;
    }
    void SetRowStatus(int row, int32_t status) override { w_.Rows()->SetRowStatus(row, status); }
    void SetProgressTotal(int64_t total) override { w_.Rows()->SetProgressTotal(total); }
    void SetProgressDone(int64_t done) override { w_.Rows()->SetProgressDone(done); }
    void SetStatusText(int row, const std::string& text, int64_t done) override {
        w_.Rows()->SetStatusText(row, ToQ(text), done);
    }
    void ShowBatchProgress(int row, int percent) override { w_.ShowBatchProgress(row, percent); }
    void SetBusy(bool busy) override { w_.Rows()->SetBusy(busy); }
    void SetCellText(int row, int column, const std::string& text) override {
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
        return AskAboutExistingOutput(existingPath, name, true);
    }
    ConflictAnswer AskAboutExistingOutput(const std::string& existingPath, std::string& name,
                                          bool overwriteAllowed) override {
        if (!w_.services_.askOverwrite) return ConflictAnswer::Cancel;
        return w_.services_.askOverwrite(&w_, existingPath, name, overwriteAllowed);
    }
    int64_t CallbackWindow() override { return w_.services_.callbackWindow; }
    void ConvertItemDone(int, ConvertItem*) override {}
    void ConvertDone() override { w_.OnBatchFinished(); }

private:
    MainWindow& w_;
};

MainWindow::MainWindow(MainWindowServices services, MainWindowState state, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), state_(std::move(state)), host_(std::make_unique<HostImpl>(*this)) {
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
    CreateControls();
    CreateLoader();
    if (services_.currentRow) Rows()->UseCurrentRowOf(services_.currentRow);
    CreateToolbars();
    CreateMenus();
    RegisterControls();

    // 3. Nothing of iTunes shows without it.
    autoAddToITunes_->setVisible(services_.iTunesInstalled);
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
    if (state_.alwaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // 8. Two thirds of the screen, centred.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        resize(available.width() * 2 / 3, available.height() * 2 / 3);
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    ApplyLayout();

    // 9. The list's columns.
    list_->SetupColumns(services_.thumbnailSize, list_->viewport()->width() > 0 ? list_->viewport()->width()
                                                                                : width());
    UpdateCommandStates();
}

MainWindow::~MainWindow() {
    destroying_ = true;
    loader_.reset();  // its workers end before anything they report to goes
    if (worker_) worker_->Stop();
    worker_.reset();
    retired_.reset();
}

filelist::FileListModel* MainWindow::Rows() const { return list_->Model(); }

ConvertHost& MainWindow::ConversionHost() { return *host_; }

QWidget* MainWindow::Control(int id) const {
    if (id == kMainDialogId) return const_cast<MainWindow*>(this);
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void MainWindow::RegisterControls() {
    // The window's own controls only: a dialog it runs may reuse numbers.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (const int id = widgets::ControlIdOf(child); id != 0 && !controls_.contains(id)) controls_[id] = child;
    }
}

QAction* MainWindow::Command(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainWindow::Popup(int index) const {
    return index >= 0 && index < static_cast<int>(popups_.size()) ? popups_[index] : nullptr;
}

// --- Construction ------------------------------------------------------------

void MainWindow::CreateCommands() {
    const std::map<int, QStyle::StandardPixmap> icons = {
        {kCmdAddFiles, QStyle::SP_FileIcon},          {kCmdAddFolder, QStyle::SP_DirIcon},
        {kCmdRemove, QStyle::SP_DialogDiscardButton}, {kCmdRemoveAll, QStyle::SP_TrashIcon},
        {kCmdPlay, QStyle::SP_MediaPlay},             {kCmdAddToITunes, QStyle::SP_ArrowUp},
        {kCmdOptions, QStyle::SP_FileDialogDetailedView}, {kCmdHelp, QStyle::SP_DialogHelpButton},
    };
    for (const CommandRow& row : CommandTable()) {
        if (row.id == kIdStart || row.id == kIdStop || row.id == kIdFormatSettings) continue;
        const std::string_view text = !row.menuText.empty() ? row.menuText : row.toolbarText;
        auto* action = new QAction(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), this);
        widgets::SetCommandId(action, row.id);
        if (!row.tooltip.empty())
            action->setToolTip(QString::fromUtf8(row.tooltip.data(), static_cast<qsizetype>(row.tooltip.size())));
        if (const auto icon = icons.find(row.id); icon != icons.end()) action->setIcon(StandardIcon(icon->second));
        action->setCheckable(row.checkable);
        const int id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        actions_[id] = action;
        addAction(action);  // accelerators work anywhere in the window
    }
    // Accelerator table 128.
    std::map<int, QList<QKeySequence>> keys;
    for (const AcceleratorSpec& accel : Accelerators())
        keys[accel.command].append(QKeySequence(QString::fromUtf8(accel.keys.data(), static_cast<qsizetype>(accel.keys.size()))));
    for (const auto& [id, sequences] : keys) {
        if (QAction* action = Command(id)) {
            action->setShortcuts(sequences);
            action->setShortcutContext(Qt::WindowShortcut);
        }
    }
}

void MainWindow::CreateControls() {
    list_ = new filelist::FileListView(this);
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
    connect(Rows(), &QAbstractItemModel::rowsInserted, this, [this] { ScheduleCommandUpdate(); });
    connect(Rows(), &QAbstractItemModel::rowsRemoved, this, [this] { ScheduleCommandUpdate(); });
    connect(Rows(), &QAbstractItemModel::rowsMoved, this, [this] { ScheduleCommandUpdate(); });
    connect(Rows(), &QAbstractItemModel::modelReset, this, [this] { ScheduleCommandUpdate(); });
    connect(Rows(), &QAbstractItemModel::dataChanged, this, [this] { ScheduleCommandUpdate(); });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ScheduleCommandUpdate(); });

    QFont bold = font();
    bold.setBold(true);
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
        connect(b, &QPushButton::clicked, this, [this, id] { ExecuteCommand(id); });
        return b;
    };
    auto check = [&](int id, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        widgets::SetControlId(c, id);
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
    start_->setDefault(true);
    stop_ = button(kIdStop, "Stop", "Stop converting");
    stop_->setFont(bold);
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
        if (id == kCmdRemoveAll) {
            if (auto* b = qobject_cast<QToolButton*>(fileToolbar_->widgetForAction(action)))
                b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    optionsToolbar_ = new QToolBar(this);
    widgets::SetControlId(optionsToolbar_, kIdOptionsToolbar);
    optionsToolbar_->setIconSize(QSize(16, 16));
    optionsToolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
            if (!services_.iTunesInstalled && (id == kCmdAddToITunes || id == kCmdAddAllToITunes)) continue;
            menu->addAction(Command(id));
        }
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
    if (!state_.outputFolder.empty()) {
        outputFolder_->SetFolder(ToQ(state_.outputFolder));
    } else if (outputFolder_->count() == 0) {
        if (services_.defaultOutputFolder) outputFolder_->setEditText(ToQ(services_.defaultOutputFolder()));
    } else {
        outputFolder_->setCurrentIndex(0);
    }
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
    const QSize startSize = start_->sizeHint().expandedTo(stop_->sizeHint()).expandedTo(QSize(88, 0));
    in.closeButton = close_->sizeHint().expandedTo(QSize(88, 0));
    in.startButton = startSize;
    const QSize settingsSize = formatSettings_->sizeHint().expandedTo(QSize(88, 0));
    in.settingsWidth = settingsSize.width();
    in.settingsHeight = settingsSize.height();
    in.comboHeight = outputFolder_->sizeHint().height();
    in.browseButton = QSize(28, browse_->sizeHint().height());
    in.openButton = QSize(settingsSize.width() - 28 - 4, open_->sizeHint().height());
    in.folderLabel = folderLabel_->sizeHint();
    in.formatList = QSize(240, formatList_->sizeHint().height());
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
        if (QWidget* control = Control(id)) control->setGeometry(rect);
    }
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
    band(QRect(0, client.height() - bottomBand_, client.width(), bottomBand_), QColor(240, 242, 246),
         QColor(226, 230, 236));
    const QRect list = list_->geometry();
    painter.fillRect(QRect(0, list.bottom() + 1, client.width(), 1), QColor(kPanelLineColour));
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    QWindow* window = windowHandle();
    if (!window) return;
    const QPoint pos = event->position().toPoint();
    const QRect grip(width() - kSizeGripSize, height() - kSizeGripSize, kSizeGripSize, kSizeGripSize);
    if (grip.contains(pos))
        window->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
    else
        window->startSystemMove();
}

// --- Commands and their rules --------------------------------------------------

void MainWindow::SetFormatSource(std::function<bool()> formatSelected,
                                 std::function<std::shared_ptr<catalog::FormatPreset>()> selectedPreset) {
    formatSelected_ = std::move(formatSelected);
    selectedPreset_ = std::move(selectedPreset);
    UpdateCommandStates();
}

void MainWindow::SetCommandHandler(int id, std::function<void()> handler) {
    if (handler)
        handlers_[id] = std::move(handler);
    else
        handlers_.erase(id);
    ScheduleCommandUpdate();
}

bool MainWindow::CommandAvailable(int id) const {
    // The two toggles are offered once their after-batch step exists.
    if (id == kCmdAutoPlay) return static_cast<bool>(afterBatch_.playAll);
    if (id == kCmdAutoShutdown) return static_cast<bool>(afterBatch_.shutdown);
    return !kLaterCommands.contains(id) || handlers_.contains(id);
}

CommandContext MainWindow::CurrentContext() const {
    CommandContext c;
    c.state = batchState_;
    c.rowCount = Rows()->Count();
    const std::vector<int> selected = list_->SelectedRows();
    c.selectedCount = static_cast<int>(selected.size());
    c.firstSelectedSucceeded = !selected.empty() && Rows()->Item(selected.front())->status == kStatusSucceeded;
    for (int row = 0; row < c.rowCount && !c.someRowSucceeded; ++row)
        c.someRowSucceeded = Rows()->Item(row)->status == kStatusSucceeded;
    c.formatSelected = formatSelected_ ? formatSelected_() : formatList_->count() > 0;
    c.saveToInputFolders = saveToInput_->isChecked();
    c.outputTextEmpty = outputFolder_->currentText().isEmpty();
    return c;
}

void MainWindow::ScheduleCommandUpdate() {
    if (updatePending_) return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        updatePending_ = false;
        UpdateCommandStates();
    });
}

void MainWindow::UpdateCommandStates() {
    const CommandContext context = CurrentContext();
    for (const auto& [id, action] : actions_) {
        const CommandRow* row = FindCommand(id);
        action->setEnabled(row && CommandAvailable(id) && RuleHolds(row->rule, context));
    }
    if (QAction* a = Command(kCmdAutoPlay)) a->setChecked(state_.autoPlay);
    if (QAction* a = Command(kCmdAutoOpen)) a->setChecked(state_.autoOpen);
    if (QAction* a = Command(kCmdAutoShutdown)) a->setChecked(state_.autoShutdown);
    for (const ControlRule& rule : ControlRules()) {
        if (QWidget* control = Control(rule.id)) control->setEnabled(CommandAvailable(rule.id) && RuleHolds(rule.rule, context));
    }
    stop_->setEnabled(RuleHolds(EnableRule::Converting, context));
}

void MainWindow::ExecuteCommand(int id) {
    // A command runs only while its rule allows it, whatever asked for it.
    if (const CommandRow* row = FindCommand(id)) {
        if (!CommandAvailable(id) || !RuleHolds(row->rule, CurrentContext())) return;
    } else {
        for (const ControlRule& rule : ControlRules()) {
            if (rule.id == id && !RuleHolds(rule.rule, CurrentContext())) return;
        }
    }
    if (const auto handler = handlers_.find(id); handler != handlers_.end()) {
        handler->second();
        ScheduleCommandUpdate();
        return;
    }
    switch (id) {
    case kCmdAddFiles: OnAddFiles(); break;
    case kCmdRemove: OnRemove(); break;
    case kCmdRemoveAll: OnRemoveAll(); break;
    case kCmdRename: OnRename(); break;
    case kCmdSelectAll: list_->SelectAllRows(); break;
    case kCmdAutoPlay:
    case kCmdAutoOpen:
    case kCmdAutoShutdown: ToggleFlag(id); break;
    case kIdStart: OnStart(); break;
    case kIdStop: OnStop(); break;
    case kIdBrowseFolder: OnBrowseFolder(); break;
    case kIdOpenFolder: OnOpenFolder(); break;
    case kIdSaveToInputFolders: OnSaveToInputClicked(); break;
    case kIdAlwaysOnTop: OnAlwaysOnTopClicked(); break;
    case kIdAutoClose: state_.autoClose = autoClose_->isChecked(); break;
    case kIdAutoAddToITunes: state_.autoAddToITunes = autoAddToITunes_->isChecked(); break;
    case kIdClose: close(); break;
    case kCmdAbout: {
        AboutBox about(this);
        about.exec();
        break;
    }
    case kCmdNewWindow: QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); break;
    case kCmdHowToUse: QDesktopServices::openUrl(QUrl(QString::fromUtf8(kHelpPageUrl))); break;
    case kCmdWebSite: QDesktopServices::openUrl(QUrl(QString::fromUtf8(kWebSiteUrl))); break;
    case kCmdEmailUs: QDesktopServices::openUrl(QUrl(EmailUsLink())); break;
    default: break;
    }
    ScheduleCommandUpdate();
}

void MainWindow::ToggleFlag(int id) {
    bool& flag = id == kCmdAutoPlay ? state_.autoPlay : id == kCmdAutoOpen ? state_.autoOpen : state_.autoShutdown;
    flag = !flag;
    if (QAction* action = Command(id)) action->setChecked(flag);
}

void MainWindow::EnterState(BatchState state) {
    batchState_ = state;
    switch (state) {
    case BatchState::Idle:
        stop_->hide();
        stop_->setText(QStringLiteral("Stop"));
        start_->show();
        start_->setDefault(true);
        start_->setFocus();
        break;
    case BatchState::Converting:
        start_->hide();
        stop_->setText(QStringLiteral("Stop"));
        stop_->show();
        stop_->setDefault(true);
        stop_->setFocus();
        break;
    case BatchState::Stopping:
        stop_->setText(QStringLiteral("Stopping"));
        break;
    }
    UpdateCommandStates();
}

void MainWindow::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kAppName), text, QMessageBox::Ok, this);
    box.exec();
}

// --- Removing and renaming --------------------------------------------------------

void MainWindow::OnRemove() {
    CancelAdding();
    const int current = Rows()->CurrentRow();
    if (worker_ && current >= 0 && list_->selectionModel()->isRowSelected(current, QModelIndex())) OnStop();
    const std::lock_guard<std::mutex> lock(FileListLock());
    for (int row = list_->FirstSelectedRow(); row >= 0 && Rows()->Count() > 0; row = list_->FirstSelectedRow())
        Rows()->DeleteRow(row);
}

void MainWindow::OnRemoveAll() {
    CancelAdding();
    OnStop();
    const std::lock_guard<std::mutex> lock(FileListLock());
    Rows()->DeleteAll();
}

void MainWindow::OnRename() {
    const int row = list_->FirstSelectedRow();
    const ConvertItem* item = Rows()->Item(row);
    std::error_code ec;
    if (!item || item->outputPath.empty() || !std::filesystem::is_regular_file(item->outputPath, ec)) return;
    list_->EditOutputCell(row);
}

void MainWindow::OnOutputNameEdited(int row, const QString& name) {
    ConvertItem* item = Rows()->Item(row);
    if (!item || item->outputPath.empty()) return;
    const QString current = ToQ(FileNameOf(item->outputPath));
    if (name.compare(current, Qt::CaseInsensitive) == 0) return;
    std::string renamed;
    if (!RenameWithinFolder(item->outputPath, name.toStdString(), renamed)) return;
    item->outputPath = renamed;
    Rows()->SetCellText(row, filelist::kColumnOutput, name);
}

// --- The list's menus and clicks ---------------------------------------------------

int MainWindow::ListMenuDefaultCommand() const {
    const int row = list_->FirstSelectedRow();
    if (row < 0) return kCmdAddFiles;
    return Rows()->Item(row)->status == kStatusSucceeded ? kCmdPlay : kCmdConversionProperties;
}

void MainWindow::OnListContextMenu(const QPoint& globalPos) {
    QMenu* menu = Popup(kPopupList);
    UpdateCommandStates();
    menu->setDefaultAction(Command(ListMenuDefaultCommand()));
    menu->exec(globalPos);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0)) : event->globalPos();
    UpdateCommandStates();
    Popup(kPopupMainDialog)->exec(at);
}

void MainWindow::OnListDoubleClicked() {
    ExecuteCommand(ListMenuDefaultCommand());
}

// --- Output folder ----------------------------------------------------------------

void MainWindow::OnOpenFolder() {
    const QString folder = outputFolder_->currentText();
    if (folder.isEmpty()) return;
    if (QFileInfo::exists(folder)) {
        if (services_.openFolder)
            services_.openFolder(folder.toStdString());
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    } else {
        ShowMessage(QStringLiteral("Folder doesn't exist!"));
    }
}

void MainWindow::OnBrowseFolder() {
    QString start = outputFolder_->currentText();
    if (start.isEmpty() && services_.defaultOutputFolder) start = ToQ(services_.defaultOutputFolder());
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Select output folder"), start);
    if (!chosen.isEmpty()) outputFolder_->SetFolder(chosen);
}

void MainWindow::OnSaveToInputClicked() {
    state_.saveToInputFolders = saveToInput_->isChecked();
    UpdateCommandStates();
}

void MainWindow::OnAlwaysOnTopClicked() {
    state_.alwaysOnTop = alwaysOnTop_->isChecked();
    const QRect geometry = this->geometry();
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, state_.alwaysOnTop);
    setGeometry(geometry);
    if (visible) show();
}

// --- Start, Stop, batch end --------------------------------------------------------

void MainWindow::ReadControls() {
    state_.outputFolder = outputFolder_->currentText().toStdString();
    state_.saveToInputFolders = saveToInput_->isChecked();
    state_.autoClose = autoClose_->isChecked();
    state_.alwaysOnTop = alwaysOnTop_->isChecked();
    state_.autoAddToITunes = autoAddToITunes_->isChecked();
    state_.formatPosition = formatList_->currentIndex();
    state_.presetPosition = presetList_->currentIndex();
}

void MainWindow::OnStart() {
    if (worker_) return;
    // Start waits for the files still being added, then converts them all.
    if (loader_->Busy()) {
        startPending_ = true;
        addingBar_->SetStartPending(true);
        return;
    }
    if (Rows()->Count() == 0) return;
    retired_.reset();
    start_->setEnabled(false);
    ReadControls();
    if (!state_.saveToInputFolders) {
        if (state_.outputFolder.empty()) {
            ShowMessage(QStringLiteral("You must select an output folder!"));
            UpdateCommandStates();
            return;
        }
        std::error_code ec;
        const bool exists = services_.ensureFolder ? services_.ensureFolder(state_.outputFolder)
                                                   : (std::filesystem::create_directories(state_.outputFolder, ec),
                                                      std::filesystem::is_directory(state_.outputFolder, ec));
        if (!exists) {
            ShowMessage(QStringLiteral("Cannot find or create folder:\n%1").arg(ToQ(state_.outputFolder)));
            UpdateCommandStates();
            return;
        }
    }
    EnterState(BatchState::Converting);
    worker_ = services_.makeWorker ? services_.makeWorker(*host_) : nullptr;
    if (!worker_ || !worker_->StartBatch()) {
        // Nothing runs: back to idle rather than stuck in Converting.
        worker_.reset();
        EnterState(BatchState::Idle);
    }
}

void MainWindow::OnStop() {
    if (!worker_) return;
    EnterState(BatchState::Stopping);
    BatchWorker* running = worker_.get();
    running->Stop();
    // The batch-finished report has been handled: the worker is retired now.
    if (worker_.get() == running) {
        // A worker that never reported its end is forgotten all the same.
        retired_ = std::move(worker_);
        EnterState(BatchState::Idle);
    }
}

void MainWindow::ShowBatchProgress(int row, int percent) {
    setWindowTitle(QString::fromStdString(filelist::BatchCaption(kAppName, row, percent, Rows()->Count())));
}

void MainWindow::OnBatchFinished() {
    if (destroying_) return;
    // The worker may still be on the stack (its end report): delete it later.
    retired_ = std::move(worker_);
    EnterState(BatchState::Idle);
    setWindowTitle(QString::fromUtf8(kAppName));
    if (!state_.saveToInputFolders && !state_.outputFolder.empty() && services_.addRecentFolder)
        services_.addRecentFolder(state_.outputFolder);
    // Adding to iTunes and shutting down come with their own parts.
    if (state_.autoShutdown && afterBatch_.shutdown) {
        afterBatch_.shutdown();
        emit batchFinished();
        return;
    }
    if (state_.autoPlay && afterBatch_.playAll) afterBatch_.playAll();
    if (state_.autoOpen) OnOpenFolder();
    if (state_.autoClose) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    emit batchFinished();
}

// --- Closing ------------------------------------------------------------------------

void MainWindow::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
}

void MainWindow::reject() {
    CloseWindow();
}

void MainWindow::done(int result) {
    if (!finished_) {
        CloseWindow(result);
        return;
    }
    QDialog::done(result);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!finished_) CloseWindow();
    event->accept();
}

void MainWindow::CloseWindow(int result) {
    if (finished_ || closing_) return;
    closing_ = true;
    CancelAdding();
    // A running batch is stopped first; its end (and the steps after it) is
    // handled before the window goes.
    if (worker_) OnStop();
    ReadControls();
    destroying_ = true;
    finished_ = true;
    emit stateHandedBack(state_);
    QDialog::done(result);
}

}  // namespace converter
