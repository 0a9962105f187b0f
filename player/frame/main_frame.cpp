/*
 * Builds the player's main window and routes its commands. The constructor stacks a PaneHost over
 * a ControlBar and builds the menu bar, the named context popups and the window shortcuts from the
 * player_commands tables. Every menu item, shortcut and control bar command ends in
 * ExecuteCommand. ExecuteCommand and StateOf ask, in order, the focused view, the display view,
 * the playlist view, the frame and the application, and the first that handles a number decides
 * it. Full screen, docking and the control bar switch all go through ApplyFullScreenBars, which
 * sets which bars show from fullScreen_, controlBarShown_ and the host's layout and active pane.
 */
#include "player/frame/main_frame.h"

#include "common/widgets/about_box.h"
#include "common/widgets/control_id.h"
#include "player/frame/control_bar.h"
#include "player/frame/pane_host.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace player {
namespace {

constexpr int kAboutDialogId = 100;
// Opacity of about 0.498, close to half, used while Transparent is on; 1.0 restores a solid
// window.
constexpr double kTransparentOpacity = 127.0 / 255.0;
// Narrowest width of the status label; ShowStatus widens it for longer texts but never narrows it
// below this.
constexpr int kStatusWidth = 160;

// Choices of which exactly one holds: radio marks, not check boxes.
const std::vector<std::vector<int>> kExclusiveChoices = {
    {kCmdZoomFit, kCmdZoom50, kCmdZoom100, kCmdZoom200},
    {kCmdGridView, kCmdListView},
};

// The command numbers the frame answers for in Handles; any number outside this list goes on to
// the application target in ExecuteCommand.
const int kFrameCommands[] = {kCmdFullScreen, kCmdAlwaysOnTop, kCmdTransparent, kCmdDockingPlaylist,
                              kCmdShowControlBar, kCmdNextPane, kCmdPreviousPane, kCmdEmailUs,
                              kCmdWebSite, kCmdAbout, kCmdExit, kCmdTimeTextSwitch};

}  // namespace

// Keeps the drop's URLs in their order and skips every one that is not a local file, so a drop of
// web links alone gives an empty list.
QStringList DroppedLocalPaths(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

CMainFrame::CMainFrame(const FrameSettings& settings, QWidget* displayView, QWidget* playlistView, QWidget* parent)
    : QMainWindow(parent), settings_(settings) {
    // Drops are accepted on the whole window; dragEnterEvent and dropEvent decide which ones
    // count.
    setWindowTitle(settings_.appName);
    setAcceptDrops(true);
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The host takes stretch 1 in the layout, so it gets all the height the control bar leaves.
    host_ = new PaneHost(client);
    bar_ = new ControlBar(client);
    layout->addWidget(host_, 1);
    layout->addWidget(bar_);
    setCentralWidget(client);

    // Menus and shortcuts come before the status label, which is then set as the menu bar's corner
    // widget.
    BuildMenus();
    BuildAccelerators();
    status_ = new QLabel(menuBar());
    status_->setFixedWidth(kStatusWidth);
    messageTimer_ = new QTimer(this);
    messageTimer_->setSingleShot(true);
    // When a timed message from ShowStatusMessage runs out, the current note and summary come
    // back, including any that changed meanwhile.
    connect(messageTimer_, &QTimer::timeout, this, [this] { ShowStatus(Summary()); });
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_->setContentsMargins(0, 0, 6, 0);
    menuBar()->setCornerWidget(status_, Qt::TopRightCorner);
    connect(bar_, &ControlBar::commandTriggered, this, &CMainFrame::ExecuteCommand);
    connect(bar_, &ControlBar::popupRequested, this, [this](const QString& name, const QPoint& at) {
        // An unknown popup name does nothing. exec blocks until the popup closes, and the item
        // states are refreshed first so the marks are current.
        if (QMenu* popup = ContextPopup(name)) {
            UpdateCommandStates();
            popup->exec(at);
        }
    });
    connect(host_, &PaneHost::paneActivated, this, &CMainFrame::OnPaneActivated);

    // 1. Centred on the screen.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Two thirds of the screen's free area. For example, 1920×1040 gives 1280×693, centred by
        // moving its middle onto the area's centre.
        resize(available.width() * 2 / 3, available.height() * 2 / 3);
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    // 4. Topmost and transparent as stored.
    if (settings_.alwaysOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Transparency applies only when stored on; otherwise the default full opacity stays.
    if (settings_.transparent)
        setWindowOpacity(kTransparentOpacity);
    // 5, 6. The panes by Layout, the playlist pane active.
    host_->SetPanes(displayView, playlistView);
    host_->SetLayoutMode(settings_.layout);
    // The first docked playlist width is derived from the style's scroll bar width and the stored
    // thumbnail width; PaneHost caps it at half the host.
    host_->SetPlaylistWidth(
        InitialPlaylistWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent), settings_.thumbnailWidth));
    bar_->SetViewSwitch(settings_.layout != kLayoutSideBySide, true);
    // Activating the playlist emits the host's paneActivated, so OnPaneActivated also runs here
    // and sets the bars for the start layout.
    host_->ActivatePane(kPlaylistPane);
    UpdateCommandStates();
}

// Any of the three may be null; ExecuteCommand and StateOf skip null targets, so until this is
// called only the frame's own commands work.
void CMainFrame::SetTargets(CommandTarget* display, CommandTarget* playlist, CommandTarget* application) {
    display_ = display;
    playlist_ = playlist;
    application_ = application;
    UpdateCommandStates();
}

// Main menus go on the menu bar. Context menus are kept off screen, keyed by their title (such as
// "_Video_"), until ContextPopup asks for them.
void CMainFrame::BuildMenus() {
    for (const MenuItem& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(popup.text));
        AddMenuItems(menu, popup.items);
    }
    for (const MenuItem& popup : ContextMenus()) {
        auto* menu = new QMenu(QString::fromStdString(popup.text), this);
        AddMenuItems(menu, popup.items);
        popups_[menu->title()] = menu;
    }
}

// Recurses into submenus, each with its own groups map, so zoom items in two different menus never
// uncheck each other.
void CMainFrame::AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items) {
    // Every menu and submenu refreshes all item states just before it opens.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    std::map<size_t, QActionGroup*> groups;  // by choice, within this menu
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            AddMenuItems(menu->addMenu(QString::fromStdString(item.text)), item.items);
        } else {
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            widgets::SetCommandId(action, item.id);
            // The table text is saved so UpdateCommandStates can fall back to it when a target
            // gives no text of its own.
            action->setProperty("menuText", action->text());
            connect(action, &QAction::triggered, this, [this, id = item.id] { ExecuteCommand(id); });
            // A multimap because one command can sit in several menus; Full Screen, for example,
            // is in View, _Video_ and _Zoom_.
            actions_.emplace(item.id, action);
            for (size_t choice = 0; choice < kExclusiveChoices.size(); ++choice) {
                const std::vector<int>& ids = kExclusiveChoices[choice];
                if (std::find(ids.begin(), ids.end(), item.id) == ids.end())
                    continue;
                QActionGroup*& group = groups[choice];
                // One QActionGroup per choice per menu. A QActionGroup is exclusive by default, so
                // checking one zoom item unchecks the others in that menu.
                if (!group)
                    group = new QActionGroup(menu);
                action->setCheckable(true);
                group->addAction(action);
            }
        }
    }
}

void CMainFrame::BuildAccelerators() {
    for (const Accelerator& key : Accelerators()) {
        // Each table entry gets its own shortcut, so F6, Tab and Ctrl+Tab all trigger NextPane.
        // The window context makes them work wherever focus is in the window.
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, id = key.id] { ExecuteCommand(id); });
    }
}

CommandTarget* CMainFrame::FocusedTarget() const {
    // Any pane other than the display pane counts as the playlist.
    return host_->ActivePane() == kDisplayPane ? display_ : playlist_;
}

void CMainFrame::ExecuteCommand(int id) {
    // The focused view may also appear again as display_ or playlist_; that is harmless because
    // the loop stops at the first target that handles the number.
    CommandTarget* order[] = {FocusedTarget(), display_, playlist_, this, application_};
    for (CommandTarget* target : order) {
        // The first handler owns the number even when it is disabled. A disabled command does
        // nothing, and later targets are not asked.
        if (target && target->Handles(id)) {
            if (target->State(id).enabled)
                target->Execute(id);
            break;
        }
    }
    // Refreshed after every command, since most commands change some mark or text.
    UpdateCommandStates();
}

// Uses the same order as ExecuteCommand, so the state shown matches the target that would run the
// command.
CommandState CMainFrame::StateOf(int id) const {
    const CommandTarget* order[] = {FocusedTarget(), display_, playlist_, this, application_};
    for (const CommandTarget* target : order)
        if (target && target->Handles(id))
            return target->State(id);
    // A number no target handles is shown disabled.
    CommandState nobody;
    nobody.enabled = false;
    return nobody;
}

void CMainFrame::UpdateCommandStates() {
    for (const auto& [id, action] : actions_) {
        const CommandState state = StateOf(id);
        action->setEnabled(state.enabled);
        action->setCheckable(state.checkable);
        if (state.checkable)
            action->setChecked(state.checked);
        // A target's text replaces the menu text; an empty text restores the text from the menu
        // table.
        action->setText(state.text.empty() ? action->property("menuText").toString() : QString::fromStdString(state.text));
    }
}

// With a multimap, find returns one of the actions for that number, or null when there is none.
QAction* CMainFrame::Action(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

std::vector<QAction*> CMainFrame::Actions(int id) const {
    std::vector<QAction*> found;
    const auto [first, last] = actions_.equal_range(id);
    for (auto it = first; it != last; ++it)
        found.push_back(it->second);
    return found;
}

QMenu* CMainFrame::ContextPopup(const QString& name) const {
    const auto it = popups_.find(name);
    return it == popups_.end() ? nullptr : it->second;
}

// Also decides which pane Docking Playlist Bar activates, via playbackState_ in Execute.
void CMainFrame::SetPlaybackState(int state) {
    playbackState_ = state;
    bar_->SetPlayState(state);
    UpdateCommandStates();
}

void CMainFrame::SetStatusText(const QString& text) {
    summary_ = text;
    // While a timed message shows, the new summary is only stored; the timer's timeout shows it
    // later.
    if (!messageTimer_->isActive())
        ShowStatus(Summary());
}

void CMainFrame::SetStatusNote(const QString& note) {
    note_ = note;
    if (!messageTimer_->isActive())
        ShowStatus(Summary());
}

QString CMainFrame::Summary() const {
    if (note_.isEmpty() || summary_.isEmpty())
        return note_.isEmpty() ? summary_ : note_;
    return note_ + QStringLiteral("  \u00b7  ") + summary_;
}

void CMainFrame::ShowStatusMessage(const QString& text, int ms) {
    ShowStatus(text);
    // Restarting the timer replaces any earlier message's remaining time.
    messageTimer_->start(ms);
}

void CMainFrame::ShowStatus(const QString& text) {
    statusShown_ = text;
    const QFontMetrics metrics(status_->font());
    const QMargins margins = status_->contentsMargins();
    // The label may grow to half the menu bar, but never below kStatusWidth. For example, with a
    // 1000-pixel bar, a 300-pixel text and margins 0 and 6, it needs 310 and gets 310. A 600-pixel
    // text needs 610, is clamped to 500, and is elided into 490 pixels.
    const int room = std::max(kStatusWidth, menuBar()->width() / 2);
    const int wanted = metrics.horizontalAdvance(text) + margins.left() + margins.right() + 4;
    const int width = std::clamp(wanted, kStatusWidth, room);
    status_->setFixedWidth(width);
    status_->setText(metrics.elidedText(text, Qt::ElideMiddle, width - margins.left() - margins.right() - 4));
    // A tooltip appears only when eliding shortened the text, and then holds the full text.
    status_->setToolTip(text == status_->text() ? QString() : text);
    // The menu bar places its corner widget anew only when it is set.
    menuBar()->setCornerWidget(status_, Qt::TopRightCorner);
}

QString CMainFrame::StatusText() const { return statusShown_; }

bool CMainFrame::Handles(int id) const {
    return std::find(std::begin(kFrameCommands), std::end(kFrameCommands), id) != std::end(kFrameCommands);
}

CommandState CMainFrame::State(int id) const {
    CommandState state;
    switch (id) {
    // The frame's toggles are always enabled and checkable; checked mirrors the frame's own flags
    // and settings.
    case kCmdFullScreen: return {true, true, fullScreen_, {}};
    case kCmdAlwaysOnTop: return {true, true, settings_.alwaysOnTop, {}};
    case kCmdTransparent: return {true, true, settings_.transparent, {}};
    case kCmdDockingPlaylist: return {true, true, host_->LayoutMode() == kLayoutSideBySide, {}};
    case kCmdShowControlBar: return {true, true, controlBarShown_, {}};
    case kCmdNextPane:
    // Both pane commands take their menu text from the active pane, so the item names the view it
    // would go to.
    case kCmdPreviousPane: state.text = PaneSwitchText(host_->ActivePane() == kPlaylistPane); break;
    default: break;
    }
    return state;
}

void CMainFrame::Execute(int id) {
    switch (id) {
    case kCmdFullScreen: ToggleFullScreen(); break;
    case kCmdExit:
        // Esc is bound to Exit, so in full screen it restores the window instead of closing it.
        if (fullScreen_) ToggleFullScreen();  // Esc leaves full screen first
        else close();
        break;
    case kCmdAlwaysOnTop: SetAlwaysOnTop(!settings_.alwaysOnTop); break;
    case kCmdTransparent:
        settings_.transparent = !settings_.transparent;
        setWindowOpacity(settings_.transparent ? kTransparentOpacity : 1.0);
        break;
    case kCmdDockingPlaylist: {
        // Flips between the two layouts: 3 - 1 = 2 and 3 - 2 = 1. The new layout is kept in
        // settings_ for Settings().
        settings_.layout = 3 - host_->LayoutMode();
        host_->SetLayoutMode(settings_.layout);
        bar_->SetViewSwitch(settings_.layout != kLayoutSideBySide, true);
        // States 2 and 3 are playing and paused, so docking during playback brings the display to
        // the front. Otherwise the playlist is activated.
        const bool playing = playbackState_ == 2 || playbackState_ == 3;
        host_->ActivatePane(playing ? kDisplayPane : kPlaylistPane);
        // Menu bar visibility depends on the layout and the active pane, so it is recomputed after
        // the switch.
        ApplyFullScreenBars();
        break;
    }
    case kCmdShowControlBar:
        controlBarShown_ = !controlBarShown_;
        ApplyFullScreenBars();
        break;
    case kCmdNextPane: host_->NextPane(); break;
    case kCmdPreviousPane: host_->PreviousPane(); break;
    case kCmdTimeTextSwitch: bar_->SwitchTimeTextMode(); break;
    case kCmdEmailUs:
        // Opens the system mail or browser handler through QDesktopServices. Nothing is checked on
        // failure.
        QDesktopServices::openUrl(QUrl(widgets::EmailUsLink(settings_.supportMail, settings_.appName, settings_.version)));
        break;
    case kCmdWebSite: QDesktopServices::openUrl(QUrl(settings_.webSite)); break;
    case kCmdAbout: {
        widgets::AboutBox about({kAboutDialogId, settings_.appName, settings_.version,
                                 QStringLiteral("Play video and audio files and playlists."), settings_.webSite,
                                 settings_.supportMail},
                                this);
        about.exec();
        break;
    }
    default: break;
    }
}

void CMainFrame::OnPaneActivated(int layout, bool playlistShown) {
    // Only the one-at-a-time layout reports which pane shows; side by side keeps the view switch
    // as the constructor or docking set it.
    if (layout == kLayoutOneAtATime)
        bar_->SetViewSwitch(true, playlistShown);
    ApplyFullScreenBars();
    UpdateCommandStates();
    // Emitted after the frame has set its bars and states, so listeners see the window already
    // updated.
    emit paneActivated(layout, playlistShown);
}

void CMainFrame::ToggleFullScreen() {
    // Updates stay off for the whole switch. changeEvent uses this to ignore the state changes
    // this function causes itself.
    setUpdatesEnabled(false);
    if (!fullScreen_) {
        // Recorded on the way in, so leaving full screen restores a maximized window rather than a
        // normal one.
        wasMaximized_ = isMaximized();
        fullScreen_ = true;
        ApplyFullScreenBars();
        showFullScreen();
    } else {
        fullScreen_ = false;
        ApplyFullScreenBars();
        if (wasMaximized_) showMaximized();
        else showNormal();
    }
    bar_->SetFullScreen(fullScreen_);
    setUpdatesEnabled(true);
}

void CMainFrame::ApplyFullScreenBars() {
    // Outside full screen the bars stay; inside, only if settings allow it.
    const bool keepBars = !fullScreen_ || settings_.showControlBarsInFullScreen;
    const bool layout2Display = host_->LayoutMode() == kLayoutOneAtATime && host_->ActivePane() == kDisplayPane;
    // The menu bar hides in full screen and also whenever the one-at-a-time layout shows the
    // display pane.
    menuBar()->setVisible(!fullScreen_ && !layout2Display);
    bar_->setVisible(controlBarShown_ && keepBars);
    // Full screen without bars hides the docked playlist; PaneHost ignores this flag in the
    // one-at-a-time layout.
    host_->SetPlaylistHidden(!keepBars);
}

void CMainFrame::SetAlwaysOnTop(bool on) {
    settings_.alwaysOnTop = on;
    const QRect frame = geometry();
    const bool shown = isVisible();
    // Changing window flags re-creates the window and hides it, so the geometry is saved first and
    // restored, then the window is shown again if it was visible.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) {
        setGeometry(frame);
        show();
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL drag is accepted here; dropEvent then drops the ones that are not local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedLocalPaths(*event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // A minimized window is restored and brought forward, so the dropped files play where the user
    // can see them.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    emit filesDropped(paths, event->modifiers());
}

void CMainFrame::changeEvent(QEvent* event) {
    // The window manager may end full screen on its own (a key of its own).
    if (event->type() == QEvent::WindowStateChange && fullScreen_ && !(windowState() & Qt::WindowFullScreen) &&
        updatesEnabled()) {
        // Syncs the frame's flag and bars with a full screen that ended without ToggleFullScreen.
        // wasMaximized_ is not used on this path.
        fullScreen_ = false;
        ApplyFullScreenBars();
        bar_->SetFullScreen(false);
    }
    QMainWindow::changeEvent(event);
}

}  // namespace player
