// Everything of the source that the output keeps besides the streams it re-encodes:
// container tags, cover art, chapters and soft subtitles, and the subtitle track
// drawn into the picture.
#pragma once

#include "input_file.h"
#include "options.h"
#include "output_file.h"
#include "source_carry.h"
#include "subtitle_stream.h"
#include "tool_channel.h"

#include <memory>
#include <string>
#include <vector>

namespace tulmek {

class SourceExtras {
public:
    // `main` is the source the tags, chapters and subtitles come from; `subtitleFiles`
    // are the inputs opened from -subfile (null where a file could not be read).
    SourceExtras(const Options& options, const AVOutputFormat* format, InputFile& main,
                 std::vector<InputFile*> subtitleFiles, ToolChannel& channel);
    ~SourceExtras();

    // Checks -burnsub and takes the track out of the soft ones. False with *error
    // when the track does not exist.
    bool PlanBurnIn(std::string* error);
    // The filters that draw the burnt-in track (after scaling), once the start of the
    // output timeline is fixed; empty: none.
    std::string BurnFilter() const;

    // Tags, track descriptions, cover and subtitle tracks, once the output and its
    // re-encoded streams are set up. `slots` pairs each re-encoded stream's slot
    // with its source stream.
    struct Track {
        int slot;
        const AVStream* source;
    };
    bool AddToOutput(OutputFile& output, const std::vector<Track>& tracks, bool withVideo, std::string* error);
    // Chapters, once the start of the output timeline is fixed.
    void AddChapters(OutputFile& output) const;

    SubtitleStream* StreamFor(const InputFile& input, int index);
    std::vector<int> UsedStreams(const InputFile& input) const;
    bool Feeds(const InputFile& input) const;

private:
    void AddCover(OutputFile& output, AVDictionary** tags);
    // Where the container names a track by other means than its title tag.
    void NameTrack(AVDictionary** tags) const;
    void AddSubtitles(OutputFile& output, std::string* error);
    // The source's subtitle streams, then each subtitle file's first.
    struct SubtitleTrack {
        InputFile* input;
        int index;
    };
    std::vector<SubtitleTrack> SubtitleTracks() const;

    const Options& options_;
    InputFile& main_;
    std::vector<InputFile*> subtitleFiles_;
    ToolChannel& channel_;
    TargetHolds holds_;
    int burnt_ = -1;  // index into SubtitleTracks()
    std::vector<std::unique_ptr<SubtitleStream>> subtitles_;
};

}  // namespace tulmek
