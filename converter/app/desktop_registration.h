// Corvina on the desktop: its entry in the menus and "Open With" lists and
// its icon, refreshed at every start.
#pragma once

namespace converter {

// False when the desktop entry could not be written (the program runs anyway).
bool RegisterCorvinaOnDesktop();

}  // namespace converter
