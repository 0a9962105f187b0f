/*
 * Keeps chapters sorted by start, with no two at the same start, and answers which chapter a
 * position is in and where the chapter keys lead from it.
 */
#include "player/playback/chapters.h"

#include "common/tools/media_info.h"

#include <algorithm>

namespace playback {

void ChapterList::Assign(std::vector<Chapter> chapters) {
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const Chapter& a, const Chapter& b) { return a.startUs < b.startUs; });
    // std::unique keeps the first of each run, and the stable sort left runs in the given order:
    // starts 5, 0, 5 titled A, B, C become B at 0 and A at 5.
    chapters.erase(std::unique(chapters.begin(), chapters.end(),
                               [](const Chapter& a, const Chapter& b) { return a.startUs == b.startUs; }),
                   chapters.end());
    chapters_ = std::move(chapters);
}

int ChapterList::IndexAt(int64_t positionUs) const {
    int index = -1;
    for (size_t i = 0; i < chapters_.size() && chapters_[i].startUs <= positionUs; ++i)
        index = static_cast<int>(i);
    return index;
}

int ChapterList::NextIndex(int64_t positionUs) const {
    const int next = IndexAt(positionUs) + 1;
    return next < Count() ? next : -1;
}

int ChapterList::PreviousIndex(int64_t positionUs) const {
    const int current = IndexAt(positionUs);
    if (current < 0)
        return -1;
    // More than three seconds into a chapter goes back to its start; otherwise to the chapter
    // before, or to the first chapter again. With chapters at 0 s and 60 s, 65 s gives 1 and 61 s
    // gives 0.
    if (positionUs - chapters_[static_cast<size_t>(current)].startUs > kChapterRestartUs)
        return current;
    return current > 0 ? current - 1 : current;
}

std::string ChapterList::Label(const Chapter& chapter, int number) {
    return chapter.title.empty() ? "Chapter " + std::to_string(number) : chapter.title;
}

std::vector<Chapter> ChaptersOf(const tools::MediaInfo& info) {
    std::vector<Chapter> chapters;
    for (const tools::MediaChapter& c : info.chapters)
        chapters.push_back({std::max<int64_t>(0, c.start), c.title});
    return chapters;
}

}  // namespace playback
