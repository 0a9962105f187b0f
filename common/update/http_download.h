// One HTTP(S) request whose body streams into a file, on libcurl. The transfer
// runs on a thread of its own while the caller's thread keeps a watchdog: the
// transfer is abandoned after `timeout` ms without a chunk, or at once when the
// cancel flag becomes non-zero. Only http and https are spoken, certificates are
// always checked, and a redirect never leaves http(s) (nor https for http).
#pragma once

#include "common/tools/tool_listener.h"
#include "common/tools/tool_message.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace update {

// Scheme numbers of `HttpDownload::scheme`.
constexpr int32_t kSchemeHttp = 3;
constexpr int32_t kSchemeHttps = 4;

// Access types.
constexpr int32_t kAccessSystemProxy = 0;  // the environment's proxy variables
constexpr int32_t kAccessDirect = 1;
constexpr int32_t kAccessNamedProxy = 3;

// Output file modes.
constexpr int32_t kOutputNone = 0;
constexpr int32_t kOutputCreate = 1;  // create or replace
constexpr int32_t kOutputResume = 2;  // write into an existing file from the resume offset

constexpr char kDefaultUserAgent[] = "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/5.0)";
constexpr char kDefaultAccept[] = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// The record passed (by address, as the only word) to the listener with kind 2
// (started: the content length) and kind 10 (a chunk was written).
struct DownloadProgress {
    int32_t size = sizeof(DownloadProgress);
    int32_t status = 0;             // the response's status code
    int64_t contentLength = 0;
    int64_t chunkSize = 0;          // kind 10: bytes of this chunk
    const char* chunk = nullptr;    // kind 10: the chunk
    int64_t received = 0;           // kind 10: body bytes written so far, this chunk included
    int64_t expectedLength = -1;
    int64_t resumeOffset = 0;
};
static_assert(sizeof(DownloadProgress) == 56);

class HttpDownload {
public:
    HttpDownload();
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    // Every field back to its initial value.
    void Reset();
    // Closes everything, restores the time-out of 30000 ms and forgets the
    // response and the counters; the request fields stay.
    void Clear();

    // Sets the mode (2 with `resume`, else 1) and the verb "GET", then Run().
    int32_t Get(bool resume = false);
    // 0 success, -1 failure or time-out, 1 cancelled. Blocks the caller.
    int32_t Run();

    // Splits `url` into scheme, port, host and object; false (and the parts
    // cleared) for an empty or malformed address or a scheme other than http(s).
    bool Prepare();
    // The request's header lines in their order, each ending in "\r\n".
    std::string BuildHeaders() const;
    // "host:port" of the named proxy (access type 3), else "".
    std::string ProxyText() const;
    // Received everything that was expected (always false when the length is unknown).
    bool IsComplete() const;

    // --- Request (set before Get) ---------------------------------------------
    int32_t scheme = 0;
    uint16_t port = 0;
    std::string host;
    std::string object;
    std::string userAgent;
    int32_t accessType = kAccessSystemProxy;
    std::string proxyHost;
    int32_t proxyPort = 80;
    std::string userName;
    std::string password;
    std::string verb;
    std::string httpVersion;  // "HTTP/1.0" or "HTTP/1.1"; empty: 1.1
    std::string referrer;
    std::string requestBody;  // sent as UTF-8 when not empty
    bool reload = false;      // nothing is cached here: no effect
    bool noCache = false;     // "Pragma: no-cache" and "Cache-Control: no-cache"
    bool existingConnection = true;
    bool keepConnection = true;
    bool noRedirect = false;
    bool noCookies = false;   // off: cookies set on the way (redirects) are sent back
    int64_t resumeOffset = 0;     // first byte wanted; negative counts as 0
    int64_t expectedLength = -1;  // -1 unknown
    std::string accept = kDefaultAccept;
    std::string acceptLanguage;
    std::string acceptEncoding;   // passed on as a header; the body is stored as sent
    std::string cookie;
    std::string extraHeaders;     // lines already ending in "\r\n"
    int32_t timeout = 30000;      // ms without progress
    int32_t bufferSize = 0;       // bytes per chunk; 0 or less: 4096
    std::string url;
    std::string outputPath;
    int32_t mode = kOutputNone;
    const std::atomic<int32_t>* cancelFlag = nullptr;
    tools::ToolListener* listener = nullptr;
    // Certificates to trust instead of the system's (a private server's or a
    // test's own authority); empty: the system's.
    std::string certificateAuthorities;

    // --- Response ---------------------------------------------------------------
    int32_t status = 0;
    std::string rawHeaders;       // status line and header lines of the final response
    int64_t contentLength = 0;    // 0 when the response has none
    std::string contentEncoding;
    std::string location;         // for 301, 302 and 303
    int64_t received = 0;
    std::atomic<int32_t> activityCounter{0};

private:
    struct Transfer;

    int32_t Perform();
    int32_t Open();
    void Close();
    void CloseLocked();
    bool OpenOutput();
    bool Cancelled() const;
    void Notify(int32_t kind, int32_t count, const DownloadProgress* record);
    // Reads status and headers once the final response's head is in.
    void TakeResponse();
    size_t OnBody(const char* data, size_t size);
    void OnHeaderLine(const char* data, size_t size);

    std::string canonicalUrl_;
    std::mutex lock_;         // opening and closing
    Transfer* transfer_ = nullptr;
    std::atomic<bool> closed_{false};
    int fd_ = -1;
    bool responseTaken_ = false;
    bool started_ = false;    // the listener was told the body begins
    bool failed_ = false;     // the body was refused (status or write error)
    bool endedEarly_ = false; // stopped on purpose: all that was wanted is in
    int64_t writeOffset_ = 0;
};

}  // namespace update
