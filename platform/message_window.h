// A window that other processes send WM_COPYDATA-style messages to.
//
// It listens on the socket of its handle (copydata_wire.h) and services it on the
// thread that owns the object, through the Qt event loop, the way a window
// procedure runs on the thread that created the window. Each message goes to the
// handler; the sender stays blocked until the handler's result has been sent back.
#pragma once

#include "platform/copydata_server.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>

class QSocketNotifier;

namespace platform {

class MessageWindow : public QObject {
    Q_OBJECT
public:
    using Handler = CopyDataServer::Handler;

    // Starts listening under a fresh handle at once.
    explicit MessageWindow(QObject* parent = nullptr);
    ~MessageWindow() override;

    bool IsValid() const { return server_.IsListening(); }
    // The handle senders connect to; 0 when the window could not be created.
    int64_t Handle() const { return server_.Handle(); }

    // Without a handler (or when it answers "not handled") the reply is 0.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

private:
    void OnConnection();
    void OnPeerReadable(int fd);
    void DropPeer(int fd);

    CopyDataServer server_;
    Handler handler_;
    std::unique_ptr<QSocketNotifier> listenNotifier_;
    std::map<int, std::unique_ptr<QSocketNotifier>> peers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
