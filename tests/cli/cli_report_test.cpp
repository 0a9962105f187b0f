/*
 * Checks the CLI reporters byte for byte: the helpers that build the live progress line, the text
 * reporter on a terminal, off a terminal and with its last flag set, and the JSON reporter's
 * stream of events. Each reporter writes into Capture's in-memory streams. A test makes the
 * reporter calls in batch order and then reads back the exact text.
 */
#include "cli_report.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>

using namespace cli;

namespace {

// Captures what a reporter writes.
struct Capture {
    // open_memstream updates outBuf and outLen only on fflush or fclose, so Out and Err flush
    // before they copy.
    Capture() : out(open_memstream(&outBuf, &outLen)), err(open_memstream(&errBuf, &errLen)) {}
    // The streams close before their buffers are freed, because fclose writes the final buffer
    // pointer.
    ~Capture() {
        std::fclose(out);
        std::fclose(err);
        std::free(outBuf);
        std::free(errBuf);
    }
    std::string Out() { std::fflush(out); return std::string(outBuf, outLen); }
    std::string Err() { std::fflush(err); return std::string(errBuf, errLen); }
    char* outBuf = nullptr;
    size_t outLen = 0;
    char* errBuf = nullptr;
    size_t errLen = 0;
    FILE* out;
    FILE* err;
};

// Status 10 is the success case in these tests and gets an output path, a 3 s duration and 2048 *
// 1024 bytes, which print as "0:03, 2,048 KB". Any other status gets an empty output and -1 for
// the duration and size.
FileReport Done(int32_t status, const char* text) {
    FileReport r;
    r.index = 0;
    r.source = "/in/clip.mkv";
    r.output = status == 10 ? "/out/clip.mp4" : "";
    r.status = status;
    r.statusText = text;
    r.durationUs = status == 10 ? 3000000 : -1;
    r.sizeBytes = status == 10 ? 2048 * 1024 : -1;
    r.elapsedMs = 1200;
    return r;
}

}  // namespace

TEST(CliReport, ProgressLineShowsPercentTimesSpeedAndTimeLeft) {
    ProgressReport r;
    r.source = "/in/holiday.mkv";
    r.totalUs = 10000000;
    r.positionUs = 5000000;
    r.elapsedMs = 2000;
    // 5 s of 10 s is 50%. 5 s of media in 2 s of wall time is 2.5x. The 5 s left at 2.5x takes
    // 2000 ms, shown as 0:02.
    EXPECT_EQ(FormatProgressLine(r, 80), "holiday.mkv   50%  0:05/0:10  2.5x  0:02 left");
    // A narrow terminal shortens the name, never the figures.
    EXPECT_EQ(FormatProgressLine(r, 40), "hol...   50%  0:05/0:10  2.5x  0:02 left");
    // With no total and no elapsed time, percent, speed and time left are dropped, and only the
    // name and position remain.
    r.totalUs = 0;
    r.elapsedMs = 0;
    EXPECT_EQ(FormatProgressLine(r, 80), "holiday.mkv  0:05");
    // At 2.5 s of media per 1 s of wall time, the remaining 7.5 s takes 3000 ms. A zero position
    // gives -1, since no speed is known.
    EXPECT_EQ(EstimateRemainingMs(10000000, 2500000, 1000), 3000);
    EXPECT_EQ(EstimateRemainingMs(10000000, 0, 1000), -1);
    // 3723999 ms is 1 h 2 min 3.999 s, so the fraction is cut off rather than rounded.
    EXPECT_EQ(FormatElapsed(3723999), "1:02:03");
}

TEST(CliReport, TerminalAndPlainOutput) {
    {
        Capture c;
        // As a terminal, the progress goes out as a live line, and the next write clears it with
        // "\r\033[K".
        auto r = MakeTextReporter(c.out, c.err, true, false, 80);
        ProgressReport p;
        p.source = "/in/clip.mkv";
        p.totalUs = 3000000;
        p.positionUs = 1500000;
        p.elapsedMs = 1000;
        r->FileProgress(p);
        r->FileFinished(Done(10, "Succeeded!"));
        // The 12000 ms elapsed becomes "total time 0:00:12" in the summary.
        r->BatchFinished({1, 0, 0, 12000, false, 0});
        EXPECT_EQ(c.Out(),
                  "\r\033[Kclip.mkv   50%  0:01/0:03  1.5x  0:01 left\r\033[K"
                  "clip.mkv: Succeeded! -> /out/clip.mp4 (0:03, 2,048 KB)\n"
                  "Succeeded: 1, failed: 0, canceled: 0, total time 0:00:12\n");
    }
    {
        Capture c;
        auto r = MakeTextReporter(c.out, c.err, false, false, 80);
        ProgressReport p;
        p.source = "/in/clip.mkv";
        r->FileProgress(p);  // no live line off a terminal
        r->FileFinished(Done(44, "Failed: can't convert to target format!"));
        EXPECT_EQ(c.Out(), "clip.mkv: Failed: can't convert to target format!\n");
    }
    {
        Capture c;
        // With the last flag set, successes and the summary print nothing, and the cancel goes to
        // the error stream alone.
        auto r = MakeTextReporter(c.out, c.err, true, true, 80);
        r->FileFinished(Done(10, "Succeeded!"));
        r->FileFinished(Done(20, "Canceled!"));
        r->BatchFinished({1, 0, 1, 12000, false, 1});
        EXPECT_EQ(c.Out(), "");
        EXPECT_EQ(c.Err(), "clip.mkv: Canceled!\n");
    }
}

TEST(CliReport, JsonEventsAreOneObjectPerLine) {
    Capture c;
    auto r = MakeJsonReporter(c.out);
    r->BatchStarted(1, "MC_mp4", "H.264 video");
    // The quotes in the name check that string escaping survives a JSON round trip.
    r->FileStarted(0, "/in/clip \"1\".mkv");
    ProgressReport p;
    p.source = "/in/clip.mkv";
    p.totalUs = 4000000;
    p.positionUs = 2000000;
    p.bytes = 1000;
    // 2 s of 4 s is 50%. 2 s of media in 1 s is speed 2.0, and the 2 s left at 2x is 1000 ms.
    p.elapsedMs = 1000;
    r->FileProgress(p);
    r->FileFinished(Done(10, "Succeeded!"));
    r->BatchFinished({1, 0, 0, 1500, false, 0});

    std::vector<QJsonObject> events;
    const std::string text = c.Out();
    size_t begin = 0;
    // Every event must end in a newline and parse as one JSON object on its own line.
    while (begin < text.size()) {
        const size_t end = text.find('\n', begin);
        ASSERT_NE(end, std::string::npos);
        QJsonParseError error;
        const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(text.substr(begin, end - begin)), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text.substr(begin, end - begin);
        events.push_back(doc.object());
        begin = end + 1;
    }
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0]["event"].toString(), "start");
    EXPECT_EQ(events[1]["source"].toString(), "/in/clip \"1\".mkv");
    EXPECT_EQ(events[2]["percent"].toInt(), 50);
    EXPECT_DOUBLE_EQ(events[2]["speed"].toDouble(), 2.0);
    EXPECT_EQ(events[2]["remaining_ms"].toInt(), 1000);
    EXPECT_EQ(events[3]["status"].toInt(), 10);
    EXPECT_EQ(events[3]["text"].toString(), "Succeeded!");
    EXPECT_EQ(events[3]["output"].toString(), "/out/clip.mp4");
    EXPECT_EQ(events[4]["exit_code"].toInt(), 0);
}
