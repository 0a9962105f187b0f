#include "item_media.h"

#include "pending_paths.h"
#include "pending_tools.h"

namespace converter {

int MakeThumbnail(ConvertItem& item, const tools::ThumbnailSettings& settings, const tools::FrameGrabber& grab,
                  int32_t* cancel) {
    if (item.flags & kItemThumbnailTried)
        return 1;
    int result = -1;
    const std::string scratch = pending::MakeTempFileName();
    if (!scratch.empty()) {
        pending::TempFileGuard guard(scratch);
        QImage thumbnail;
        result = tools::GrabThumbnail(item.sourcePath, item.sourceInfo.DurationMs(), scratch, settings, grab,
                                      cancel, thumbnail);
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
