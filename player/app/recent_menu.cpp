/*
 * Rebuilds the menu items in the recent list's command range from the list each time, reusing the
 * first such item as the placeholder.
 */
#include "player/app/recent_menu.h"

#include "common/widgets/control_id.h"

#include <QAction>
#include <QMenu>

namespace player {

void RecentMenu::UpdateMenu(QMenu* menu) {
    QList<QAction*> items;
    for (QAction* action : menu->actions())
        if (OwnsCommand(widgets::CommandIdOf(action)))
            items.push_back(action);
    if (items.isEmpty())
        return;
    QAction* placeholder = items.front();
    // The text is captured on the first call, before an entry overwrites it, so the empty state
    // can restore it.
    if (!placeholderKnown_) {
        placeholderText_ = placeholder->text();
        placeholderKnown_ = true;
    }
    // Every owned item but the first is deleted, so repeated updates do not pile up items.
    for (qsizetype i = 1; i < items.size(); ++i) {
        menu->removeAction(items[i]);
        delete items[i];
    }
    const auto& entries = list_.Entries();
    if (entries.empty()) {
        widgets::SetCommandId(placeholder, first_);
        placeholder->setText(placeholderText_);
        placeholder->setEnabled(false);
        return;
    }
    // The entries follow the placeholder's place: insert before what comes after it.
    const QList<QAction*> all = menu->actions();
    const qsizetype at = all.indexOf(placeholder);
    QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
    // Entries beyond the command range are dropped: with commands 100..104 and 8 entries, 5 items
    // are shown.
    const int count = std::min(static_cast<int>(entries.size()), last_ - first_ + 1);
    for (int i = 0; i < count; ++i) {
        QAction* action = i == 0 ? placeholder : new QAction(menu);
        // Ampersands are doubled so that Qt shows them instead of reading them as mnemonic
        // markers.
        action->setText(QString::fromStdString(entries[static_cast<size_t>(i)]).replace('&', QStringLiteral("&&")));
        action->setEnabled(true);
        widgets::SetCommandId(action, first_ + i);
        if (i > 0)
            menu->insertAction(before, action);
    }
}

int RecentMenu::EntryIndex(int command) const {
    if (!OwnsCommand(command))
        return -1;
    const int index = command - first_;
    return index < list_.Size() ? index : -1;
}

}  // namespace player
