/*
 * Probes a source file to fill in its media information and kind, and makes a thumbnail for the
 * list row. PrepareSourceItem is the usual entry point: it probes the source, keeps only items
 * that are ready, and then makes a thumbnail for video items or audio items with a cover. Flag
 * bits on the item record whether the probe succeeded, and whether a thumbnail was tried and is
 * present.
 */
#include "item_media.h"

#include "common/tools/temp_file_guard.h"
#include "common/tools/probe.h"
#include "platform/paths.h"

#include <filesystem>

namespace converter {

SourceCheck ProbeSourceItem(ConvertItem& item, const std::string& proberPath, int32_t* cancel) {
    std::error_code ec;
    // The error_code form does not throw, so a path that cannot be checked is reported as Missing.
    if (!std::filesystem::exists(item.sourcePath, ec))
        return SourceCheck::Missing;
    // The old information, the probed flag and the kind are reset first, so a failed probe leaves
    // none of the earlier results behind.
    item.sourceInfo = tools::MediaInfo{};
    item.flags &= ~kItemSourceProbed;
    item.kind = kKindOther;
    if (tools::ProbeMediaFile(proberPath, item.sourcePath, item.sourceInfo, cancel) != 0) {
        item.sourceInfo = tools::MediaInfo{};
        return SourceCheck::Unreadable;
    }
    item.flags |= kItemSourceProbed;
    // Any video stream makes the item video; otherwise it is audio-only or left as "other".
    if (!item.sourceInfo.videoStreams.empty())
        item.kind = kKindVideo;
    else if (tools::HasOnlyAudio(item.sourceInfo))
        item.kind = kKindAudioOnly;
    // The kind is already set when a single still picture is reported.
    return tools::IsSingleStillPicture(item.sourceInfo) ? SourceCheck::StillPicture : SourceCheck::Ready;
}

bool HasCoverThumbnail(const ConvertItem& item) {
    return item.kind == kKindAudioOnly && (item.sourceInfo.flags & tools::kMediaHasCover);
}

std::unique_ptr<ConvertItem> PrepareSourceItem(const std::string& path, const std::string& proberPath,
                                               const tools::ThumbnailSettings& settings,
                                               const tools::FrameGrabber& grab, int32_t* cancel) {
    auto item = std::make_unique<ConvertItem>();
    item->sourcePath = path;
    // Missing, unreadable and still-picture sources all give nullptr here.
    if (ProbeSourceItem(*item, proberPath, cancel) != SourceCheck::Ready)
        return nullptr;
    if (item->kind == kKindVideo || HasCoverThumbnail(*item))
        MakeThumbnail(*item, settings, grab, cancel);
    return item;
}

int MakeThumbnail(ConvertItem& item, const tools::ThumbnailSettings& settings, const tools::FrameGrabber& grab,
                  int32_t* cancel) {
    // A thumbnail is attempted only once per item, and later calls return 1 without retrying.
    if (item.flags & kItemThumbnailTried)
        return 1;
    int result = -1;
    const std::string scratch = platform::MakeTempFileName("~CR");
    // If no scratch name can be made, the result stays -1, so the item ends marked as tried with
    // no thumbnail.
    if (!scratch.empty()) {
        tools::TempFileGuard guard(scratch);
        QImage thumbnail;
        if (HasCoverThumbnail(item)) {
            // A square cover keeps its shape in the cell.
            QImage cover;
            result = tools::GrabCoverPicture(item.sourcePath, scratch, grab, cancel, cover);
            if (result == 0)
                thumbnail = tools::FitOnBlack(cover, settings.width, settings.height);
            // A cover that was grabbed but could not be fitted still counts as a failure.
            if (thumbnail.isNull())
                result = -1;
        } else {
            result = tools::GrabThumbnail(item.sourcePath, item.sourceInfo.DurationMs(), scratch, settings, grab,
                                          cancel, thumbnail);
        }
        // On failure the thumbnail is cleared, so no earlier image is kept.
        item.thumbnail = result == 0 ? thumbnail : QImage();
    }
    if (result == 0)
        item.flags |= kItemThumbnailPresent;
    else
        item.flags &= ~kItemThumbnailPresent;
    item.flags |= kItemThumbnailTried;
    return result;
}

}  // namespace converter
