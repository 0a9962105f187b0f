// Keeping the screen saver away while something plays. The real service is
// org.freedesktop.ScreenSaver on the session bus; tests hand the programs a fake
// or run them on a private bus.
#pragma once

#include <memory>
#include <string>

namespace desktop {

class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    // Asks the desktop not to start the screen saver; false when there is no
    // service to ask. Calling it again while inhibited does nothing.
    virtual bool Inhibit(const std::string& application, const std::string& reason) = 0;
    // Lifts the block taken by Inhibit, if any.
    virtual void UnInhibit() = 0;
    virtual bool IsInhibited() const = 0;
};

// Inhibit and UnInhibit of org.freedesktop.ScreenSaver on the session bus. The
// block is also lifted when the object is destroyed, and by the bus itself if
// the program ends without doing so.
std::unique_ptr<ScreenSaver> CreateSessionScreenSaver();

}  // namespace desktop
