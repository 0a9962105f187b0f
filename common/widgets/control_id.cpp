/*
 * Stores resource numbers as dynamic Qt properties on widgets and actions, and finds children by
 * them. A missing property reads as 0, so a search for 0 matches the first child without a number.
 */
#include "common/widgets/control_id.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

namespace widgets {

void SetControlId(QObject* object, int id) {
    object->setProperty(kControlIdProperty, id);
}

int ControlIdOf(const QObject* object) {
    const QVariant value = object->property(kControlIdProperty);
    return value.isValid() ? value.toInt() : 0;
}

void SetCommandId(QAction* action, int id) {
    action->setProperty(kCommandIdProperty, id);
}

int CommandIdOf(const QAction* action) {
    const QVariant value = action->property(kCommandIdProperty);
    return value.isValid() ? value.toInt() : 0;
}

QWidget* FindControl(const QWidget* root, int id) {
    if (!root) return nullptr;
    // findChildren searches at any depth. When numbers are duplicated, the first match in its
    // order is returned.
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (ControlIdOf(child) == id) return child;
    }
    return nullptr;
}

QAction* FindCommand(const QWidget* root, int id) {
    if (!root) return nullptr;
    for (QAction* action : root->findChildren<QAction*>()) {
        if (CommandIdOf(action) == id) return action;
    }
    return nullptr;
}

}  // namespace widgets
