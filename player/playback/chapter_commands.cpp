/*
 * Turns the playing entry's chapters into commands: Execute seeks to the chosen chapter, and
 * StateOf gives each chapter item its label, start time and check mark. OnStarted reads the
 * chapters on a thread and posts them back to the object's own thread, where SetChapters stores
 * them. generation_ ties each answer to one start, so a later start or a stop drops an earlier
 * answer.
 */
#include "player/playback/chapter_commands.h"

#include "common/tools/media_info.h"
#include "common/tools/probe.h"
#include "player/playback/position_store.h"

namespace playback {

namespace {

// Addresses are not probed, and a failed probe gives no chapters rather than an error.
std::vector<Chapter> ProbeChapters(const std::string& path, int32_t* cancel) {
    tools::MediaInfo info;
    if (path.find("://") != std::string::npos || tools::ProbeMediaFile(path, info, cancel) != 0)
        return {};
    return ChaptersOf(info);
}

bool InRange(int command, int first, int last) { return command >= first && command <= last; }

}  // namespace

ChapterCommands::ChapterCommands(PlaybackEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine), reader_(ProbeChapters) {}

ChapterCommands::~ChapterCommands() { StopReading(); }

// Asks a running read to stop and then waits for it, so there is at most one reading thread at a
// time.
void ChapterCommands::StopReading() {
    if (cancel_)
        *cancel_ = 2;
    if (reading_.joinable())
        reading_.join();
    cancel_.reset();
}

bool ChapterCommands::Handles(int command) const {
    return command == kCmdPreviousChapter || command == kCmdNextChapter ||
           InRange(command, kCmdChapterFirst, kCmdChapterLast);
}

void ChapterCommands::Execute(int command, bool active) {
    if (!active)
        return;
    // Next and previous are worked out from the current position; any other handled command is an
    // index into the list, which Jump checks against the list's size.
    const int64_t at = engine_.PositionUs();
    if (command == kCmdNextChapter)
        Jump(list_.NextIndex(at));
    else if (command == kCmdPreviousChapter)
        Jump(list_.PreviousIndex(at));
    else
        Jump(command - kCmdChapterFirst);
}

CommandState ChapterCommands::StateOf(int command, bool active) const {
    CommandState s;
    const int64_t at = engine_.PositionUs();
    if (command == kCmdNextChapter) {
        s.enabled = active && list_.NextIndex(at) >= 0;
        return s;
    }
    if (command == kCmdPreviousChapter) {
        s.enabled = active && list_.PreviousIndex(at) >= 0;
        return s;
    }
    const int index = command - kCmdChapterFirst;
    if (!active || index >= list_.Count()) {
        s.enabled = false;  // the placeholder keeps its own words, greyed
        return s;
    }
    const Chapter& chapter = list_.All()[static_cast<size_t>(index)];
    std::string title = ChapterList::Label(chapter, index + 1);
    // Doubles each ampersand so that the menu shows it instead of taking it as a mnemonic: "Q&A"
    // becomes "Q&&A", and the step of 2 moves past the pair just made.
    for (size_t amp = 0; (amp = title.find('&', amp)) != std::string::npos; amp += 2)
        title.insert(amp, 1, '&');
    s.text = title + "\t" + PositionStore::FormatTime(chapter.startUs);
    s.checkable = true;
    s.checked = list_.IndexAt(at) == index;
    return s;
}

void ChapterCommands::Jump(int index) {
    if (index < 0 || index >= list_.Count())
        return;
    engine_.Seek(list_.All()[static_cast<size_t>(index)].startUs, false);
    emit chapterReached(QString::fromStdString(ReachedText(list_, index)));
}

std::string ChapterCommands::ReachedText(const ChapterList& list, int index) {
    const Chapter& chapter = list.All()[static_cast<size_t>(index)];
    return chapter.title.empty() ? "Chapter " + std::to_string(index + 1) : "Chapter: " + chapter.title;
}

void ChapterCommands::OnStarted() {
    StopReading();
    const uint64_t generation = ++generation_;
    cancel_ = std::make_shared<int32_t>(0);
    // The thread ends before this object does (StopReading); its answer is
    // taken only while the same entry plays.
    reading_ = std::thread([this, generation, path = engine_.Path(), cancel = cancel_, reader = reader_] {
        std::vector<Chapter> chapters = reader(path, cancel.get());
        QMetaObject::invokeMethod(
            this,
            [this, generation, chapters = std::move(chapters)] {
                if (generation == generation_)
                    SetChapters(chapters);
            },
            Qt::QueuedConnection);
    });
}

void ChapterCommands::OnStopped() {
    ++generation_;
    if (list_.Count() == 0)
        return;
    list_.Clear();
    emit chaptersChanged();
}

void ChapterCommands::SetChapters(std::vector<Chapter> chapters) {
    list_.Assign(std::move(chapters));
    emit chaptersChanged();
}

}  // namespace playback
