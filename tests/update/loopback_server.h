// A small HTTP server on 127.0.0.1 for the tests: each request's head is kept,
// and a handler per path writes the raw answer (so that a test can stall, trickle
// or chunk the body). Every connection has a thread of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace updatetest {

class LoopbackServer;

// One accepted connection, as the handler sees it.
class Connection {
public:
    Connection(int fd, LoopbackServer& server) : fd_(fd), server_(server) {}
    // False once the peer has gone.
    bool Send(const std::string& bytes);
    // Sleeps up to `ms`; returns early (false) when the server stops.
    bool Wait(int ms);

private:
    int fd_;
    LoopbackServer& server_;
};

// The head of a request: "GET /path HTTP/1.1\r\nName: value\r\n..."
struct Request {
    std::string head;
    std::string target;  // as on the request line
    // The value of a header (first one, letter case of the name ignored); "" when absent.
    std::string Header(const std::string& name) const;
};

using Handler = std::function<void(const Request&, Connection&)>;

// A complete answer with a body and its Content-Length.
std::string Response(int status, const std::string& body, const std::string& extraHeaders = {});

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    // `path` as on the request line ("/update.xml" or, through a proxy, the whole address).
    void Handle(const std::string& path, Handler handler);
    void Serve(const std::string& path, const std::string& answer);

    std::vector<Request> Requests() const;
    int Connections() const { return connections_; }

    bool Stopping() const { return stopping_; }
    bool WaitForStop(int ms);

private:
    void AcceptLoop();
    void Serve(int fd);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex lock_;
    std::condition_variable stopSignal_;
    std::map<std::string, Handler> handlers_;
    std::vector<Request> requests_;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};

// A port on 127.0.0.1 where nothing listens.
int DeadPort();

}  // namespace updatetest
