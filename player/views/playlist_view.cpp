/*
 * Runs the thumbnail playlist view. It shows the document's model through CGridListView, keeps an
 * "Open Files" button centred while the list is empty, and hosts the playback window over the cell
 * of the playing entry. OpenPaths, DropPaths and AddAndPlay decide whether to replace or append
 * and which new entry should start playing, known either by the auto-play target or by file name;
 * OnEntryInserted starts that entry when the loader inserts it, waiting for the window to be
 * exposed if needed. Model and thread signals collapse into one status text per event-loop pass,
 * and the destructor writes the view's settings back.
 */
#include "player/views/playlist_view.h"

#include "common/playlist/playlist_text.h"
#include "player/app/player_command_line.h"
#include "player/app/player_settings.h"
#include "player/frame/player_commands.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"
#include "player/playlist/playlist_document.h"
#include "player/playlist/playlist_status.h"
#include "player/playlist/playlist_threads.h"
#include "player/playlist/thumbnail_store.h"
#include "player/views/model_playlist.h"
#include "player/views/playlist_icons.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace player {
namespace {

// Dropped paths longer than this many QString units are skipped.
constexpr int kMaxDroppedName = 1024;

}  // namespace

CPlaylistView::CPlaylistView(playlist::PlaylistDocument& document, playlist::PlaylistThreads& threads,
                             playlist::ThumbnailStore& thumbnails, ModelPlaylist& marks, PlayerSettings& settings,
                             QWidget* parent)
    : CGridListView(parent),
      document_(document),
      model_(document.Model()),
      threads_(threads),
      thumbnails_(thumbnails),
      marks_(marks),
      settings_(settings) {
    clock_ = [] {
        // The timer is a static inside the lambda, so every view shares it; it counts milliseconds
        // from the first call.
        static QElapsedTimer timer;
        if (!timer.isValid())
            timer.start();
        return timer.elapsed();
    };
    SetModel(&model_);
    marks_.SetSelection(Selection());
    // Any stored style other than the list style falls back to the grid.
    const int style = settings_.viewStyle == kStyleList ? kStyleList : kStyleGrid;
    SetMetrics(style, QSize(settings_.thumbnailWidth, settings_.thumbnailHeight), settings_.showTitle != 0);
    // Item views receive drag and drop events on their viewport, so that is where drops are
    // enabled.
    viewport()->setAcceptDrops(true);

    // The button is a child of the viewport, so UpdateEmptyButton places it in viewport
    // coordinates.
    openButton_ = new QToolButton(viewport());
    openButton_->setText(QStringLiteral("Open Files"));
    QIcon icon;
    icon.addPixmap(OpenFilesPicture(false), QIcon::Normal);
    icon.addPixmap(OpenFilesPicture(true), QIcon::Active);
    openButton_->setIcon(icon);
    openButton_->setIconSize(QSize(64, 64));
    openButton_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    openButton_->setAutoRaise(true);
    openButton_->setFixedSize(96, 96);
    openButton_->setStyleSheet(QStringLiteral("QToolButton { color: white; }"));
    connect(openButton_, &QToolButton::clicked, this, [this] { Execute(kCmdOpenFiles); });

    connect(&threads_, &playlist::PlaylistThreads::entryInserted, this, &CPlaylistView::OnEntryInserted);
    connect(&threads_, &playlist::PlaylistThreads::loaderFinished, this, [this] {
        // As with the auto-play target: a handed file the loader did not admit plays no later entry.
        playOnInsert_.clear();
        ScheduleStatus();
    });
    connect(&threads_, &playlist::PlaylistThreads::entryResolved, this, [this](int index) {
        UpdateCell(index);
        ScheduleStatus();
    });
    // Changes to the row set refresh both the status text and the button; dataChanged below only
    // refreshes the status.
    const auto listChanged = [this] {
        ScheduleStatus();
        UpdateEmptyButton();
    };
    connect(&model_, &QAbstractItemModel::rowsInserted, this, listChanged);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, listChanged);
    connect(&model_, &QAbstractItemModel::rowsMoved, this, listChanged);
    connect(&model_, &QAbstractItemModel::modelReset, this, listChanged);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &CPlaylistView::ScheduleStatus);
    connect(this, &CGridListView::layoutChanged, this, [this] {
        PlacePlayback();
        UpdateEmptyButton();
    });
    UpdateEmptyButton();
}

CPlaylistView::~CPlaylistView() {
    // Closing is set first, so OnEntryInserted ignores insertions still arriving from the threads.
    // The hosted window is then given back to its home.
    threads_.SetClosing();
    ReleasePlayback();
    settings_.viewStyle = Style();
    settings_.showTitle = ShowTitle();
    settings_.showDuration = showDuration_;
    settings_.showIcon = showIcon_;
}

void CPlaylistView::SetHooks(PlaylistViewHooks hooks) {
    hooks_ = std::move(hooks);
    ScheduleStatus();
}

void CPlaylistView::OnEntryInserted(int index) {
    if (threads_.Closing())
        return;
    if (!playOnInsert_.empty()) {
        const playlist::PlaylistItem* item = model_.At(index);
        // A file handed to AddAndPlay is matched by name before the auto-play target is checked.
        if (item && item->file == playOnInsert_) {
            playOnInsert_.clear();
            PlayWhenShown(model_.IdAt(index));
            return;
        }
    }
    if (index != document_.AutoPlayTarget())
        return;
    // The target is cleared before playing, so it fires only once.
    document_.SetAutoPlayTarget(-1);
    PlayWhenShown(model_.IdAt(index));
}

void CPlaylistView::PlayWhenShown(uint64_t entry) {
    QWindow* top = window()->windowHandle();
    // The entry is kept by id rather than row, because rows may shift before the window is
    // exposed. The filter is installed only when no entry is waiting, so a second call just
    // replaces the waiting entry.
    if (top && !top->isExposed()) {
        if (!waitingEntry_)
            top->installEventFilter(this);
        waitingEntry_ = entry;
        return;
    }
    // An entry removed in the meantime gives -1 and nothing plays.
    const int index = model_.IndexOfId(entry);
    if (index >= 0 && playback_.playEntry)
        playback_.playEntry(index, playback::kWhereDisplayView);
}

void CPlaylistView::ScheduleStatus() {
    if (statusPending_)
        return;
    // Many changes in a row (a loader run, the extractors) give one new text.
    statusPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the text is rebuilt, so a change made from inside
        // setStatusText schedules another pass.
        statusPending_ = false;
        status_ = QString::fromStdString(playlist::PlaylistStatusText(model_));
        if (hooks_.setStatusText)
            hooks_.setStatusText(status_);
    });
}

void CPlaylistView::UpdateEmptyButton() {
    const bool empty = Count() == 0;
    openButton_->setVisible(empty);
    if (empty)
        openButton_->move(viewport()->rect().center() - QPoint(48, 48));
}

bool CPlaylistView::LoaderRunning() const { return threads_.LoaderRunning(); }

bool CPlaylistView::IsPlaying(int index) const {
    // Needs the currentIndex hook; without it nothing counts as playing.
    return index >= 0 && playback_.currentIndex && playback_.currentIndex() == index;
}

void CPlaylistView::ReplaceWith(const std::function<bool()>& addAll, bool autoPlay) {
    document_.RemoveAll();  // stops the loader and the extractors, clears the auto-play target
    playOnInsert_.clear();
    const bool added = addAll();
    if (added && autoPlay) {
        // Entries already in the list, such as those of a playlist file, play at once; otherwise
        // row 0 becomes the auto-play target and plays when the loader inserts it.
        if (Count() > 0 && playback_.playEntry)
            playback_.playEntry(0, playback::kWhereDisplayView);  // a playlist file's entries are in already
        else
            document_.SetAutoPlayTarget(0);
    }
    document_.StartLoader();
}

void CPlaylistView::AddToPlaylist(const std::function<void()>& addAll) {
    // Appending stops the extractors and cancels any pending auto-play, so adding never starts
    // playback.
    threads_.StopExtractors();
    document_.SetAutoPlayTarget(-1);
    playOnInsert_.clear();
    addAll();
    if (!LoaderRunning())
        document_.StartLoader();
}

void CPlaylistView::OpenPaths(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    ReplaceWith(
        [&] {
            int added = 0;
            for (const QString& path : paths)
                added += document_.AddPath(path.toStdString());
            return added > 0;
        },
        true);
}

void CPlaylistView::AddAndPlay(const std::vector<std::string>& paths) {
    if (paths.empty())
        return;
    const auto queued = playlist::PlaylistDocument::PlaylistEntries::Queued;
    // Without duplicates a file already in the list is not added again: it plays where it is.
    int present = -1;
    // The list is searched only when duplicates are not allowed, and only for the first path.
    for (int i = 0; i < Count() && !document_.AllowDuplicates() && present < 0; ++i)
        if (const playlist::PlaylistItem* item = model_.At(i); item && item->file == paths.front())
            present = i;
    // The extractors go on: entries are only appended, and stopping them would wait
    // for the picture they are making before the new file could start.
    document_.SetAutoPlayTarget(-1);
    playOnInsert_.clear();
    // The loader may be busy with earlier entries (one of them in its hands, unseen
    // in the list and the queue): the first of ours is known by its file, not its place.
    const uint64_t number = document_.Pending().NextNumber();
    // New rows land after both the list and the pending queue: with 10 rows and 2 pending, the
    // first new entry is expected at row 12.
    const int first = Count() + static_cast<int>(document_.Pending().Size());
    int added = 0;
    // A present first path is skipped and plays in place below, while the remaining paths are
    // appended without a play target.
    for (size_t i = present >= 0 ? 1 : 0; i < paths.size(); ++i)
        added += document_.AddPathOrFolder(paths[i], queued);
    if (present < 0 && added > 0) {
        if (const std::optional<std::string> file = document_.Pending().FileOf(number))
            playOnInsert_ = *file;
        else
            document_.SetAutoPlayTarget(first);
    }
    if (!LoaderRunning())
        document_.StartLoader();
    if (present >= 0 && playback_.playEntry)
        playback_.playEntry(present, playback::kWhereDisplayView);
}

void CPlaylistView::DropPaths(const QStringList& paths, bool insideView, Qt::KeyboardModifiers modifiers) {
    // Dropping on the visible view appends and dropping elsewhere replaces; Shift inverts this.
    // Appending is refused while the loader runs.
    bool add = insideView && isVisible();
    if (modifiers & Qt::ShiftModifier)
        add = !add;
    if (add && LoaderRunning())
        return;
    const auto addEach = [&] {
        int added = 0;
        const std::string folder = WorkingFolder();
        for (const QString& path : paths) {
            if (path.isEmpty() || path.size() > kMaxDroppedName)
                continue;
            // Each path is cleaned and made absolute against the working folder before a file or
            // folder is added.
            added += document_.AddPathOrFolder(playlist::AbsoluteGivenPath(QDir::cleanPath(path).toStdString(), folder));
        }
        return added > 0;
    };
    if (add)
        AddToPlaylist(addEach);
    else
        ReplaceWith(addEach, true);
}

void CPlaylistView::RemoveEntry(int index) {
    const playlist::PlaylistItem* item = model_.At(index);
    if (!item)
        return;
    // The playing entry's playback is stopped before its row goes away.
    if (IsPlaying(index) && playback_.stop)
        playback_.stop(playback::kStoppedByProgram);
    document_.RemoveEntry(index);
}

void CPlaylistView::HostPlayback(QWidget* window, int index) {
    if (!window)
        return;
    // The window is reparented only the first time it is hosted; its previous parent is kept as
    // home so it can be given back. Later calls only change the entry.
    if (hosted_ != window) {
        ReleasePlayback();
        hostedHome_ = window->parentWidget();
        hosted_ = window;
        window->setParent(viewport());
        // Movement over the video keeps the playing cell hot.
        window->setMouseTracking(true);
        window->installEventFilter(this);
        if (auto* playback = qobject_cast<playback::PlaybackWindow*>(window)) {
            playback->Surface()->setMouseTracking(true);
            playback->Surface()->installEventFilter(this);
        }
    }
    // The entry is kept by id, so PlacePlayback follows it when rows move.
    hostedEntry_ = model_.IdAt(index);
    PlacePlayback();
}

void CPlaylistView::ReleasePlayback() {
    QWidget* window = hosted_;
    if (!window)
        return;
    // hosted_ is cleared first, so PlacePlayback stops placing the window as soon as it is
    // released.
    hosted_ = nullptr;
    hostedEntry_ = playlist::PlaylistModel::kNoEntry;
    window->removeEventFilter(this);
    window->setMouseTracking(false);
    if (auto* playback = qobject_cast<playback::PlaybackWindow*>(window)) {
        playback->Surface()->removeEventFilter(this);
        playback->Surface()->setMouseTracking(false);
    }
    // The window fills its home again and is shown there; without a home it stays in the viewport.
    if (hostedHome_) {
        window->setParent(hostedHome_);
        window->setGeometry(hostedHome_->rect());
        window->show();
    }
}

void CPlaylistView::PlacePlayback() {
    if (!hosted_)
        return;
    const int index = model_.IndexOfId(hostedEntry_);
    const int state = playback_.state ? playback_.state() : playback::kStateIdle;
    // The window is shown only while its entry is still in the list and the playback is playing or
    // paused.
    const bool shown = index >= 0 && (state == playback::kStatePlaying || state == playback::kStatePaused);
    if (!shown) {
        hosted_->hide();
        return;
    }
    const QRect cell = CellRect(index);
    // In the grid the window covers the thumbnail; in the list it is a 40 px strip 4 px in from
    // the cell's left edge.
    const QRect place = Metrics().IsGrid() ? Metrics().ThumbnailRect(cell)
                                           : QRect(cell.left() + 4, cell.top(), 40, cell.height());
    hosted_->setGeometry(place);
    hosted_->show();
    // Raised so it stays above the viewport's other children, such as the open button.
    hosted_->raise();
}

}  // namespace player
