// The prober's MediaInfos document as the programs take it: read, classified and
// listed in the properties rows.
#include "common/tools/info_rows.h"
#include "common/tools/media_info.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tools::MediaInfo info;
    // A non-zero result means the document was not taken, so the input is dropped.
    if (tools::ReadMediaInfosText(std::string(fuzzsupport::Bytes(data, size)), info) != 0)
        return 0;
    tools::ClassifyStreams(info);
    const tools::MediaStream* video = tools::FirstVideoStream(info);
    const tools::MediaStream* audio = tools::FirstAudioStream(info);
    FUZZ_CHECK(!video || video->type == tools::kStreamTypeVideo);
    FUZZ_CHECK(!audio || audio->type == tools::kStreamTypeAudio);
    // Classifying only sorts streams that were read, so the two lists together never hold more
    // than all streams.
    FUZZ_CHECK(info.videoStreams.size() + info.audioStreams.size() <= info.streams.size());
    (void)tools::IsSingleStillPicture(info);
    (void)tools::HasOnlyAudio(info);
    (void)info.DurationMs();
    std::vector<tools::InfoRow> rows;
    // The rows are not inspected; the check is that building them for a taken document returns.
    tools::AddInfoRows(rows, info, "/media/clip.mp4");
    return 0;
}
