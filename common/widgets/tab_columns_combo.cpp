/*
 * The delegate paints each entry of the open list, and the box's paintEvent paints the closed
 * field. Both split the text at its first tab and draw the two parts left and right in the same
 * rectangle. AddEntry stores the heading flag under kHeadingRole, and both painters read it to
 * choose bold type.
 */
#include "common/widgets/tab_columns_combo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace widgets {

std::pair<QString, QString> SplitTabColumns(const QString& text) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // Only the first tab splits: "a\tb\tc" gives "a" and "b\tc".
    if (tab < 0) return {text, QString()};
    return {text.left(tab), text.mid(tab + 1)};
}

TabColumnsDelegate::TabColumnsDelegate(int itemHeight, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight) {}

QSize TabColumnsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A positive itemHeight replaces the natural height; 0 keeps it.
    if (itemHeight_ > 0) size.setHeight(itemHeight_);
    return size;
}

void TabColumnsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto [first, second] = SplitTabColumns(opt.text);
    const bool heading = index.data(kHeadingRole).toBool();
    // With the text cleared, the style still draws the background, selection and focus, and the
    // two drawText calls below draw the text.
    opt.text.clear();
    painter->save();
    // An unselected heading gets a flat grey band instead of the style's background; a selected
    // one keeps the style's highlight.
    if (heading && !(opt.state & QStyle::State_Selected)) {
        painter->fillRect(opt.rect, QColor(236, 236, 236));
    } else {
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }
    QFont font = opt.font;
    if (heading) font.setBold(true);
    painter->setFont(font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                       : QPalette::Text));
    // Headings are inset 4 px and other entries 14 px, so entries look indented under their
    // heading; the right margin is 6 px.
    const QRect text = opt.rect.adjusted(heading ? 4 : 14, 0, -6, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, first);
    if (!second.isEmpty()) painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, second);
    painter->restore();
}

TabColumnsComboBox::TabColumnsComboBox(int itemHeight, QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new TabColumnsDelegate(itemHeight, this));
    // The box's width follows a minimum contents length rather than the longest entry.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void TabColumnsComboBox::AddEntry(const QString& text, const QVariant& data, bool heading) {
    addItem(text, data);
    // The flag goes on the entry just added, at the last index.
    setItemData(count() - 1, heading, kHeadingRole);
}

bool TabColumnsComboBox::IsHeading(int index) const {
    return itemData(index, kHeadingRole).toBool();
}

void TabColumnsComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const auto [first, second] = SplitTabColumns(opt.currentText);
    // The frame and arrow are drawn with empty text, as in the delegate, and the columns are drawn
    // by hand afterwards.
    opt.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this)
                            .adjusted(3, 0, -3, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    QFont font = this->font();
    // With no current entry the index is -1, and the flag reads as false.
    if (IsHeading(currentIndex())) font.setBold(true);
    painter.setFont(font);
    painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, first);
    if (!second.isEmpty()) painter.drawText(field, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, second);
}

}  // namespace widgets
