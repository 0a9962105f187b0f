/*
 * Tests reading a MediaInfos XML document into MediaInfo and its MediaStream list, sorting the
 * streams into video and audio, spotting still pictures, and turning a probed file into
 * label/value InfoRows. The reader tests write text to a fresh file and call ReadMediaInfos, which
 * returns 0 on success and -1 when it refuses. ClassifyStreams must run before FirstVideoStream,
 * FirstAudioStream, HasOnlyAudio or IsSingleStillPicture are asked, since it fills the flags and
 * index lists they read. AddInfoRows appends rows for the file name, size, duration, format, bit
 * rate, chapters and each stream.
 */
#include "common/tools/media_info.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/tools/info_rows.h"
#include "test_support.h"

using namespace tools;

namespace {

// Writes text to a file of the test's own folder and reads it back as a document.
class ReaderTest : public ::testing::Test {
protected:
    // Each call writes a new numbered file, so a case in a loop never reads the file of the case
    // before it.
    int Read(const std::string& text, MediaInfo& info) {
        const std::string path = dir_.file("info" + std::to_string(++count_) + ".xml");
        // The temporary stream is flushed and closed at the end of this statement, before the
        // read. Binary mode writes the bytes exactly as given, including a byte-order mark.
        std::ofstream(path, std::ios::binary) << text;
        return ReadMediaInfos(path, info);
    }
    testsupport::TempDir dir_;
    int count_ = 0;
};

// Covers the awkward parts of a document: a size above 32 bits, a negative start time, entities
// and non-ASCII text, whitespace inside an element, audio attributes on the video stream and video
// attributes on an audio stream. It also has a second MediaInfo that must be ignored.
const char kFullDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<MediaInfos>
  <MediaInfo Flags="16" Format="MPEG-4" Size="8589934592" StartTime="-1000" Duration="7200000000"
             BitRate="1500000" StreamCount="4">
    <Stream Type="0" Codec="1027" Flags="1" Format="H.264" StartTime="0" Duration="7200000000"
            Frames="180000" Resolution="1920x1080" Aspect="16/9" FrameRate="30000/1001" BitRate="1300000"
            Channels="6" SampleRate="48000"/>
    <Stream Type="2" Codec="3001" Format="SubRip subtitle"/>
    <Stream Type="1" Codec="2010" Format="AAC" StartTime="23000" Duration="7199000000" Frames="337453"
            Channels="2" SampleRate="48000" BitRate="192000" Resolution="10x10"/>
    <Stream Type="1" Codec="2001" Format="MP3" Channels="1" SampleRate="44100"/>
    <Meta Year="2009" Track="3">
      <Title>Grüße &amp; &lt;more&gt;</Title><Author>A. Artist</Author><Copyright>(c) me</Copyright>
      <Comment>  spaced  </Comment><Album>Album</Album><Genre>Pop</Genre>
    </Meta>
  </MediaInfo>
  <MediaInfo Format="second one is ignored"/>
</MediaInfos>
)";

}  // namespace

TEST_F(ReaderTest, ReadsEveryFieldOfADocument) {
    MediaInfo info;
    ASSERT_EQ(Read(kFullDocument, info), 0);
    EXPECT_EQ(info.flags, 16u);
    EXPECT_EQ(info.format, "MPEG-4");
    EXPECT_EQ(info.size, 8589934592LL);
    EXPECT_EQ(info.startTime, -1000);
    EXPECT_EQ(info.duration, 7200000000LL);
    // DurationMs divides the stored duration by 1000: 7200000000 becomes 7200000.
    EXPECT_EQ(info.DurationMs(), 7200000);
    EXPECT_EQ(info.bitRate, 1500000);
    EXPECT_EQ(info.streamCount, 4);
    EXPECT_EQ(info.title, "Grüße & <more>");
    EXPECT_EQ(info.author, "A. Artist");
    EXPECT_EQ(info.copyright, "(c) me");
    EXPECT_EQ(info.comment, "  spaced  ");
    EXPECT_EQ(info.album, "Album");
    EXPECT_EQ(info.genre, "Pop");
    EXPECT_EQ(info.year, 2009);
    EXPECT_EQ(info.track, 3);
    // Four streams come from the Stream elements. The count is not taken from StreamCount.
    ASSERT_EQ(info.streams.size(), 4u);

    const MediaStream& v = info.streams[0];
    EXPECT_EQ(v.type, 0);
    EXPECT_EQ(v.codec, 1027);
    EXPECT_EQ(v.flags, 1u);
    EXPECT_EQ(v.format, "H.264");
    EXPECT_EQ(v.frames, 180000);
    EXPECT_EQ(v.duration, 7200000000LL);
    EXPECT_EQ(v.width, 1920);
    EXPECT_EQ(v.height, 1080);
    EXPECT_EQ(v.aspectNum, 16);
    EXPECT_EQ(v.aspectDen, 9);
    EXPECT_EQ(v.frameRateNum, 30000);
    EXPECT_EQ(v.frameRateDen, 1001);
    EXPECT_EQ(v.bitRate, 1300000);
    EXPECT_EQ(v.channels, 0) << "audio attributes are not read for video";
    EXPECT_EQ(v.sampleRate, 0);

    const MediaStream& a = info.streams[2];
    EXPECT_EQ(a.type, 1);
    EXPECT_EQ(a.startTime, 23000);
    EXPECT_EQ(a.frames, 337453);
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(a.sampleRate, 48000);
    EXPECT_EQ(a.bitRate, 192000);
    EXPECT_EQ(a.width, 0) << "video attributes are not read for audio";

    EXPECT_EQ(info.streams[1].type, 2);
    EXPECT_EQ(info.streams[1].format, "SubRip subtitle");

    // ClassifyStreams ORs the video and audio bits into the flags read from the file, keeping 16.
    // The audio list holds stream indices, so it skips the subtitle at index 1 and reads {2, 3}.
    ClassifyStreams(info);
    EXPECT_EQ(info.flags, 16u | kMediaHasVideo | kMediaHasAudio);
    EXPECT_EQ(info.videoStreams, (std::vector<int32_t>{0}));
    EXPECT_EQ(info.audioStreams, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(FirstVideoStream(info), &info.streams[0]);
    EXPECT_EQ(FirstAudioStream(info), &info.streams[2]);
    EXPECT_FALSE(HasOnlyAudio(info));
    EXPECT_FALSE(IsSingleStillPicture(info));
}

// Each case puts one Stream with the given attributes inside a MediaInfo whose Size and Duration
// cannot be parsed. The expected streams are built from defaults by lambdas called in place. A
// value that does not parse keeps the field's default instead of failing the document. "640x"
// still yields the width, and "4/three" still yields the numerator. Type 7 reads neither the video
// attributes nor the audio ones.
TEST_F(ReaderTest, MissingAndUnparsableValues) {
    const struct {
        const char* stream;  // attributes of the one Stream element
        MediaStream expected;
    } cases[] = {
        {"", {}},  // no Type: a video stream
        {R"(Resolution="640x")", [] { MediaStream s; s.width = 640; return s; }()},
        {R"(Resolution="640")", [] { MediaStream s; s.width = 640; return s; }()},
        {R"(Resolution="x480" FrameRate="25")",
         [] { MediaStream s; s.height = 480; s.frameRateNum = 25; return s; }()},
        {R"(Resolution="wide x tall" Aspect="4/three" Codec="h264" Frames="many" BitRate="" Flags="-")",
         [] { MediaStream s; s.aspectNum = 4; return s; }()},
        {R"(Type="1" Channels="two" SampleRate="44100" Duration="soon")",
         [] { MediaStream s; s.type = 1; s.sampleRate = 44100; return s; }()},
        {R"(Type="7" Resolution="320x240" Channels="2")", [] { MediaStream s; s.type = 7; return s; }()},
    };
    for (const auto& c : cases) {
        MediaInfo info;
        // The MediaInfo attributes are unparsable in every case, so each iteration also checks
        // that size and duration stay 0.
        const std::string text = std::string("<MediaInfos><MediaInfo Size=\"big\" Duration=\"\"><Stream ") + c.stream +
                                 "/></MediaInfo></MediaInfos>";
        ASSERT_EQ(Read(text, info), 0) << c.stream;
        EXPECT_EQ(info.size, 0);
        EXPECT_EQ(info.duration, 0);
        ASSERT_EQ(info.streams.size(), 1u);
        const MediaStream& s = info.streams[0];
        const MediaStream& e = c.expected;
        EXPECT_EQ(s.type, e.type) << c.stream;
        EXPECT_EQ(s.codec, e.codec) << c.stream;
        EXPECT_EQ(s.flags, e.flags) << c.stream;
        EXPECT_EQ(s.frames, e.frames) << c.stream;
        EXPECT_EQ(s.duration, e.duration) << c.stream;
        EXPECT_EQ(s.width, e.width) << c.stream;
        EXPECT_EQ(s.height, e.height) << c.stream;
        EXPECT_EQ(s.aspectNum, e.aspectNum) << c.stream;
        EXPECT_EQ(s.aspectDen, e.aspectDen) << c.stream;
        EXPECT_EQ(s.frameRateNum, e.frameRateNum) << c.stream;
        EXPECT_EQ(s.frameRateDen, e.frameRateDen) << c.stream;
        EXPECT_EQ(s.bitRate, e.bitRate) << c.stream;
        EXPECT_EQ(s.channels, e.channels) << c.stream;
        EXPECT_EQ(s.sampleRate, e.sampleRate) << c.stream;
    }
}

// Shows what the reader accepts: a leading UTF-8 byte-order mark and an empty MediaInfo. It
// refuses a MediaInfos with no MediaInfo, a different root element, an unclosed Stream element,
// empty text, text that is not XML, and a missing file.
TEST_F(ReaderTest, DocumentsThatAreAcceptedOrRefused) {
    const struct {
        std::string text;
        int result;
        int streams;
    } cases[] = {
        {"\xEF\xBB\xBF<MediaInfos><MediaInfo StreamCount=\"1\"><Stream Type=\"1\"/></MediaInfo></MediaInfos>", 0, 1},
        {"<MediaInfos><MediaInfo/></MediaInfos>", 0, 0},
        {"<MediaInfos/>", -1, 0},
        {"<Other><MediaInfo/></Other>", -1, 0},
        {"<MediaInfos><MediaInfo><Stream Type=\"0\"></MediaInfo></MediaInfos>", -1, 0},
        {"", -1, 0},
        {"not xml at all", -1, 0},
    };
    for (const auto& c : cases) {
        MediaInfo info;
        EXPECT_EQ(Read(c.text, info), c.result) << c.text;
        // The stream count is only meaningful when the document was accepted.
        if (c.result == 0) {
            EXPECT_EQ(info.streams.size(), static_cast<size_t>(c.streams)) << c.text;
        }
    }
    MediaInfo info;
    EXPECT_EQ(ReadMediaInfos(dir_.file("does-not-exist.xml"), info), -1);
}

TEST(MediaInfoFacts, ClassificationAndStillPictures) {
    // Builds a MediaInfo from a stream count and (type, codec) pairs and classifies it, as a
    // reader would leave it.
    const auto make = [](int32_t count, std::vector<std::pair<int32_t, int32_t>> streams) {
        MediaInfo info;
        info.streamCount = count;
        for (auto [type, codec] : streams) {
            MediaStream s;
            s.type = type;
            s.codec = codec;
            info.streams.push_back(s);
        }
        ClassifyStreams(info);
        return info;
    };
    // A lone type-0 stream with a still-picture codec is a still. Types 2 and 5 do not stop a file
    // from counting as audio only. A StreamCount of 1 with an empty list finds nothing, so both
    // first indices are -1. In the last case the first video index is 1, because the list is
    // searched past the type-2 stream.
    const struct {
        const char* what;
        MediaInfo info;
        bool onlyAudio;
        bool still;
        int32_t firstVideo;
        int32_t firstAudio;
    } cases[] = {
        {"nothing", make(0, {}), false, false, -1, -1},
        {"audio only", make(2, {{1, 2001}, {2, 3001}}), true, false, -1, 0},
        {"audio and a cover", make(2, {{1, 2001}, {5, 8}}), true, false, -1, 0},
        {"a PNG picture", make(1, {{0, 55}}), false, true, 0, -1},
        {"a GIF picture", make(1, {{0, 80}}), false, true, 0, -1},
        {"a video", make(1, {{0, 1027}}), false, false, 0, -1},
        {"picture plus audio", make(2, {{0, 8}, {1, 2001}}), false, false, 0, 1},
        {"count says one, list is empty", make(1, {}), false, false, -1, -1},
        {"type 2 then video", make(2, {{2, 3001}, {0, 1027}}), false, false, 1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasOnlyAudio(c.info), c.onlyAudio) << c.what;
        EXPECT_EQ(IsSingleStillPicture(c.info), c.still) << c.what;
        EXPECT_EQ(c.info.firstVideoStream, c.firstVideo) << c.what;
        EXPECT_EQ(c.info.firstAudioStream, c.firstAudio) << c.what;
        // FirstVideoStream gives a pointer exactly when the classified index is 0 or more.
        EXPECT_EQ(FirstVideoStream(c.info) != nullptr, c.firstVideo >= 0) << c.what;
    }
    // Several refused codecs sit right beside accepted ones (11, 56, 110, 112), so the test pins
    // the edges of the accepted set.
    for (int32_t codec : {8, 9, 10, 12, 55, 63, 64, 65, 66, 67, 68, 80, 90, 95, 98, 99, 111})
        EXPECT_TRUE(IsStillPictureCodec(codec)) << codec;
    for (int32_t codec : {0, 1, 11, 56, 100, 110, 112, 1008, 1055})
        EXPECT_FALSE(IsStillPictureCodec(codec)) << codec;
}

TEST(InfoRows, ListingOfAProbedFile) {
    // The C locale gives the ',' grouping in File Size.
    testsupport::ScopedEnv locale("LC_ALL", "C");
    MediaInfo info;
    info.size = 1234567;
    info.duration = 83500000;
    info.format = "MPEG-4";
    info.bitRate = 1999999;
    // Streams are numbered by their place in the list plus one. The data stream adds no rows but
    // still takes #2, and the extra count adds no row at all.
    info.streamCount = 5;  // one more than the list holds
    MediaStream video;
    video.type = 0;
    video.format = "H.264";
    video.width = 640;
    video.height = 360;
    video.frameRateNum = 30000;
    video.frameRateDen = 1001;
    video.bitRate = 1500000;
    MediaStream data;
    data.type = kStreamTypeData;
    MediaStream audio;
    audio.type = 1;
    audio.format = "AAC";
    audio.channels = 2;
    audio.sampleRate = 44100;
    MediaStream surround = audio;
    surround.channels = 0;
    surround.bitRate = 448000;
    info.streams = {video, data, audio, surround};

    std::vector<InfoRow> rows;
    AddInfoRows(rows, info, "/videos/holiday clip.mp4");
    // The duration is in microseconds: 83500000 is 83500 ms, shown with hours and milliseconds.
    // Bit rates are whole kilobits rounded down, so 1999999 reads 1999 kbps. A stream with a zero
    // bit rate gets no Bit Rate row. An audio stream with zero channels reads Auto.
    const std::vector<InfoRow> expected = {
        {"File Name", "holiday clip.mp4"},
        {"File Size", "1,234,567"},
        {"Duration", "0:01:23.500"},
        {"Format", "MPEG-4"},
        {"Bit Rate", "1999 kbps"},
        {"Stream #1", "Video"},
        {"Format", "H.264"},
        {"Width x Height", "640 x 360"},
        {"Frame Rate", "29.97 fps"},
        {"Bit Rate", "1500 kbps"},
        {"Stream #3", "Audio"},
        {"Format", "AAC"},
        {"Channels", "Stereo"},
        {"Sample Rate", "44100"},
        {"Stream #4", "Audio"},
        {"Format", "AAC"},
        {"Channels", "Auto"},
        {"Sample Rate", "44100"},
        {"Bit Rate", "448 kbps"},
    };
    EXPECT_EQ(rows, expected);

    // Rates side by side read alike: whole kilobits, as the file's own.
    info.bitRate = 5002890;
    info.streams = {video, audio};
    info.streams[0].bitRate = 4792074;
    info.streams[1].bitRate = 127999;
    info.streamCount = 2;
    rows.clear();
    AddInfoRows(rows, info, "/videos/holiday clip.mp4");
    std::vector<std::string> rates;
    for (const InfoRow& row : rows)
        if (row.label == "Bit Rate") rates.push_back(row.value);
    EXPECT_EQ(rates, (std::vector<std::string>{"5002 kbps", "4792 kbps", "127 kbps"}));

    // An empty info still gives the five file rows, with "0" for the size and empty values
    // elsewhere, and no stream rows.
    MediaInfo empty;
    rows.clear();
    AddInfoRows(rows, empty, "/x/y.wav");
    EXPECT_EQ(rows, (std::vector<InfoRow>{
                        {"File Name", "y.wav"}, {"File Size", "0"}, {"Duration", ""}, {"Format", ""}, {"Bit Rate", ""}}));
}

// What the file says of its tracks, orientation and chapters, added to the groups
// without changing the rows that were there.
TEST(InfoRows, TracksOrientationAndChapters) {
    // Chapters add a count row after the file's Bit Rate row. Rotation is shown in degrees. Known
    // language codes are spelled out and an unknown one such as "qaa" is shown as is. An empty
    // title adds no row, and a title's quotes and '&' pass through unchanged.
    testsupport::ScopedEnv locale("LC_ALL", "C");
    MediaInfo info;
    info.size = 2048;
    info.duration = 3000000;
    info.format = "Matroska / WebM";
    info.streamCount = 7;
    info.chapters = {{0, 1000000, "One"}, {1000000, 2000000, "Two"}, {2000000, 3000000, "Three"}};
    MediaStream video;
    video.type = kStreamTypeVideo;
    video.format = "H.264";
    video.width = 1920;
    video.height = 1080;
    video.frameRateNum = 30;
    video.frameRateDen = 1;
    video.rotation = 90;
    MediaStream english;
    english.type = kStreamTypeAudio;
    english.format = "AAC";
    english.channels = 2;
    english.sampleRate = 48000;
    english.language = "eng";
    english.title = "Stereo & \"more\"";
    MediaStream german = english;
    german.language = "ger";
    german.title = "";
    MediaStream unknownLanguage = english;
    unknownLanguage.language = "qaa";
    unknownLanguage.title = "Kommentar – Grüße";
    MediaStream subtitle;
    subtitle.type = kStreamTypeSubtitle;
    subtitle.format = "SubRip subtitle";
    subtitle.language = "fre";
    subtitle.title = "Forced";
    MediaStream cover;
    cover.type = kStreamTypeCoverPicture;
    MediaStream bareSubtitle;
    bareSubtitle.type = kStreamTypeSubtitle;
    bareSubtitle.format = "ASS";
    info.streams = {video, english, german, unknownLanguage, cover, subtitle, bareSubtitle};

    std::vector<InfoRow> rows;
    AddInfoRows(rows, info, "/films/film.mkv");
    const std::vector<InfoRow> expected = {
        {"File Name", "film.mkv"},
        {"File Size", "2,048"},
        {"Duration", "0:00:03.000"},
        {"Format", "Matroska / WebM"},
        {"Bit Rate", ""},
        {"Chapters", "3"},
        {"Stream #1", "Video"},
        {"Format", "H.264"},
        {"Width x Height", "1920 x 1080"},
        {"Frame Rate", "30 fps"},
        {"Rotation", "90\u00B0"},
        {"Stream #2", "Audio"},
        {"Format", "AAC"},
        {"Channels", "Stereo"},
        {"Sample Rate", "48000"},
        {"Language", "English"},
        {"Title", "Stereo & \"more\""},
        {"Stream #3", "Audio"},
        {"Format", "AAC"},
        {"Channels", "Stereo"},
        {"Sample Rate", "48000"},
        {"Language", "German"},
        {"Stream #4", "Audio"},
        {"Format", "AAC"},
        {"Channels", "Stereo"},
        {"Sample Rate", "48000"},
        {"Language", "qaa"},
        {"Title", "Kommentar – Grüße"},
        // The cover (#5) has no rows but uses up its number.
        {"Stream #6", "Subtitle"},
        {"Format", "SubRip subtitle"},
        {"Language", "French"},
        {"Title", "Forced"},
        {"Stream #7", "Subtitle"},
        {"Format", "ASS"},
    };
    EXPECT_EQ(rows, expected);

    // A mirror is told with the turn; upright video and no chapters add nothing.
    info.chapters.clear();
    // With chapters cleared and one stream, rows 0 to 4 are the file rows, so the tail starts at
    // Stream #1. Rotation 0 adds a row only when the picture is mirrored.
    info.streams = {video};
    info.streamCount = 1;
    const struct {
        int32_t rotation;
        bool mirrored;
        const char* text;
    } turns[] = {{0, false, nullptr}, {270, false, "270\u00B0"}, {0, true, "0\u00B0, mirrored"},
                 {180, true, "180\u00B0, mirrored"}};
    for (const auto& t : turns) {
        info.streams[0].rotation = t.rotation;
        info.streams[0].mirrored = t.mirrored;
        rows.clear();
        AddInfoRows(rows, info, "/films/film.mkv");
        std::vector<InfoRow> tail(rows.begin() + 5, rows.end());
        std::vector<InfoRow> want = {{"Stream #1", "Video"}, {"Format", "H.264"}, {"Width x Height", "1920 x 1080"},
                                     {"Frame Rate", "30 fps"}};
        if (t.text)
            want.push_back({"Rotation", t.text});
        EXPECT_EQ(tail, want) << t.rotation << t.mirrored;
    }
}
