// Controls and commands keep their resource numbers: a widget or action carries
// its number as a property, and a window finds its children by number.
#pragma once

class QAction;
class QObject;
class QWidget;

namespace widgets {

inline constexpr char kControlIdProperty[] = "controlId";
inline constexpr char kCommandIdProperty[] = "commandId";

void SetControlId(QObject* object, int id);
int ControlIdOf(const QObject* object);  // 0 when none

void SetCommandId(QAction* action, int id);
int CommandIdOf(const QAction* action);  // 0 when none

// The first child of `root` (at any depth) with that control number.
QWidget* FindControl(const QWidget* root, int id);
// The first action of `root` or its children with that command number.
QAction* FindCommand(const QWidget* root, int id);

}  // namespace widgets
