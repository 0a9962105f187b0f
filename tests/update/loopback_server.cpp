/*
 * Runs a threaded HTTP test server on 127.0.0.1. The constructor binds a port chosen by the system
 * and starts an accept thread. That thread gives each connection its own worker, which reads the
 * request head, records it, and runs the handler registered for the exact request target, or sends
 * a 404. Handlers write raw bytes through Connection and may stall in Wait, which ends once the
 * destructor sets stopping_. lock_ guards handlers_ and requests_ and pairs with stopSignal_. The
 * destructor joins the accept thread before the workers, because only the accept thread adds to
 * workers_.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace updatetest {

namespace {

// Binds to port 0 and reads the chosen port back with getsockname. On failure it returns -1 and
// leaves `port` unchanged. It does not listen.
int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

bool Connection::Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE. A
        // partial send continues from `done`.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool Connection::Wait(int ms) { return server_.WaitForStop(ms); }

// Starts after the request line's CRLF and walks each header line. The name must be followed
// directly by ':' and is compared without regard to letter case, so "host" matches "Host: a" but
// not "Hostname: a". Leading spaces are dropped: "Range:  bytes=0-" gives "bytes=0-".
std::string Request::Header(const std::string& name) const {
    size_t begin = head.find("\r\n");
    // head ends with the last header's CRLF, so reaching that final line break ends the loop.
    while (begin != std::string::npos && begin + 2 < head.size()) {
        begin += 2;
        const size_t end = head.find("\r\n", begin);
        const std::string line = head.substr(begin, end - begin);
        if (line.size() > name.size() && line[name.size()] == ':' &&
            strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
            const size_t value = line.find_first_not_of(' ', name.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        begin = end;
    }
    return {};
}

// The reason phrase is always "X". extraHeaders must end each of its lines with CRLF, because only
// the blank line is appended after them. Response(404, "not here") gives Content-Length: 8.
std::string Response(int status, const std::string& body, const std::string& extraHeaders) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

LoopbackServer::LoopbackServer() {
    listener_ = ListenOnLoopback(port_);
    ::listen(listener_, 16);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        // stopping_ is set under lock_ so that a WaitForStop waiter cannot miss the notify between
        // testing the predicate and sleeping.
        stopping_ = true;
    }
    stopSignal_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    for (std::thread& worker : workers_) worker.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::Handle(const std::string& path, Handler handler) {
    const std::lock_guard<std::mutex> guard(lock_);
    handlers_[path] = std::move(handler);
}

void LoopbackServer::Serve(const std::string& path, const std::string& answer) {
    Handle(path, [answer](const Request&, Connection& c) { c.Send(answer); });
}

std::vector<Request> LoopbackServer::Requests() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

bool LoopbackServer::WaitForStop(int ms) {
    std::unique_lock<std::mutex> guard(lock_);
    // Returns true when the full `ms` passed without a stop, and false as soon as stopping_ is
    // seen.
    return !stopSignal_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void LoopbackServer::AcceptLoop() {
    for (;;) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms poll bounds how long the loop takes to notice stopping_.
        if (::poll(&p, 1, 50) < 0 || stopping_) return;
        if (!(p.revents & POLLIN)) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The count rises before the head is read, so a test sees a connection even if the client
        // never finishes its request.
        ++connections_;
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackServer::Serve(int fd) {
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head. A client that stalls is dropped once
    // stopping_ is set. Bytes after the head are read but not used.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) == 0) {
            if (stopping_) break;
            continue;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
    }
    Request request;
    request.head = head.substr(0, head.find("\r\n\r\n") + 2);
    const size_t space = head.find(' ');
    // The target lies between the first two spaces: "GET /x HTTP/1.1" gives "/x".
    request.target = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
    Handler handler;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(request);
        // The handler is copied out so it runs without lock_ held. This matters because Wait takes
        // lock_ through WaitForStop.
        if (auto found = handlers_.find(request.target); found != handlers_.end()) handler = found->second;
    }
    Connection connection(fd, *this);
    if (handler)
        handler(request, connection);
    else
        connection.Send(Response(404, "not here"));
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

// Binds a port and closes it without ever listening, so a connection there is refused unless the
// port is taken again.
int DeadPort() {
    int port = 0;
    const int fd = ListenOnLoopback(port);
    ::close(fd);
    return port;
}

}  // namespace updatetest
