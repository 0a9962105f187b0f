// A recent list shown in a menu: its entries take the place of a placeholder
// item ("Recent File") with consecutive command numbers.
#pragma once

#include "common/app/recent_list.h"

#include <QString>

class QMenu;

namespace player {

class RecentMenu {
public:
    RecentMenu(app::RecentList& list, int firstCommand, int lastCommand)
        : list_(list), first_(firstCommand), last_(lastCommand) {}

    // Done when the menu holding the placeholder command is about to open.
    // With entries: one item per entry at the placeholder's place, numbered
    // from the first command, the full path as text. Without: only the
    // placeholder, disabled, with its own text.
    void UpdateMenu(QMenu* menu);

    // The entry a command stands for, or -1.
    int EntryIndex(int command) const;
    bool OwnsCommand(int command) const { return command >= first_ && command <= last_; }

private:
    app::RecentList& list_;
    int first_;
    int last_;
    QString placeholderText_;
    bool placeholderKnown_ = false;
};

}  // namespace player
