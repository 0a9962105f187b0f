/*
 * Keeps the per-track menus in step with the playing entry. KeepTrackMenus hooks every menu that
 * holds the frame's action for the first command. Each time such a menu is about to show, LayOut
 * rebuilds the items after the placeholder and takes each item's state from the frame.
 */
#include "player/frame/track_menu.h"

#include "common/widgets/control_id.h"
#include "player/frame/main_frame.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace player {
namespace {

// The placeholder carries `first` and stays as item one; only ids above it are removed and made
// again. Example: with first 42001, last 42099 and count 3, the items are 42001 (the placeholder),
// 42002 and 42003; a count of 150 stops at 99 items, and 0 leaves the placeholder alone.
void LayOut(CMainFrame& frame, QMenu& menu, QAction& placeholder, int first, int last, int count) {
    for (QAction* action : menu.actions()) {
        const int id = widgets::CommandIdOf(action);
        if (action != &placeholder && id > first && id <= last) {
            menu.removeAction(action);
            action->deleteLater();
        }
    }
    const QList<QAction*> all = menu.actions();
    const qsizetype at = all.indexOf(&placeholder);
    // Looked up after the removal, so the new items go in order between the placeholder and
    // whatever followed the old items, or at the end.
    QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
    std::vector<QAction*> items = {&placeholder};
    for (int i = 1; i < std::min(count, last - first + 1); ++i) {
        auto* action = new QAction(&menu);
        const int id = first + i;
        widgets::SetCommandId(action, id);
        QObject::connect(action, &QAction::triggered, &frame, [&frame, id] { frame.ExecuteCommand(id); });
        menu.insertAction(before, action);
        items.push_back(action);
    }
    for (QAction* action : items) {
        const CommandState state = frame.StateOf(widgets::CommandIdOf(action));
        action->setEnabled(state.enabled);
        action->setCheckable(state.checkable);
        action->setChecked(state.checkable && state.checked);
        action->setText(state.text.empty() ? action->property("menuText").toString()
                                           : QString::fromStdString(state.text));
    }
}

}  // namespace

void KeepTrackMenus(CMainFrame& frame, int first, int last, std::function<int()> count) {
    for (QAction* placeholder : frame.Actions(first)) {
        auto* menu = qobject_cast<QMenu*>(placeholder->parent());
        if (!menu)
            continue;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&frame, menu, placeholder, first, last, count] {
            LayOut(frame, *menu, *placeholder, first, last, count());
        });
    }
}

}  // namespace player
