/*
 * Paints each item of the format combo's list. It reads whether the row is a heading from
 * kHeadingRole and splits the item text into a name and an optional extension. Headings get a grey
 * band and bold text. Format rows let the style draw the background and selection, and the
 * delegate then draws both text columns itself.
 */
#include "converter/formatdialogs/format_list_delegate.h"

#include "common/widgets/tab_columns_combo.h"

#include <QPainter>

namespace formatdialogs {

namespace {

constexpr int kFormatIndent = 12;
constexpr int kExtensionColumn = 32;

}  // namespace

void FormatListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The name goes at the left and the extension, if any, goes in a column at the right edge.
    const auto [name, extension] = widgets::SplitTabColumns(opt.text);
    const bool heading = index.data(widgets::kHeadingRole).toBool();
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    painter->save();
    QFont font = opt.font;
    if (heading) {
        painter->fillRect(opt.rect, QColor(240, 240, 240));
        // The first item gets no separator line, because there is nothing above it.
        if (index.row() > 0) painter->fillRect(QRect(opt.rect.left(), opt.rect.top(), opt.rect.width(), 1), QColor(224, 224, 224));
        font.setBold(true);
    } else {
        // The text is cleared so the style paints only the background, selection and focus, and
        // the name is not drawn twice.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }
    painter->setFont(font);
    const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
    // Headings keep the normal text colour even when selected, because they get no selection
    // background.
    painter->setPen(opt.palette.color(group, selected && !heading ? QPalette::HighlightedText : QPalette::Text));
    // Headings are inset 2 pixels and formats 12, with 4 pixels kept free at the right.
    const QRect text = opt.rect.adjusted(heading ? 2 : kFormatIndent, 0, -4, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (!extension.isEmpty()) {
        // The column is at least 32 pixels wide, so short extensions line up. For example, with
        // text.right() at 300 and an extension 20 pixels wide, the column runs from 268 and is 32
        // wide.
        const int width = std::max(kExtensionColumn, painter->fontMetrics().horizontalAdvance(extension));
        const QRect column(text.right() - width, text.top(), width, text.height());
        painter->setPen(selected ? opt.palette.color(group, QPalette::HighlightedText)
                                 : opt.palette.color(group, QPalette::Dark));
        painter->drawText(column, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, extension);
    }
    painter->restore();
}

}  // namespace formatdialogs
