// Whether the Shift key is down right now, as the X server tells it.
#pragma once

namespace shellext {

// False when there is no X display to ask.
bool ShiftKeyDown();

}  // namespace shellext
