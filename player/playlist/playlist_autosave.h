// Saves the playlist soon after it changes, so that a crash, a kill or a
// power cut loses at most the last few seconds of it. Changes are gathered:
// the first starts the wait, and one save writes all that came meanwhile.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace playlist {

class PlaylistModel;

class PlaylistAutoSave : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDelayMs = 2000;

    PlaylistAutoSave(PlaylistModel& model, std::function<void()> save, int delayMs = kDefaultDelayMs,
                     QObject* parent = nullptr);

    // Saves now when a change waits.
    void Flush();
    bool Pending() const { return timer_.isActive(); }

private:
    void Changed();
    void Save();

    std::function<void()> save_;
    QTimer timer_;
};

}  // namespace playlist
