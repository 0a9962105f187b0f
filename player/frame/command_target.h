// Something the frame routes commands to: a view, the playback, the
// application. The frame asks each in turn until one handles the number.
#pragma once

#include <string>

namespace player {

struct CommandState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    std::string text;  // empty: the menu's own text
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual bool Handles(int id) const = 0;
    virtual void Execute(int id) = 0;
    virtual CommandState State(int id) const = 0;
};

}  // namespace player
