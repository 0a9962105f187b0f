// A hyperlink button: a label whose text is shown as plain text, whatever it
// holds, and that calls back when clicked or activated from the keyboard.
#pragma once

#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace widgets {

QLabel* MakeLinkLabel(const QString& text, QWidget* parent, const std::function<void()>& open);

}  // namespace widgets
