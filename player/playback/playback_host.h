// What the playback controller asks of the windows around it (the main frame
// and the two views). What it only reports (state, position, volume) goes out as
// the controller's signals instead.
#pragma once

#include <string>

namespace playback {

class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;
    virtual void SetTitle(const std::string& title) = 0;  // the main window's title
    virtual bool IsDisplayViewActive() const = 0;
    virtual void ShowDisplayView() = 0;
    virtual void ShowPlaylistView() = 0;
    // Where the playback window goes: the display view, or over the entry's cell.
    virtual void PlaceInDisplayView() = 0;
    virtual void PlaceOverCell(int index) = 0;
    virtual bool IsPlacedOverCell() const = 0;
    virtual void CloseMainFrame() = 0;  // posts WM_CLOSE
    virtual void OpenFiles() = 0;       // the "Open Files..." command
    virtual void AddRecentFile(const std::string& path) = 0;
    // "Load Subtitle File...": the chosen file, empty when none was chosen.
    virtual std::string ChooseSubtitleFile(const std::string& mediaPath) {
        (void)mediaPath;
        return {};
    }
};

}  // namespace playback
