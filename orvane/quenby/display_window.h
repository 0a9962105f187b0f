// The X11 window the player hands to Quenby to draw into: checked before
// anything plays, and watched so the tool ends when the window goes away (also
// while no video output exists yet, and for files without a picture).
#pragma once

#include <cstdint>
#include <string>

typedef struct _XDisplay Display;

namespace quenby {

class DisplayWindow {
public:
    DisplayWindow() = default;
    ~DisplayWindow();
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    // Opens our own connection to the X server and checks that `id` names a
    // window there. False with a reason in *error otherwise.
    bool Attach(int64_t id, std::string* error);

    // Descriptor to poll for X events; -1 when not attached.
    int Fd() const;
    // Reads pending X events; returns true once the window has been destroyed.
    bool CheckDestroyed();

private:
    Display* display_ = nullptr;
    unsigned long window_ = 0;
    bool destroyed_ = false;
};

}  // namespace quenby
