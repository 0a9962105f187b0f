/*
 * Serves one file's bytes over HTTP on a loopback port picked by the kernel, from a thread started
 * in the constructor. Serve polls the listening socket, accepts one connection at a time and hands
 * it to Answer. Answer reads the request headers, re-reads the file, honours the start of a Range
 * header and sends the whole reply before the connection is closed. The destructor sets quit_,
 * which Serve checks between 50 ms polls, then joins the thread.
 */
#include "http_server.h"

#include "test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace quenbytest {

HttpFileServer::HttpFileServer(std::string path) : path_(std::move(path)) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 8) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

HttpFileServer::~HttpFileServer() {
    quit_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listenFd_ >= 0)
        close(listenFd_);
}

std::string HttpFileServer::Url(const std::string& name) const {
    return port_ ? "http://127.0.0.1:" + std::to_string(port_) + "/" + name : std::string();
}

void HttpFileServer::Serve() {
    while (!quit_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            Answer(client);
            close(client);
        }
    }
}

void HttpFileServer::Answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<size_t>(n));
    }
    const std::string body = testsupport::ReadFile(path_);
    size_t from = 0;
    const size_t range = request.find("Range: bytes=");
    if (range != std::string::npos)
        from = std::strtoull(request.c_str() + range + 13, nullptr, 10);
    if (from > body.size())
        from = body.size();
    std::string head = from > 0 ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    head += "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
    head += "Content-Length: " + std::to_string(body.size() - from) + "\r\n";
    if (from > 0)
        head += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" +
                std::to_string(body.size()) + "\r\n";
    head += "\r\n";
    std::string reply = head + body.substr(from);
    size_t sent = 0;
    while (sent < reply.size()) {
        // MSG_NOSIGNAL keeps a client that hangs up early from raising SIGPIPE in the test
        // process.
        const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace quenbytest
