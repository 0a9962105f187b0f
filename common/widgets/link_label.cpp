/*
 * Builds a label that shows the escaped text as one link with the target "#". Activating the link
 * calls `open` instead of following the target.
 */
#include "common/widgets/link_label.h"

#include <QLabel>

namespace widgets {

QLabel* MakeLinkLabel(const QString& text, QWidget* parent, const std::function<void()>& open) {
    auto* link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setCursor(Qt::PointingHandCursor);
    // The parent is the connection's context, so the callback stops when the parent is destroyed;
    // the lambda holds its own copy of `open`.
    QObject::connect(link, &QLabel::linkActivated, parent, [open] { open(); });
    return link;
}

}  // namespace widgets
