/*
 * Binds a recent list to its menu. A RecentMenu, shared by the show handler, refills the items
 * each time the menu opens. A triggered action whose command id lies above first and up to last
 * goes to execute.
 */
#include "player/views/recent_menus.h"

#include "common/widgets/control_id.h"
#include "player/app/recent_menu.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace player {

void KeepRecentMenu(QMenu& menu, app::RecentList& list, int first, int last, std::function<void(int)> execute) {
    auto recent = std::make_shared<RecentMenu>(list, first, last);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [recent, menu = &menu] { recent->UpdateMenu(menu); });
    QObject::connect(&menu, &QMenu::triggered, &menu, [first, last, execute = std::move(execute)](QAction* action) {
        const int id = widgets::CommandIdOf(action);
        if (id > first && id <= last)
            execute(id);
    });
}

}  // namespace player
