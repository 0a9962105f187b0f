// The frame's client: the display view (pane 0) and the playlist view (pane 1),
// side by side with a splitter (layout 1, the playlist on the right) or one at
// a time (layout 2).
#pragma once

#include <QWidget>

namespace player {

constexpr int kLayoutSideBySide = 1;
constexpr int kLayoutOneAtATime = 2;
constexpr int kDisplayPane = 0;
constexpr int kPlaylistPane = 1;

// The playlist pane's first width: a vertical scroll bar, the thumbnail and 26.
int InitialPlaylistWidth(int scrollBarWidth, int thumbnailWidth);

class PaneHost : public QWidget {
    Q_OBJECT
public:
    explicit PaneHost(QWidget* parent = nullptr);

    void SetPanes(QWidget* display, QWidget* playlist);
    QWidget* Pane(int index) const { return index == kDisplayPane ? display_ : playlist_; }

    void SetLayoutMode(int layout);
    int LayoutMode() const { return layout_; }
    void SetPlaylistWidth(int width);
    // Side by side only: the playlist pane kept off screen (full screen
    // without its bars), the display view taking the whole width.
    void SetPlaylistHidden(bool hidden);
    int PlaylistWidth() const { return playlistWidth_; }

    // Gives the pane the focus; in layout 2 it is the one shown.
    void ActivatePane(int index);
    void NextPane();      // wraps around
    void PreviousPane();  // wraps around
    int ActivePane() const { return active_; }
    bool PlaylistShown() const;

signals:
    // After every activation: the layout and, in layout 2, whether the
    // playlist is the pane shown.
    void paneActivated(int layout, bool playlistShown);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ApplyLayout();
    bool OnSplitter(int x) const;
    int MaxPlaylistWidth() const { return width() / 2; }

    QWidget* display_ = nullptr;
    QWidget* playlist_ = nullptr;
    int layout_ = kLayoutOneAtATime;
    int active_ = kPlaylistPane;
    int playlistWidth_ = 200;
    bool playlistHidden_ = false;
    bool dragging_ = false;
    int dragOffset_ = 0;  // mouse x minus the splitter's x while dragging
};

}  // namespace player
