/*
 * Test doubles for the playback tests: WaitUntil polls a condition while letting Qt handle events,
 * and TestPlaylist holds entries under their own ids, keeping play and failure marks in maps keyed
 * by id rather than by position.
 */
#include "playback_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace playbacktest {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Each pass handles up to 20 ms of events and then sleeps 5 ms, so the check runs about
        // every 25 ms and the timeout can run over by about one pass.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void TestPlaylist::Add(const std::string& path, const std::string& title) {
    entries_.push_back({nextId_++, {path, title, 0}});
}

void TestPlaylist::Remove(int index) { entries_.erase(entries_.begin() + index); }

int TestPlaylist::IndexOfCell(CellId cell) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id == cell)
            return static_cast<int>(i);
    }
    return -1;
}

int TestPlaylist::MarkOf(int index) const {
    const auto it = marks.find(entries_.at(index).id);
    return it == marks.end() ? 0 : it->second;
}

bool TestPlaylist::FailedAt(int index) const {
    const auto it = failed.find(entries_.at(index).id);
    return it != failed.end() && it->second;
}

}  // namespace playbacktest
