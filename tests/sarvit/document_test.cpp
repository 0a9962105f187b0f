// The prober's document and codec numbers, checked against the programs' reader.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "codec_numbers.h"
#include "common/tools/media_info.h"
#include "media_probe.h"

using namespace tools;

// The written MediaInfo is filled with values that stress the round trip through FormatMediaInfos
// and ReadMediaInfosText. These include characters that need escaping inside attributes, non-ASCII
// text, a newline, blanks at both ends, a size above 32 bits, a negative start time and the
// largest 32-bit bit rate. Every field read back must equal the one written.
TEST(SarvitDocument, ReadsBackExactlyAsWritten) {
    MediaInfo written;
    written.flags = 0;
    written.format = "Matroska / WebM \"live\" <&>";
    // 5 << 32 is 21474836480, which survives only if both writer and reader keep the size as 64
    // bits.
    written.size = 5LL << 32;
    written.startTime = -42;
    written.duration = 9000000000LL;
    // 2147483647 is the largest int32_t, the top of the bit rate's range.
    written.bitRate = 2147483647;
    written.streamCount = 4;
    written.title = "Grüße & <Tags> \"quoted\" 'single'";
    // These blanks must come back as they are, so neither side may trim attribute values.
    written.author = "  leading and trailing  ";
    // A newline inside an attribute value must be written so that the reader returns it unchanged
    // rather than as a blank.
    written.copyright = "line one\nline two";
    written.comment = "東京";
    // The reader must take this text literally, not as the end of a section.
    written.album = "]]> not a section";
    written.genre = "";  // empty tags are left out
    written.year = 1999;
    written.track = 12;
    MediaStream video;
    video.type = 0;
    video.codec = 1019;
    // Flags set with the prober's constants here and with the reader's constants on the subtitle
    // must compare equal after reading, so both sets of constants have to agree bit for bit.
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
    // 270 is a quarter turn, one of the rotations the reader keeps; the reader test below shows 45
    // being dropped.
    video.rotation = 270;
    video.mirrored = true;
    MediaStream audio;
    audio.type = 1;
    audio.codec = 2013;
    audio.format = "Opus";
    audio.frames = 450000;
    audio.channels = 6;
    audio.sampleRate = 48000;
    audio.bitRate = 256000;
    audio.language = "ger";
    audio.title = "Deutsch – \"Kommentar\" & <mehr>";
    MediaStream subtitle;
    subtitle.type = sarvit::kTypeSubtitle;
    subtitle.codec = 3001;
    // Two flags are combined so that the round trip must keep more than one bit of a stream's
    // flags.
    subtitle.flags = kStreamFlagForced | kStreamFlagDefault;
    subtitle.format = "SubRip";
    subtitle.language = "eng";
    subtitle.title = "東京 'signs'";
    MediaStream cover;
    cover.type = sarvit::kTypeCoverPicture;
    // 8 is what CodecNumber gives MJPEG as a still picture, as the codec test below asserts.
    cover.codec = 8;
    cover.flags = sarvit::kStreamCoverPicture;
    cover.format = "JPEG image";
    written.streams = {video, audio, subtitle, cover};
    // The last chapter has an empty title and an end past 32 bits, so an empty chapter title must
    // read back as empty.
    written.chapters = {{0, 1000000, "Anfang – Grüße"}, {1000000, 2000000, "Middle & <\"more\">"},
                        {2000000, 9000000000LL, ""}};

    const std::string xml = sarvit::FormatMediaInfos(written);
    MediaInfo read;
    // On failure the whole document is printed, which shows which value did not survive.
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
    // ASSERT stops the test here, so the loop below never indexes written.streams past what was
    // read.
    ASSERT_EQ(read.streams.size(), written.streams.size());
    for (size_t i = 0; i < read.streams.size(); ++i) {
        // SCOPED_TRACE tags every failure inside the loop with the stream index.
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
        EXPECT_EQ(r.language, w.language);
        EXPECT_EQ(r.title, w.title);
        EXPECT_EQ(r.rotation, w.rotation);
        EXPECT_EQ(r.mirrored, w.mirrored);
    }
    ASSERT_EQ(read.chapters.size(), written.chapters.size());
    for (size_t i = 0; i < read.chapters.size(); ++i) {
        EXPECT_EQ(read.chapters[i].start, written.chapters[i].start) << i;
        EXPECT_EQ(read.chapters[i].end, written.chapters[i].end) << i;
        EXPECT_EQ(read.chapters[i].title, written.chapters[i].title) << i;
    }
    // ClassifyStreams fills the index lists from the stream types, so only stream 0 counts as
    // video and only stream 1 as audio. The subtitle and the cover picture land in neither list.
    ClassifyStreams(read);
    EXPECT_EQ(read.videoStreams, (std::vector<int32_t>{0}));
    EXPECT_EQ(read.audioStreams, (std::vector<int32_t>{1}));
}

// What older readers rely on stays in place: the additions are new attributes at
// the end of a Stream and one element after Meta, each written only when it says
// something.
TEST(SarvitDocument, AdditionsLeaveTheOldDocumentAsItWas) {
    // Apart from the video size and the audio type, plain holds only defaults. For a document like
    // this the new attributes and the Chapters element must not appear at all.
    MediaInfo plain;
    MediaStream video;
    video.width = 160;
    video.height = 120;
    MediaStream audio;
    audio.type = kStreamTypeAudio;
    plain.streams = {video, audio};
    const std::string before = sarvit::FormatMediaInfos(plain);
    EXPECT_EQ(before.find("Language"), std::string::npos) << before;
    EXPECT_EQ(before.find("Title="), std::string::npos) << before;
    EXPECT_EQ(before.find("Rotation"), std::string::npos) << before;
    EXPECT_EQ(before.find("Mirrored"), std::string::npos) << before;
    EXPECT_EQ(before.find("Chapters"), std::string::npos) << before;

    // rich copies plain and adds one new value to each stream, plus one chapter.
    MediaInfo rich = plain;
    rich.streams[0].rotation = 90;
    rich.streams[1].language = "eng";
    rich.chapters = {{0, 5, "One"}};
    const std::string after = sarvit::FormatMediaInfos(rich);
    // Searches start at the first Stream element. Each pattern requires the new attribute to
    // follow BitRate="0" directly and to close the element, so each new attribute must be the last
    // one written.
    const size_t stream = after.find("<Stream");
    EXPECT_NE(after.find("BitRate=\"0\" Rotation=\"90\"/>", stream), std::string::npos) << after;
    EXPECT_NE(after.find("BitRate=\"0\" Language=\"eng\"/>", stream), std::string::npos) << after;
    EXPECT_LT(after.find("<Meta"), after.find("<Chapters>")) << after;
    EXPECT_NE(after.find("<Chapter Start=\"0\" End=\"5\" Title=\"One\"/>"), std::string::npos) << after;
}

// The hand-made document mixes good and bad values. There is a 45-degree turn, a non-numeric
// rotation, a mirror flag that is not "1", an orientation on an audio stream, chapters missing
// attributes, and an unknown element inside Chapters.
TEST(SarvitDocument, ReaderTakesOnlyWhatMakesSense) {
    const char* xml =
        "<MediaInfos><MediaInfo StreamCount=\"3\">"
        "<Stream Type=\"0\" Rotation=\"45\" Mirrored=\"maybe\"/>"
        "<Stream Type=\"0\" Rotation=\"abc\" Mirrored=\"1\"/>"
        "<Stream Type=\"1\" Rotation=\"90\" Mirrored=\"1\" Language=\"\" Title=\"Main\"/>"
        "<Meta/>"
        "<Chapters><Chapter Start=\"10\"/><Chapter Title=\"only a title\" End=\"x\"/><Other/></Chapters>"
        "</MediaInfo></MediaInfos>";
    MediaInfo info;
    ASSERT_EQ(ReadMediaInfosText(xml, info), 0);
    ASSERT_EQ(info.streams.size(), 3u);
    EXPECT_EQ(info.streams[0].rotation, 0);  // not a quarter turn
    EXPECT_FALSE(info.streams[0].mirrored);
    // The rotation "abc" falls back to 0, yet Mirrored="1" on the same stream is still taken, so
    // each attribute is judged on its own.
    EXPECT_EQ(info.streams[1].rotation, 0);
    EXPECT_TRUE(info.streams[1].mirrored);
    EXPECT_EQ(info.streams[2].rotation, 0);  // audio has no orientation
    EXPECT_FALSE(info.streams[2].mirrored);
    // An empty Language attribute reads as an empty string.
    EXPECT_EQ(info.streams[2].language, "");
    EXPECT_EQ(info.streams[2].title, "Main");
    // The Other element is skipped, so only Chapter elements count. A missing End and a
    // non-numeric End both read as 0.
    ASSERT_EQ(info.chapters.size(), 2u);
    EXPECT_EQ(info.chapters[0].start, 10);
    EXPECT_EQ(info.chapters[0].end, 0);
    EXPECT_EQ(info.chapters[1].title, "only a title");
    EXPECT_EQ(info.chapters[1].end, 0);
}

// The test walks the codec-number table. Each codec may appear once, and each main number must be
// at least 1000 and never a picture number. Each still number must be a picture number that
// belongs to a video codec. Apart from the two shared fallbacks, no number may be given out twice.
TEST(SarvitCodecNumbers, TableIsConsistent) {
    int count = 0;
    const sarvit::CodecNumberRow* rows = sarvit::CodecNumberRows(&count);
    // These two fallback numbers may be shared by many rows, so they are exempt from the
    // uniqueness check.
    const std::set<int32_t> shared = {sarvit::kOtherPicture, sarvit::kOtherVideo};
    std::set<AVCodecID> ids;
    std::map<int32_t, int> uses;
    std::set<int32_t> stills;
    for (int i = 0; i < count; ++i) {
        const auto& row = rows[i];
        // The trace names the codec, so a failure inside the loop says which row broke the rule.
        SCOPED_TRACE(avcodec_get_name(row.id));
        EXPECT_TRUE(ids.insert(row.id).second) << "codec listed twice";
        // A video or audio number is never one of the picture numbers.
        EXPECT_FALSE(IsStillPictureCodec(row.number));
        EXPECT_GE(row.number, 1000);
        // Main and still numbers are counted in one map, so a still number that is also used as
        // some other row's main number is caught as a duplicate.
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

    // Worked cases: MJPEG maps to 8 as a still and to 1008 otherwise, and H.264 maps to 1019.
    // AV_CODEC_ID_NONE gives 0. RPZA and MACE3 fall back to kOtherVideo and kOtherAudio, and RPZA
    // asked for as a still gives kOtherPicture.
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_MJPEG, true), 8);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_MJPEG, false), 1008);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_H264, false), 1019);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_NONE, false), 0);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_RPZA, false), sarvit::kOtherVideo);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_MACE3, false), sarvit::kOtherAudio);
    EXPECT_EQ(sarvit::CodecNumber(AV_CODEC_ID_RPZA, true), sarvit::kOtherPicture);
}
