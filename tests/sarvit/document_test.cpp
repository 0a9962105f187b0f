// The prober's document and codec numbers, checked against the programs' reader.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "codec_numbers.h"
#include "common/tools/media_info.h"
#include "media_probe.h"

using namespace tools;

TEST(SarvitDocument, ReadsBackExactlyAsWritten) {
    MediaInfo written;
    written.flags = 0;
    written.format = "Matroska / WebM \"live\" <&>";
    written.size = 5LL << 32;
    written.startTime = -42;
    written.duration = 9000000000LL;
    written.bitRate = 2147483647;
    written.streamCount = 4;
    written.title = "Grüße & <Tags> \"quoted\" 'single'";
    written.author = "  leading and trailing  ";
    written.copyright = "line one\nline two";
    written.comment = "東京";
    written.album = "]]> not a section";
    written.genre = "";  // empty tags are left out
    written.year = 1999;
    written.track = 12;
    MediaStream video;
    video.type = 0;
    video.codec = 1019;
    video.flags = sarvit::kStreamDefault;
    video.format = "H.264";
    video.startTime = 3000;
    video.duration = 8999000000LL;
    video.frames = 215976;
    video.width = 1920;
    video.height = 1080;
    video.aspectNum = 16;
    video.aspectDen = 9;
    video.frameRateNum = 24000;
    video.frameRateDen = 1001;
    video.bitRate = 4000000;
    MediaStream audio;
    audio.type = 1;
    audio.codec = 2013;
    audio.format = "Opus";
    audio.frames = 450000;
    audio.channels = 6;
    audio.sampleRate = 48000;
    audio.bitRate = 256000;
    MediaStream subtitle;
    subtitle.type = sarvit::kTypeSubtitle;
    subtitle.codec = 3001;
    subtitle.format = "SubRip";
    MediaStream cover;
    cover.type = sarvit::kTypeCoverPicture;
    cover.codec = 8;
    cover.flags = sarvit::kStreamCoverPicture;
    cover.format = "JPEG image";
    written.streams = {video, audio, subtitle, cover};

    const std::string xml = sarvit::FormatMediaInfos(written);
    MediaInfo read;
    ASSERT_EQ(ReadMediaInfosText(xml, read), 0) << xml;
    EXPECT_EQ(read.flags, written.flags);
    EXPECT_EQ(read.format, written.format);
    EXPECT_EQ(read.size, written.size);
    EXPECT_EQ(read.startTime, written.startTime);
    EXPECT_EQ(read.duration, written.duration);
    EXPECT_EQ(read.bitRate, written.bitRate);
    EXPECT_EQ(read.streamCount, written.streamCount);
    EXPECT_EQ(read.title, written.title);
    EXPECT_EQ(read.author, written.author);
    EXPECT_EQ(read.copyright, written.copyright);
    EXPECT_EQ(read.comment, written.comment);
    EXPECT_EQ(read.album, written.album);
    EXPECT_EQ(read.genre, written.genre);
    EXPECT_EQ(read.year, written.year);
    EXPECT_EQ(read.track, written.track);
    ASSERT_EQ(read.streams.size(), written.streams.size());
    for (size_t i = 0; i < read.streams.size(); ++i) {
        SCOPED_TRACE(i);
        const MediaStream& r = read.streams[i];
        const MediaStream& w = written.streams[i];
        EXPECT_EQ(r.type, w.type);
        EXPECT_EQ(r.codec, w.codec);
        EXPECT_EQ(r.flags, w.flags);
        EXPECT_EQ(r.format, w.format);
        EXPECT_EQ(r.startTime, w.startTime);
        EXPECT_EQ(r.duration, w.duration);
        EXPECT_EQ(r.frames, w.frames);
        EXPECT_EQ(r.bitRate, w.bitRate);
        EXPECT_EQ(r.width, w.width);
        EXPECT_EQ(r.height, w.height);
        EXPECT_EQ(r.aspectNum, w.aspectNum);
        EXPECT_EQ(r.aspectDen, w.aspectDen);
        EXPECT_EQ(r.frameRateNum, w.frameRateNum);
        EXPECT_EQ(r.frameRateDen, w.frameRateDen);
        EXPECT_EQ(r.channels, w.channels);
        EXPECT_EQ(r.sampleRate, w.sampleRate);
    }
    ClassifyStreams(read);
    EXPECT_EQ(read.videoStreams, (std::vector<int32_t>{0}));
    EXPECT_EQ(read.audioStreams, (std::vector<int32_t>{1}));
}

TEST(SarvitCodecNumbers, TableIsConsistent) {
    int count = 0;
    const sarvit::CodecNumberRow* rows = sarvit::CodecNumberRows(&count);
    const std::set<int32_t> shared = {sarvit::kOtherPicture, sarvit::kOtherVideo};
    std::set<AVCodecID> ids;
    std::map<int32_t, int> uses;
    std::set<int32_t> stills;
    for (int i = 0; i < count; ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(avcodec_get_name(row.id));
        EXPECT_TRUE(ids.insert(row.id).second) << "codec listed twice";
        // A video or audio number is never one of the picture numbers.
        EXPECT_FALSE(IsStillPictureCodec(row.number));
        EXPECT_GE(row.number, 1000);
        ++uses[row.number];
        if (row.stillNumber != 0) {
            EXPECT_TRUE(IsStillPictureCodec(row.stillNumber));
            EXPECT_EQ(avcodec_get_type(row.id), AVMEDIA_TYPE_VIDEO);
            ++uses[row.stillNumber];
            stills.insert(row.stillNumber);
        }
    }
    for (const auto& [number, times] : uses) {
        if (!shared.count(number)) {
            EXPECT_EQ(times, 1) << number << " given to more than one codec";
        }
    }
    // Every picture number the programs know is given out.
    EXPECT_EQ(stills, (std::set<int32_t>{8, 9, 10, 12, 55, 63, 64, 65, 66, 67, 68, 80, 90, 95, 98, 99, 111}));

    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_MJPEG, true), 8);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_MJPEG, false), 1008);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_H264, false), 1019);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_NONE, false), 0);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_RPZA, false), sarvit::kOtherVideo);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_MACE3, false), sarvit::kOtherAudio);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_RPZA, true), sarvit::kOtherPicture);
}
