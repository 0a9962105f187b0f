/*
 * Downloads one HTTP(S) resource with libcurl, optionally writing the body to a file and reporting
 * start, chunks and end to a ToolListener. Run calls Prepare to parse the URL, then starts Perform
 * on a worker thread and acts as a watchdog. Perform calls Open to build the handles and output
 * file. Header lines collect in OnHeaderLine, TakeResponse reads the status once, and OnBody
 * writes chunks. lock_ guards transfer_ and fd_ between the worker, Close and the watchdog's
 * wake-up. activityCounter and closed_ carry progress and abandonment across the two threads.
 */
#include "common/update/http_download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <thread>

namespace update {

namespace {

// This serves as both the watchdog's tick and the longest curl_multi_poll wait; a timeout of 30000
// ms allows 300 quiet ticks.
constexpr int kWatchdogStepMs = 100;

// curl_global_init must run once before any handle; call_once keeps that true even when several
// downloads are constructed at the same moment.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header line's value when its name is `name` (letter case ignored), else false.
bool HeaderValue(const std::string& line, const char* name, std::string& value) {
    const size_t length = std::strlen(name);
    // The name must be followed directly by ':'. "content-encoding: gzip\r\n" gives "gzip", while
    // "Content-Encoding : gzip" matches nothing.
    if (line.size() <= length || line[length] != ':' || strncasecmp(line.c_str(), name, length) != 0) return false;
    size_t begin = length + 1;
    size_t end = line.size();
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    while (end > begin && (line[end - 1] == '\r' || line[end - 1] == '\n' || line[end - 1] == ' ')) --end;
    value = line.substr(begin, end - begin);
    return true;
}

// Loops over partial writes and retries on EINTR; any other error or a zero-byte write returns
// false, possibly after part of the data was written.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The libcurl handles of one transfer: the multi handle lets the watchdog wake
// the transfer thread at once.
struct HttpDownload::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // Records whether easy is in multi, so the destructor removes it before cleaning either handle
    // up.
    bool added = false;
    // Set when OnBody aborts because of the cancel flag, so Perform reports 1 instead of -1.
    bool cancelled = false;

    ~Transfer() {
        if (added) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        // The header list is freed last, after the easy handle that referred to it is gone.
        curl_slist_free_all(headers);
    }
};

HttpDownload::HttpDownload() { InitCurlOnce(); }

HttpDownload::~HttpDownload() { Close(); }

// Restores every request setting to its default; Clear first closes any transfer and clears the
// results.
void HttpDownload::Reset() {
    Clear();
    scheme = 0;
    port = 0;
    host.clear();
    object.clear();
    userAgent.clear();
    accessType = kAccessSystemProxy;
    proxyHost.clear();
    proxyPort = 80;
    userName.clear();
    password.clear();
    verb.clear();
    httpVersion.clear();
    referrer.clear();
    requestBody.clear();
    reload = false;
    noCache = false;
    existingConnection = true;
    keepConnection = true;
    noRedirect = false;
    noCookies = false;
    resumeOffset = 0;
    expectedLength = -1;
    accept = kDefaultAccept;
    acceptLanguage.clear();
    acceptEncoding.clear();
    cookie.clear();
    extraHeaders.clear();
    bufferSize = 0;
    url.clear();
    outputPath.clear();
    mode = kOutputNone;
    cancelFlag = nullptr;
    listener = nullptr;
    certificateAuthorities.clear();
}

// Clears only the results and the timeout, leaving the request settings as they are.
void HttpDownload::Clear() {
    Close();
    timeout = 30000;
    status = 0;
    rawHeaders.clear();
    contentLength = 0;
    contentEncoding.clear();
    location.clear();
    received = 0;
    activityCounter = 0;
}

int32_t HttpDownload::Get(bool resume) {
    // Resume mode opens an existing file and continues at resumeOffset; create mode truncates or
    // creates it.
    mode = resume ? kOutputResume : kOutputCreate;
    verb = "GET";
    return Run();
}

// A null flag means the download can never be cancelled.
bool HttpDownload::Cancelled() const { return cancelFlag && cancelFlag->load() != 0; }

// Blocks the caller and returns Perform's result: 0 done, -1 failed, 1 cancelled. A watchdog
// timeout returns -1 whatever the worker reported.
int32_t HttpDownload::Run() {
    activityCounter = 0;
    received = 0;
    // A zero or negative size becomes 4096, which is the step OnBody writes in.
    if (bufferSize <= 0) bufferSize = 4096;
    if (!Prepare()) return -1;
    // Cleared before the worker starts so an earlier abandon does not stop this run at once.
    closed_ = false;

    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    int32_t result = -1;
    // The lambda captures locals by reference; every return path below joins the thread first.
    std::thread transfer([&] {
        const int32_t r = Perform();
        const std::lock_guard<std::mutex> guard(doneLock);
        result = r;
        done = true;
        doneSignal.notify_all();
    });

    // The watchdog: every chunk restores the full budget.
    auto abandon = [&] {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            closed_ = true;
            // The wake-up interrupts curl_multi_poll so Perform sees closed_ at once. It happens
            // under lock_ because Close may delete transfer_ concurrently.
            if (transfer_) curl_multi_wakeup(transfer_->multi);
        }
        // After the join, result holds what Perform returned, and that is the value returned on
        // cancel.
        transfer.join();
    };
    int64_t budget = timeout;
    int32_t lastSeen = activityCounter.load();
    for (;;) {
        if (Cancelled()) {
            abandon();
            return result;
        }
        {
            std::unique_lock<std::mutex> guard(doneLock);
            // The predicate form returns true as soon as the worker has set done.
            if (doneSignal.wait_for(guard, std::chrono::milliseconds(kWatchdogStepMs), [&] { return done; })) {
                guard.unlock();
                transfer.join();
                return result;
            }
        }
        // Only written body chunks raise the counter, so waiting for headers also spends the
        // budget.
        const int32_t seen = activityCounter.load();
        if (seen != lastSeen) {
            lastSeen = seen;
            budget = timeout;
        } else {
            budget -= kWatchdogStepMs;
            if (budget <= 0) {
                abandon();
                return -1;
            }
        }
    }
}

// Accepts only http or https URLs with a host. It fills scheme, host, port, object (path plus
// "?query") and canonicalUrl_ without the fragment; on failure scheme and host are cleared and
// false is returned.
bool HttpDownload::Prepare() {
    scheme = 0;
    port = 0;
    host.clear();
    object.clear();
    canonicalUrl_.clear();
    if (url.empty()) return false;
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    auto part = [parsed](CURLUPart which, unsigned flags = 0) {
        char* text = nullptr;
        std::string value;
        if (curl_url_get(parsed, which, &text, flags) == CURLUE_OK && text) value = text;
        curl_free(text);
        return value;
    };
    // Unknown schemes still parse, so the scheme test below rejects them instead of the parser.
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE) == CURLUE_OK;
    if (ok) {
        const std::string name = part(CURLUPART_SCHEME);
        scheme = name == "http" ? kSchemeHttp : name == "https" ? kSchemeHttps : 0;
        host = part(CURLUPART_HOST);
        ok = scheme != 0 && !host.empty();
    }
    if (ok) {
        // CURLU_DEFAULT_PORT supplies the scheme's port when the URL names none, for example 443
        // for https.
        port = static_cast<uint16_t>(std::atoi(part(CURLUPART_PORT, CURLU_DEFAULT_PORT).c_str()));
        object = part(CURLUPART_PATH);
        const std::string query = part(CURLUPART_QUERY);
        if (!query.empty()) object += "?" + query;
        // The fragment is dropped because it is never sent to the server.
        curl_url_set(parsed, CURLUPART_FRAGMENT, nullptr, 0);
        canonicalUrl_ = part(CURLUPART_URL);
    } else {
        scheme = 0;
        host.clear();
    }
    curl_url_cleanup(parsed);
    return ok;
}

std::string HttpDownload::ProxyText() const {
    // Gives "host:port" only for a named proxy, for example "p:8080"; every other access type
    // returns empty.
    if (accessType != kAccessNamedProxy) return {};
    char port[16];
    std::snprintf(port, sizeof port, "%d", proxyPort);
    return proxyHost + ":" + port;
}

// Each non-empty value becomes "Name: value\r\n"; resumeOffset 5000 adds "Range: bytes=5000-".
// extraHeaders is appended as it stands and split at CRLF by Perform.
std::string HttpDownload::BuildHeaders() const {
    std::string text;
    auto line = [&text](const char* name, const std::string& value) {
        if (!value.empty()) text += std::string(name) + ": " + value + "\r\n";
    };
    line("Accept", accept);
    line("Accept-Language", acceptLanguage);
    if (resumeOffset > 0) {
        char range[40];
        std::snprintf(range, sizeof range, "bytes=%lld-", static_cast<long long>(resumeOffset));
        line("Range", range);
    }
    line("Accept-Encoding", acceptEncoding);
    line("Cookie", cookie);
    return text + extraHeaders;
}

// expectedLength -1 means unknown and never completes; expected 1000 with 1000 received does.
bool HttpDownload::IsComplete() const { return expectedLength >= 0 && received >= expectedLength; }

bool HttpDownload::OpenOutput() {
    // No file is needed in kOutputNone mode or with an empty path, and an already open file is
    // reused.
    if (mode == kOutputNone || outputPath.empty() || fd_ >= 0) return true;
    const int64_t offset = resumeOffset > 0 ? resumeOffset : 0;
    if (mode == kOutputResume) {
        fd_ = ::open(outputPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) return false;
        // Resuming past the end would leave a hole of zeros in the file.
        struct stat st{};
        // A file of 4000 bytes cannot resume at 5000; the descriptor stays open for CloseLocked to
        // close.
        if (fstat(fd_, &st) != 0 || st.st_size < offset || ::lseek(fd_, offset, SEEK_SET) != offset) return false;
        writeOffset_ = offset;
        return true;
    }
    // Create mode truncates any existing file and starts writing at offset 0.
    fd_ = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    writeOffset_ = 0;
    return fd_ >= 0;
}

// Builds the easy and multi handles under lock_, then opens the output. It returns 0 when ready,
// -1 on failure and 1 when cancelled or abandoned, after releasing everything in both error cases.
int32_t HttpDownload::Open() {
    const std::lock_guard<std::mutex> guard(lock_);
    auto failed = [this] {
        CloseLocked();
        return -1;
    };
    auto cancelled = [this] { return Cancelled() || closed_; };
    // These per-transfer flags must start false; TakeResponse and OnBody rely on them.
    responseTaken_ = false;
    started_ = false;
    failed_ = false;
    endedEarly_ = false;

    // The session: agent and proxy.
    transfer_ = new Transfer;
    transfer_->multi = curl_multi_init();
    transfer_->easy = curl_easy_init();
    if (!transfer_->multi || !transfer_->easy) return failed();
    CURL* easy = transfer_->easy;
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which this worker thread
    // requires.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.empty() ? kDefaultUserAgent : userAgent.c_str());
    // An empty proxy string turns off every proxy, including ones from the environment; the
    // system-proxy type leaves libcurl's own choice.
    if (accessType == kAccessDirect) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    if (accessType == kAccessNamedProxy) curl_easy_setopt(easy, CURLOPT_PROXY, ProxyText().c_str());
    if (cancelled()) return CloseLocked(), 1;

    // The connection: address, port and credentials.
    curl_easy_setopt(easy, CURLOPT_URL, canonicalUrl_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (!userName.empty()) curl_easy_setopt(easy, CURLOPT_USERNAME, userName.c_str());
    if (!password.empty()) curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
    if (!keepConnection) curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    if (cancelled()) return CloseLocked(), 1;

    // The request: verb, version, referrer and the flags.
    const std::string method = verb.empty() ? "GET" : verb;
    // libcurl does not copy POSTFIELDS, so requestBody must stay unchanged until the transfer
    // ends.
    if (!requestBody.empty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody.c_str());
    }
    // A custom verb is set only when it differs from libcurl's default: "PUT" with a body sends
    // PUT, while "POST" with a body needs no override.
    if (method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (method != (requestBody.empty() ? "GET" : "POST")) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    // Any version text other than "HTTP/1.0" gives HTTP/1.1.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     httpVersion == "HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (!referrer.empty()) curl_easy_setopt(easy, CURLOPT_REFERER, referrer.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, noRedirect ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // A redirect stays on http(s), and one from https stays on https.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme == kSchemeHttps ? "https" : "http,https");
    // An empty cookie file turns on the cookie engine without reading a file, so cookies set along
    // redirects are sent back.
    if (!noCookies) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!certificateAuthorities.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, certificateAuthorities.c_str());
    // libcurl's receive buffer is at least 1024 bytes; with bufferSize 512, OnBody still writes in
    // 512-byte steps.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(bufferSize < 1024 ? 1024 : bufferSize));
    if (cancelled()) return CloseLocked(), 1;

    // The output opens last so a failed URL or setup never creates or truncates the file.
    if (!OpenOutput()) return failed();
    if (cancelled()) return CloseLocked(), 1;
    return 0;
}

void HttpDownload::Close() {
    const std::lock_guard<std::mutex> guard(lock_);
    CloseLocked();
}

// The caller holds lock_. Deleting transfer_ releases the libcurl handles, and a second call finds
// nothing left to free.
void HttpDownload::CloseLocked() {
    delete transfer_;
    transfer_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Passes the record's address as a single word. The record is the caller's local, so a listener
// must not keep the pointer after returning, and its reply is ignored.
void HttpDownload::Notify(int32_t kind, int32_t count, const DownloadProgress* record) {
    if (!listener) return;
    const intptr_t data[1] = {reinterpret_cast<intptr_t>(record)};
    listener->OnToolEvent(this, kind, count, count > 0 ? data : nullptr);
}

void HttpDownload::OnHeaderLine(const char* data, size_t size) {
    // Every response (a redirect's too) starts with its status line.
    if (size >= 5 && std::strncmp(data, "HTTP/", 5) == 0) rawHeaders.clear();
    rawHeaders.append(data, size);
}

// Runs once per transfer, at the first body chunk or at completion. It reads the status and length
// (an unknown length becomes 0) and Content-Encoding and Location from rawHeaders, then sends the
// Started event.
void HttpDownload::TakeResponse() {
    if (responseTaken_) return;
    responseTaken_ = true;
    long code = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &code);
    status = static_cast<int32_t>(code);
    curl_off_t length = -1;
    curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    contentLength = length > 0 ? length : 0;
    contentEncoding.clear();
    location.clear();
    size_t begin = 0;
    while (begin < rawHeaders.size()) {
        size_t end = rawHeaders.find('\n', begin);
        end = end == std::string::npos ? rawHeaders.size() : end + 1;
        const std::string line = rawHeaders.substr(begin, end - begin);
        HeaderValue(line, "Content-Encoding", contentEncoding);
        if (status == 301 || status == 302 || status == 303) HeaderValue(line, "Location", location);
        begin = end;
    }
    // An error status makes OnBody return 0, which aborts the transfer with a write error, and
    // Perform then reports -1.
    if (status > 399) {
        failed_ = true;
        return;
    }
    // A 200 answer is the whole file (a server may ignore the range): start it again.
    if (mode == kOutputResume && status == 200 && fd_ >= 0) {
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) failed_ = true;
        writeOffset_ = 0;
    }
    // Started is sent only when a file is being written, and it sets started_ so Finished follows.
    if (!failed_ && mode != kOutputNone && fd_ >= 0) {
        DownloadProgress started;
        started.status = status;
        started.contentLength = contentLength;
        started.expectedLength = expectedLength;
        started.resumeOffset = writeOffset_;
        Notify(tools::kToolStarted, 1, &started);
        started_ = true;
    }
}

// Returning size keeps the transfer going; returning 0 aborts it. The data is written in steps of
// bufferSize, each capped so received never exceeds expectedLength. With bufferSize 4096 and
// expectedLength 5000, a 10000-byte call writes 4096 and then 904 bytes, sends two progress
// events, and stops as complete.
size_t HttpDownload::OnBody(const char* data, size_t size) {
    TakeResponse();
    if (failed_) return 0;
    if (Cancelled() || closed_) {
        // Only the cancel flag marks cancellation; an abandon through closed_ leaves it false, so
        // Perform returns -1.
        transfer_->cancelled = Cancelled();
        return 0;
    }
    // Without an output file only the response's head is wanted.
    if (mode == kOutputNone || fd_ < 0) {
        // endedEarly_ tells Perform that this deliberate abort is a success.
        endedEarly_ = true;
        return 0;
    }
    const size_t step = static_cast<size_t>(bufferSize);
    for (size_t done = 0; done < size;) {
        size_t n = std::min(step, size - done);
        if (expectedLength >= 0) n = static_cast<size_t>(std::min<int64_t>(n, expectedLength - received));
        if (n == 0) break;
        if (!WriteAll(fd_, data + done, n)) {
            failed_ = true;
            return 0;
        }
        // Each write restores the watchdog's full timeout in Run.
        ++activityCounter;
        received += static_cast<int64_t>(n);
        DownloadProgress chunk;
        chunk.status = status;
        chunk.contentLength = contentLength;
        chunk.chunkSize = static_cast<int64_t>(n);
        chunk.chunk = data + done;
        chunk.received = received;
        chunk.expectedLength = expectedLength;
        chunk.resumeOffset = writeOffset_;
        Notify(tools::kToolProgress, 1, &chunk);
        done += n;
    }
    if (IsComplete()) {
        endedEarly_ = true;
        return 0;
    }
    return size;
}

// Runs on the worker thread. Open's non-zero result is returned as it stands; otherwise it adds
// the headers, drives the multi handle and maps the outcome to 0, -1 or 1.
int32_t HttpDownload::Perform() {
    const int32_t opened = Open();
    if (opened != 0) return opened;

    CURL* easy = transfer_->easy;
    // A header with no value removes libcurl's own one; Accept is added back below when accept is
    // not empty.
    for (const char* header : {"Accept:", "Expect:"}) transfer_->headers = curl_slist_append(transfer_->headers, header);
    const std::string headers = BuildHeaders();
    // Splits at CRLF and skips empty pieces; a final piece without CRLF runs to the end of the
    // text.
    for (size_t begin = 0; begin < headers.size();) {
        size_t end = headers.find("\r\n", begin);
        if (end == std::string::npos) end = headers.size();
        if (end > begin) transfer_->headers = curl_slist_append(transfer_->headers, headers.substr(begin, end - begin).c_str());
        begin = end + 2;
    }
    if (noCache) {
        transfer_->headers = curl_slist_append(transfer_->headers, "Pragma: no-cache");
        transfer_->headers = curl_slist_append(transfer_->headers, "Cache-Control: no-cache");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);
    using Callback = size_t (*)(char*, size_t, size_t, void*);
    // libcurl needs plain C callbacks, so capture-less lambdas are converted and `this` travels as
    // the user pointer; libcurl always passes 1 as the item size, so n is the byte count.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, static_cast<Callback>([](char* data, size_t, size_t n, void* self) {
        return static_cast<HttpDownload*>(self)->OnBody(data, n);
    }));
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, static_cast<Callback>([](char* data, size_t, size_t n, void* self) {
        static_cast<HttpDownload*>(self)->OnHeaderLine(data, n);
        return n;
    }));
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    {
        const std::lock_guard<std::mutex> guard(lock_);
        // Adding the handle happens under lock_, like the other uses of transfer_ that Run's
        // watchdog shares.
        transfer_->added = curl_multi_add_handle(transfer_->multi, easy) == CURLM_OK;
        if (!transfer_->added) {
            failed_ = true;
        }
    }

    int32_t result = -1;
    bool finished = false;
    CURLcode code = CURLE_OK;
    while (!failed_) {
        if (Cancelled()) {
            result = 1;
            break;
        }
        // An abandon from the watchdog leaves result at -1.
        if (closed_) break;
        int running = 0;
        if (curl_multi_perform(transfer_->multi, &running) != CURLM_OK) break;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(transfer_->multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                finished = true;
                code = message->data.result;
            }
        }
        // When no handle is running and no DONE message arrived, finished stays false and the
        // result is -1.
        if (finished || running == 0) break;
        // Waits up to 100 ms for socket activity, or less if the watchdog calls curl_multi_wakeup.
        curl_multi_poll(transfer_->multi, nullptr, 0, kWatchdogStepMs, nullptr);
    }
    if (finished) {
        if (code == CURLE_OK) {
            TakeResponse();
            result = failed_ ? -1 : 0;
        } else if (endedEarly_ && !failed_) {
            result = 0;
        } else if (transfer_->cancelled) {
            result = 1;
        }
    }
    // Finished is sent only after Started, so listeners always see the events in pairs.
    if (started_) Notify(tools::kToolFinished, 0, nullptr);
    Close();
    return result;
}

}  // namespace update
