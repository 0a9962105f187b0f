// The chapter commands of the playing file: the "Chapters" menu's items and the
// previous and next chapter keys. The chapters come from the prober, asked on
// a thread of its own once the entry has started. Part of the playback
// controller, which routes the commands and the entry's start and stop here.
#pragma once

#include "player/playback/chapters.h"
#include "player/playback/playback_commands.h"
#include "player/playback/playback_engine.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace playback {

class ChapterCommands : public QObject {
    Q_OBJECT
public:
    // Reads the chapters of a file; runs on the reading thread. `cancel` becomes 2 to stop it.
    using Reader = std::function<std::vector<Chapter>(const std::string& path, int32_t* cancel)>;

    explicit ChapterCommands(PlaybackEngine& engine, QObject* parent = nullptr);
    ~ChapterCommands() override;

    // The prober by default.
    void SetReader(Reader reader) { reader_ = std::move(reader); }

    bool Handles(int command) const;
    void Execute(int command, bool active);
    CommandState StateOf(int command, bool active) const;

    // The entry started: its chapters are read. It stopped: they are forgotten.
    void OnStarted();
    void OnStopped();
    // The chapters of the playing entry, as read (or as a test hands them over).
    void SetChapters(std::vector<Chapter> chapters);
    const ChapterList& List() const { return list_; }

    // "Chapter: Middle", or "Chapter 2" for one without a title.
    static std::string ReachedText(const ChapterList& list, int index);

signals:
    void chaptersChanged();
    void chapterReached(const QString& text);

private:
    void Jump(int index);
    void StopReading();

    PlaybackEngine& engine_;
    Reader reader_;
    ChapterList list_;
    std::thread reading_;
    std::shared_ptr<int32_t> cancel_;
    uint64_t generation_ = 0;
};

}  // namespace playback
