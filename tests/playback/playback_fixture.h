// The parts around the playback controller in its tests: a playlist and a host
// that record what the controller asks of them, the services on the private
// bus, and waiting on Qt's event loop.
#pragma once

#include "fake_services.h"
#include "player/playback/playback_host.h"
#include "player/playback/playback_playlist.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace playbacktest {

PrivateBus& Bus();

// Runs the event loop until `done` is true or the time is up; returns `done`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

class TestPlaylist : public playback::PlaybackPlaylist {
public:
    void Add(const std::string& path, const std::string& title);
    void Remove(int index);
    void SetTitle(int index, const std::string& title) { entries_.at(index).entry.title = title; }

    int Count() const override { return static_cast<int>(entries_.size()); }
    playback::PlaybackEntry Entry(int index) const override { return entries_.at(index).entry; }
    CellId CellAt(int index) const override { return entries_.at(index).id; }
    int IndexOfCell(CellId cell) const override;
    int FirstSelected() const override { return selected; }
    void SetPlayMark(int index, int mark) override { marks[entries_.at(index).id] = mark; }
    void SetFailedMark(int index, bool failed) override { this->failed[entries_.at(index).id] = failed; }
    bool FailedAt(int index) const;

    int MarkOf(int index) const;
    int selected = -1;
    std::map<CellId, int> marks;
    std::map<CellId, bool> failed;

private:
    struct Item {
        CellId id;
        playback::PlaybackEntry entry;
    };
    std::vector<Item> entries_;
    CellId nextId_ = 1;
};

class TestHost : public playback::PlaybackHost {
public:
    void SetTitle(const std::string& t) override { title = t; }
    bool IsDisplayViewActive() const override { return displayActive; }
    void ShowDisplayView() override { displayActive = true; }
    void ShowPlaylistView() override {
        displayActive = false;
        ++playlistShown;
    }
    void PlaceInDisplayView() override {
        overCell = -1;
        ++placedInDisplay;
    }
    void PlaceOverCell(int index) override { overCell = index; }
    bool IsPlacedOverCell() const override { return overCell >= 0; }
    void CloseMainFrame() override { ++closes; }
    void OpenFiles() override { ++openFiles; }
    void AddRecentFile(const std::string& path) override { recent.push_back(path); }

    std::string title;
    bool displayActive = true;
    int playlistShown = 0;
    int overCell = -1;
    int placedInDisplay = 0;
    int closes = 0;
    int openFiles = 0;
    std::vector<std::string> recent;
};

}  // namespace playbacktest
