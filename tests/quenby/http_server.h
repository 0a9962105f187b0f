// A loopback HTTP server for one file, with byte ranges, on a thread of its own.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace quenbytest {

class HttpFileServer {
public:
    explicit HttpFileServer(std::string path);
    ~HttpFileServer();
    // "http://127.0.0.1:<port>/<name>"; empty when the server could not start.
    std::string Url(const std::string& name) const;

private:
    void Serve();
    void Answer(int client);

    std::string path_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

}  // namespace quenbytest
