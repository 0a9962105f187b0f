// HttpDownload against a server on 127.0.0.1: the request it sends, the status
// and body it takes, the time-out, cancelling, schemes and redirects.
#include "common/update/http_download.h"

#include "loopback_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace update;
using updatetest::Connection;
using updatetest::LoopbackServer;
using updatetest::Request;
using updatetest::Response;
using Clock = std::chrono::steady_clock;

namespace {

// Whole milliseconds from start to now, rounded down.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The events a listener saw: kinds in order, the chunks' bytes and the length announced.
class RecordingListener : public tools::ToolListener {
public:
    // Only events with exactly one data item carry a DownloadProgress pointer in data[0]; other
    // events are recorded by kind alone. Every record's size field must be 56. Each call returns
    // 0.
    int32_t OnToolEvent(void*, int32_t kind, int32_t count, const intptr_t* data) override {
        kinds.push_back(kind);
        if (count == 1) {
            const auto* record = reinterpret_cast<const DownloadProgress*>(data[0]);
            EXPECT_EQ(record->size, 56);
            // Started carries the announced length; each Progress carries one chunk and the
            // running total of bytes received.
            if (kind == tools::kToolStarted) announced = record->contentLength;
            if (kind == tools::kToolProgress) {
                bytes.append(record->chunk, static_cast<size_t>(record->chunkSize));
                lastTotal = record->received;
            }
        }
        return 0;
    }
    std::vector<int32_t> kinds;
    std::string bytes;
    int64_t announced = -1;
    int64_t lastTotal = 0;
};

// Each download gets its own temporary folder, and the output goes to the file "out" inside it.
struct Download {
    testsupport::TempDir dir;
    HttpDownload http;
    explicit Download(const std::string& url) {
        http.url = url;
        http.outputPath = dir.file("out");
    }
    std::string Output() const { return testsupport::ReadFile(http.outputPath); }
};

// Sends the head, then the body in pieces until the server stops.
void Trickle(const Request&, Connection& c) {
    // If the head cannot be sent, the client has already gone and the handler stops.
    if (!c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
    // Sends 10-byte pieces every 40 ms while both sending and waiting succeed. With 100000 bytes
    // announced, that would take about 400 s, so the transfer ends only when the client stops it.
    while (c.Send("0123456789") && c.Wait(40)) {
    }
}

}  // namespace

// Every field set here must return to its default. The time-out becomes 30000 ms, the proxy port
// 80 and expectedLength -1, the cancel flag is cleared and the default Accept list comes back.
TEST(HttpDownload, FieldsAfterReset) {
    HttpDownload http;
    http.url = "http://x/";
    http.timeout = 5;
    http.noRedirect = true;
    http.accept.clear();
    http.resumeOffset = 7;
    http.Reset();
    EXPECT_EQ(http.scheme, 0);
    EXPECT_EQ(http.port, 0);
    EXPECT_EQ(http.accessType, 0);
    EXPECT_EQ(http.proxyPort, 80);
    EXPECT_TRUE(http.existingConnection);
    EXPECT_TRUE(http.keepConnection);
    EXPECT_FALSE(http.noRedirect);
    EXPECT_EQ(http.resumeOffset, 0);
    EXPECT_EQ(http.expectedLength, -1);
    EXPECT_EQ(http.accept, "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(http.timeout, 30000);
    EXPECT_EQ(http.bufferSize, 0);
    EXPECT_TRUE(http.url.empty());
    EXPECT_EQ(http.mode, 0);
    EXPECT_EQ(http.cancelFlag, nullptr);
}

TEST(HttpDownload, PrepareSplitsOnlyHttpAddresses) {
    struct Case {
        const char* url;
        bool ok;
        int32_t scheme;
        uint16_t port;
        const char* host;
        const char* object;
    };
    // Scheme 3 is http and 4 is https. The fragment is dropped and the query kept, a blank becomes
    // %20, the host keeps its case, the port defaults to 80, and a missing path becomes "/". Any
    // other scheme, or no scheme, fails with scheme 0.
    const Case cases[] = {
        {"http://example.org/a/update.xml?x=1#top", true, 3, 80, "example.org", "/a/update.xml?x=1"},
        {"https://example.org:8443", true, 4, 8443, "example.org", "/"},
        {"HTTP://Example.org/a b", true, 3, 80, "Example.org", "/a%20b"},
        {"ftp://example.org/update.xml", false, 0, 0, "", ""},
        {"file:///etc/passwd", false, 0, 0, "", ""},
        {"example.org/update.xml", false, 0, 0, "", ""},
        {"", false, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        HttpDownload http;
        http.url = c.url;
        EXPECT_EQ(http.Prepare(), c.ok) << c.url;
        EXPECT_EQ(http.scheme, c.scheme) << c.url;
        if (!c.ok) continue;
        EXPECT_EQ(http.port, c.port) << c.url;
        EXPECT_EQ(http.host, c.host) << c.url;
        EXPECT_EQ(http.object, c.object) << c.url;
    }
}

TEST(HttpDownload, HeadersInTheirOrder) {
    HttpDownload http;
    http.acceptLanguage = "en";
    http.resumeOffset = 1000;
    http.acceptEncoding = "identity";
    http.cookie = "a=b";
    http.extraHeaders = "X-One: 1\r\nX-Two: 2\r\n";
    // The header order is fixed: Accept, Accept-Language, Range, Accept-Encoding, Cookie, then the
    // extra headers as given. A resumeOffset of 1000 becomes "bytes=1000-".
    EXPECT_EQ(http.BuildHeaders(),
              "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
              "Accept-Language: en\r\nRange: bytes=1000-\r\nAccept-Encoding: identity\r\nCookie: a=b\r\n"
              "X-One: 1\r\nX-Two: 2\r\n");
    http.Reset();
    http.accept.clear();
    // After Reset, with Accept cleared, no header has a value, so nothing is built.
    EXPECT_EQ(http.BuildHeaders(), "");
}

TEST(HttpDownload, SendsTheRangeOnlyForAPositiveOffset) {
    LoopbackServer server;
    server.Handle("/file", [](const Request& r, Connection& c) {
        c.Send(r.Header("Range").empty() ? Response(200, "whole") : Response(206, "tail"));
    });
    // Only the positive offset (1000) resumes. Offsets 0 and -5 request the whole file without a
    // Range header and replace the 1000 existing bytes with "whole".
    for (const int64_t offset : {int64_t{1000}, int64_t{0}, int64_t{-5}}) {
        Download d(server.Url("/file"));
        testsupport::WriteFile(d.http.outputPath, std::string(1000, 'a'));
        d.http.resumeOffset = offset;
        EXPECT_EQ(d.http.Get(true), 0) << offset;
        EXPECT_EQ(server.Requests().back().Header("Range"), offset > 0 ? "bytes=1000-" : "") << offset;
        // A 206 reply is appended after the existing 1000 bytes; a 200 reply replaces them.
        EXPECT_EQ(d.Output(), offset > 0 ? std::string(1000, 'a') + "tail" : "whole")
            << offset;
    }
}

TEST(HttpDownload, ResumeKeepsTheFileWhole) {
    LoopbackServer server;
    // A server that ignores the range sends everything again.
    server.Serve("/ignores-range", Response(200, "complete file"));
    Download d(server.Url("/ignores-range"));
    testsupport::WriteFile(d.http.outputPath, "compl");
    d.http.resumeOffset = 5;
    EXPECT_EQ(d.http.Get(true), 0);
    // The server answered a range request with 200 and the full body, so the client starts over.
    // Appending to "compl" would corrupt the file.
    EXPECT_EQ(d.Output(), "complete file");

    // Resuming past the end, or into a file that is not there, fails untouched.
    Download past(server.Url("/ignores-range"));
    testsupport::WriteFile(past.http.outputPath, "abc");
    past.http.resumeOffset = 10;
    // An offset of 10 into a 3-byte file fails with -1, and the file is left unchanged.
    EXPECT_EQ(past.http.Get(true), -1);
    EXPECT_EQ(past.Output(), "abc");
    Download missing(server.Url("/ignores-range"));
    // A resume with no file to resume fails with -1 and creates no file.
    EXPECT_EQ(missing.http.Get(true), -1);
    EXPECT_FALSE(std::filesystem::exists(missing.http.outputPath));
}

// No handler serves /missing, and the status recorded below is 404. Get returns -1 but still
// leaves an empty output file.
TEST(HttpDownload, ErrorStatusFailsWithAnEmptyOutput) {
    LoopbackServer server;
    Download d(server.Url("/missing"));
    EXPECT_EQ(d.http.Get(), -1);
    EXPECT_EQ(d.http.status, 404);
    EXPECT_TRUE(std::filesystem::exists(d.http.outputPath));
    EXPECT_EQ(d.Output(), "");
}

TEST(HttpDownload, BodyResponseAndListener) {
    LoopbackServer server;
    const std::string body(10000, 'z');
    server.Serve("/plain", Response(200, body, "Content-Encoding: identity\r\n"));
    Download d(server.Url("/plain"));
    RecordingListener listener;
    d.http.listener = &listener;
    // Chunks hold at most 3000 bytes, so 10000 bytes need at least four (3000+3000+3000+1000).
    // With Started and Finished, that makes at least 6 events.
    d.http.bufferSize = 3000;
    EXPECT_EQ(d.http.Get(), 0);
    EXPECT_EQ(d.Output(), body);
    EXPECT_EQ(d.http.status, 200);
    EXPECT_EQ(d.http.contentLength, 10000);
    EXPECT_EQ(d.http.contentEncoding, "identity");
    EXPECT_EQ(d.http.received, 10000);
    // rawHeaders keeps the status line and the headers exactly as received.
    EXPECT_EQ(d.http.rawHeaders.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_NE(d.http.rawHeaders.find("Content-Length: 10000\r\n"), std::string::npos);
    ASSERT_GE(listener.kinds.size(), 6u);  // started, at least 4 chunks of at most 3000, finished
    EXPECT_EQ(listener.kinds.front(), tools::kToolStarted);
    EXPECT_EQ(listener.kinds.back(), tools::kToolFinished);
    EXPECT_EQ(listener.announced, 10000);
    EXPECT_EQ(listener.bytes, body);
    EXPECT_EQ(listener.lastTotal, 10000);
    // The request as sent.
    const Request sent = server.Requests().back();
    EXPECT_EQ(sent.head.rfind("GET /plain HTTP/1.1\r\n", 0), 0u);
    // Without any settings, the request carries the default user agent and Accept list.
    EXPECT_EQ(sent.Header("User-Agent"), kDefaultUserAgent);
    EXPECT_EQ(sent.Header("Accept"), kDefaultAccept);
}

TEST(HttpDownload, ExpectedLengthEndsTheBody) {
    LoopbackServer server;
    server.Serve("/long", Response(200, std::string(100, 'q')));
    Download d(server.Url("/long"));
    // Reading stops after 40 of the 100 bytes sent, and the download still counts as complete.
    d.http.expectedLength = 40;
    EXPECT_EQ(d.http.Get(), 0);
    EXPECT_EQ(d.Output(), std::string(40, 'q'));
    EXPECT_TRUE(d.http.IsComplete());
}

TEST(HttpDownload, ChunkedBodyOfUnknownLength) {
    LoopbackServer server;
    server.Handle("/chunked", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        // Chunks of 5, 1 and 6 bytes, 20 ms apart, decode to 12 bytes; the zero-size chunk ends
        // the body. contentLength stays 0 because no Content-Length header is sent.
        for (const char* piece : {"5\r\nHello\r\n", "1\r\n,\r\n", "6\r\n World\r\n", "0\r\n\r\n"}) {
            c.Send(piece);
            c.Wait(20);
        }
    });
    Download d(server.Url("/chunked"));
    EXPECT_EQ(d.http.Get(), 0);
    EXPECT_EQ(d.Output(), "Hello, World");
    EXPECT_EQ(d.http.contentLength, 0);
}

TEST(HttpDownload, SilentServerTimesOut) {
    LoopbackServer server;
    server.Handle("/stall", [](const Request&, Connection& c) {
        // 11 body bytes, then 20 s of silence. With a 500 ms time-out, Get must fail after 450 to
        // 5000 ms and keep the bytes already received.
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nfirst bytes");
        c.Wait(20000);
    });
    Download d(server.Url("/stall"));
    d.http.timeout = 500;
    const auto start = Clock::now();
    EXPECT_EQ(d.http.Get(), -1);
    const long long took = MsSince(start);
    EXPECT_GE(took, 450);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(d.Output(), "first bytes");

    // A steady trickle keeps the transfer alive past the time-out.
    server.Handle("/trickle", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n");
        // 20 pieces 60 ms apart take about 1.2 s in total, which is longer than the 500 ms
        // time-out. No single gap exceeds it, so the time-out measures silence, not the length of
        // the whole transfer.
        for (int i = 0; i < 20 && c.Send("0123456789"); ++i) c.Wait(60);
    });
    Download slow(server.Url("/trickle"));
    slow.http.timeout = 500;
    EXPECT_EQ(slow.http.Get(), 0);
    EXPECT_EQ(slow.Output().size(), 200u);
}

TEST(HttpDownload, CancelDuringTheBodyEndsAtOnce) {
    LoopbackServer server;
    server.Handle("/trickle", Trickle);
    Download d(server.Url("/trickle"));
    // The download reads this shared flag while it runs. A cancelled Get returns 1.
    std::atomic<int32_t> cancel{0};
    d.http.cancelFlag = &cancel;
    Clock::time_point cancelledAt;
    // The thread sets the flag only once activityCounter reaches 3, so the body is already
    // flowing; the end is timed from that moment.
    std::thread canceller([&] {
        while (d.http.activityCounter.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelledAt = Clock::now();
        cancel = 2;
    });
    EXPECT_EQ(d.http.Get(), 1);
    const long long took = MsSince(cancelledAt);
    canceller.join();
    // Within about 100 ms; the margin is for a loaded machine.
    EXPECT_LT(took, 500);
}

TEST(HttpDownload, OtherSchemesAreRefusedBeforeConnecting) {
    LoopbackServer server;
    // ftp to the server's real port, a gopher address and an empty URL. Each is refused with -1,
    // no output file, and no connection to the server.
    for (const std::string& url : {"ftp://127.0.0.1:" + std::to_string(server.Port()) + "/update.xml",
                                  std::string("gopher://127.0.0.1/"), std::string()}) {
        Download d(url);
        EXPECT_EQ(d.http.Get(), -1) << url;
        EXPECT_FALSE(std::filesystem::exists(d.http.outputPath)) << url;
    }
    EXPECT_EQ(server.Connections(), 0);
}

TEST(HttpDownload, Redirects) {
    LoopbackServer server;
    server.Serve("/old", Response(302, "moved", "Location: /new\r\n"));
    server.Serve("/new", Response(200, "new body"));
    server.Serve("/to-ftp", Response(302, "", "Location: ftp://127.0.0.1/x\r\n"));
    server.Serve("/to-file", Response(301, "", "Location: file:///etc/passwd\r\n"));

    // The relative Location "/new" resolves against the same server. After following it, the
    // status is 200 and location is empty.
    Download followed(server.Url("/old"));
    EXPECT_EQ(followed.http.Get(), 0);
    EXPECT_EQ(followed.Output(), "new body");
    EXPECT_EQ(followed.http.status, 200);
    EXPECT_EQ(followed.http.location, "");

    Download kept(server.Url("/old"));
    // With redirects off, the 302 itself is the result: its status, its Location and its body
    // "moved".
    kept.http.noRedirect = true;
    EXPECT_EQ(kept.http.Get(), 0);
    EXPECT_EQ(kept.http.status, 302);
    EXPECT_EQ(kept.http.location, "/new");
    EXPECT_EQ(kept.Output(), "moved");

    // Redirects to ftp or file addresses fail with -1 and leave an empty output.
    for (const char* path : {"/to-ftp", "/to-file"}) {
        Download elsewhere(server.Url(path));
        EXPECT_EQ(elsewhere.http.Get(), -1) << path;
        EXPECT_EQ(elsewhere.Output(), "") << path;
    }
}

TEST(HttpDownload, ProxyByAccessType) {
    LoopbackServer proxy;
    const std::string target = "http://update.vantrel.invalid/update.xml";
    // A proxy receives the absolute address as the request path. The .invalid host cannot be
    // resolved, so a successful download shows that the request went through the proxy.
    proxy.Serve(target, Response(200, "via proxy"));
    {
        // 3: the named proxy.
        Download d(target);
        // ProxyText joins host and port as "host:port".
        d.http.accessType = kAccessNamedProxy;
        d.http.proxyHost = "127.0.0.1";
        d.http.proxyPort = proxy.Port();
        EXPECT_EQ(d.http.ProxyText(), "127.0.0.1:" + std::to_string(proxy.Port()));
        EXPECT_EQ(d.http.Get(), 0);
        EXPECT_EQ(d.Output(), "via proxy");
    }
    {
        // 0: the environment's proxy settings.
        testsupport::ScopedEnv env("http_proxy", proxy.Url("").c_str());
        // Access type 0 is the default after construction and takes the proxy from http_proxy.
        // no_proxy is removed so that no host is exempted from it.
        testsupport::ScopedEnv none("no_proxy", nullptr);
        Download d(target);
        EXPECT_EQ(d.http.Get(), 0);
        EXPECT_EQ(d.Output(), "via proxy");
    }
    // Each block sent exactly one request through the proxy.
    EXPECT_EQ(proxy.Requests().size(), 2u);
}
