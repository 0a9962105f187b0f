// CPlayThread: runs the playback tool for one entry and waits for it, then tells
// the PlaybackWindow (kMsgPlayThreadEnded) that it has ended.
#pragma once

#include <QThread>

#include <string>

namespace playback {

class PlaybackEngine;

class CPlayThread : public QThread {
    Q_OBJECT
public:
    CPlayThread(PlaybackEngine& engine, std::string commandLine, QObject* notify);

protected:
    void run() override;

private:
    PlaybackEngine& engine_;
    std::string commandLine_;
    QObject* notify_;  // outlives the thread: its owner waits for the end
};

}  // namespace playback
