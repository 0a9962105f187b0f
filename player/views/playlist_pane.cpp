/*
 * Shows the playlist model in a QListView with extended selection, painting each row through
 * EntryDelegate as a play mark, the title and a right-aligned duration. It shares its selection
 * model with the marks object and answers the play-selected, open-files and add-files commands.
 * Playing goes through the play_ hook and, for Open Files, stopping goes through stop_; both may
 * be unset and are then skipped. Added paths go to the document, and its loader is then started.
 */
#include "player/views/playlist_pane.h"

#include "player/frame/player_commands.h"
#include "player/playback/playback_playlist.h"
#include "player/playlist/playlist_document.h"
#include "player/playlist/playlist_model.h"
#include "player/views/model_playlist.h"

#include <QFileDialog>
#include <QPainter>
#include <QStyledItemDelegate>

namespace player {
namespace {

// Titles with a play mark in front and the length behind.
class EntryDelegate : public QStyledItemDelegate {
public:
    EntryDelegate(ModelPlaylist& marks, QObject* parent) : QStyledItemDelegate(parent), marks_(marks) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        // The text is taken from the model here, once, so the prefix can be put in front of it.
        initStyleOption(&o, index);
        const int mark = marks_.PlayMark(index.row());
        const QString prefix = mark == playback::kMarkPlaying ? QStringLiteral("\u25B6 ")
                               : mark == playback::kMarkPaused ? QStringLiteral("\u2016 ")
                                                               : QStringLiteral("   ");
        const QString duration = index.data(playlist::PlaylistModel::DurationTextRole).toString();
        o.text = prefix + o.text;
        // An invalid index is passed so the base class keeps o.text instead of filling the text
        // again from the model.
        QStyledItemDelegate::paint(painter, o, QModelIndex());
        painter->save();
        // The duration follows the selection's text colour, so it stays readable on the highlight.
        painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(o.rect.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, duration);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Rows are a fixed 20 px high, which matches setUniformItemSizes below.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 20);
    }

private:
    ModelPlaylist& marks_;
};

}  // namespace

PlaylistPane::PlaylistPane(playlist::PlaylistModel& model, playlist::PlaylistDocument& document, ModelPlaylist& marks,
                           QWidget* parent)
    : QListView(parent), model_(model), document_(document) {
    setModel(&model_);
    setItemDelegate(new EntryDelegate(marks, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    // The marks object works from the same selection the person makes here.
    marks.SetSelection(selectionModel());
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (play_) play_(index.row());
    });
}

void PlaylistPane::OpenPaths(const QStringList& paths) {
    // An empty list, such as a cancelled dialog, leaves the playlist untouched and playback
    // running.
    if (paths.isEmpty())
        return;
    if (stop_)
        stop_();
    document_.RemoveAll();
    AddPaths(paths);
    document_.SetAutoPlayTarget(0);
}

void PlaylistPane::AddPaths(const QStringList& paths) {
    for (const QString& path : paths)
        document_.AddPath(path.toStdString());
    document_.StartLoader();
}

bool PlaylistPane::Handles(int id) const {
    return id == kCmdPlaySelected || id == kCmdOpenFiles || id == kCmdAddFiles;
}

void PlaylistPane::Execute(int id) {
    if (id == kCmdPlaySelected) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && play_)
            play_(current.row());
        return;
    }
    // Both commands use the same multi-file dialog; only the title differs. A cancel gives an
    // empty list, which OpenPaths ignores and AddPaths adds nothing from, though it still starts
    // the loader.
    const QStringList paths = QFileDialog::getOpenFileNames(this, id == kCmdOpenFiles ? tr("Open Files") : tr("Add Files"));
    if (id == kCmdOpenFiles)
        OpenPaths(paths);
    else
        AddPaths(paths);
}

CommandState PlaylistPane::State(int id) const {
    CommandState state;
    // Only Play Selected depends on state; it needs a current row.
    if (id == kCmdPlaySelected)
        state.enabled = currentIndex().isValid();
    return state;
}

}  // namespace player
