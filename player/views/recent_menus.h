// A recent list kept in its menu: the entries are laid out each time the menu
// is about to show.
#pragma once

#include <functional>

class QMenu;

namespace app {
class RecentList;
}

namespace player {

// The menu's items between `first` and `last` follow `list` from now on; the
// entries after the placeholder (which the menu's owner handles) give their
// command to `execute`.
void KeepRecentMenu(QMenu& menu, app::RecentList& list, int first, int last, std::function<void(int)> execute);

}  // namespace player
