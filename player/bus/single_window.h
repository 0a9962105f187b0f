// One player window for the whole desktop: the first Pellary owns the name
// org.vantrel.Pellary on the session bus; a later start hands its command line
// and working folder to that one (method Open of interface org.vantrel.Pellary
// at /org/vantrel/Pellary) and ends. Owning the name decides, so of two starts at
// once only one becomes the player.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace bus {

constexpr char kWindowServiceName[] = "org.vantrel.Pellary";
constexpr char kWindowObjectPath[] = "/org/vantrel/Pellary";
constexpr char kWindowInterface[] = "org.vantrel.Pellary";

// How long a start waits for the running player to take its files.
constexpr int kHandOverTimeoutMs = 4000;

// A hand-over as the player receives it: the start's arguments (without the
// program name), the folder they are relative to, and the token that lets the
// window come to the front ("" when the start had none). Arguments and folder
// go as bytes: a file name need not be UTF-8.
struct OpenRequest {
    std::vector<std::string> arguments;
    std::string workingFolder;
    QString activationToken;
};

// The token the desktop gave this start to activate a window: Wayland's
// XDG_ACTIVATION_TOKEN or X11's startup id (DESKTOP_STARTUP_ID), "" without one.
QString StartActivationToken();

// What became of a request handed to the name's owner.
enum class HandOver {
    Taken,    // the running player has the files
    NoOwner,  // no player runs (or there is no bus)
    Refused,  // a player runs but refused, or did not answer in time
};

// Hands the request to the name's owner, if there is one, and waits up to
// `timeoutMs` for its answer. Never takes the name.
HandOver HandToOwner(QDBusConnection connection, const OpenRequest& request, int timeoutMs = kHandOverTimeoutMs);

// The calls of its adaptor carry their context here (Qt sets it on the adaptor's parent).
class SingleWindow : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    enum class Start {
        Owner,       // this process is the player everyone else hands over to
        HandedOver,  // the running player took the files: end at once
        Alone,       // no bus, or no answer in time: a window of its own
    };
    // Returns whether the player took the request; false makes the start open its own window.
    using Handler = std::function<bool(const OpenRequest& request)>;

    explicit SingleWindow(QDBusConnection connection, QObject* parent = nullptr);
    ~SingleWindow() override;

    // Takes the name, or else hands the request to its owner and waits up to `timeoutMs`.
    Start Claim(const OpenRequest& request, int timeoutMs = kHandOverTimeoutMs);

    // The player's window is there: requests go to `handler` from now on, those
    // that came before it first.
    void SetHandler(Handler handler);

    // Whether the bus call being answered comes from our own user.
    bool CallerIsThisUser() const;
    // Called through the bus.
    bool Open(OpenRequest request);

private:
    QDBusConnection connection_;
    bool owner_ = false;
    Handler handler_;
    std::vector<OpenRequest> waiting_;
};

}  // namespace bus
