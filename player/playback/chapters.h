// The chapters of the playing file, as the prober reports them: the Play menu's
// "Chapters", the marks on the seek bar, and where the chapter keys lead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {
struct MediaInfo;
}

namespace playback {

struct Chapter {
    int64_t startUs = 0;
    std::string title;
    bool operator==(const Chapter&) const = default;
};

// Going back from further into a chapter than this starts it again.
constexpr int64_t kChapterRestartUs = 3'000'000;

class ChapterList {
public:
    // Sorted by start; chapters that start at the same time keep the first.
    void Assign(std::vector<Chapter> chapters);
    void Clear() { chapters_.clear(); }
    const std::vector<Chapter>& All() const { return chapters_; }
    int Count() const { return static_cast<int>(chapters_.size()); }

    // The chapter playing at `positionUs`; -1 before the first or without chapters.
    int IndexAt(int64_t positionUs) const;
    // Where the keys lead from `positionUs`; -1 for nowhere.
    int NextIndex(int64_t positionUs) const;
    int PreviousIndex(int64_t positionUs) const;

    // The chapter's title, or "Chapter N" (N from 1) without one.
    static std::string Label(const Chapter& chapter, int number);

private:
    std::vector<Chapter> chapters_;
};

// The chapters of the prober's report.
std::vector<Chapter> ChaptersOf(const tools::MediaInfo& info);

}  // namespace playback
