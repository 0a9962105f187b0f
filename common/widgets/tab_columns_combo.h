// A drop-down list whose entries are "text\tsecond": the part after the tab is
// shown right-aligned as a second column, both in the list and in the closed
// box. Entries marked as headings are drawn bold on a shaded band.
#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

namespace widgets {

inline constexpr int kHeadingRole = Qt::UserRole + 100;  // bool: the entry is a heading

// Splits "a\tb" into its two columns ("a", "b"); without a tab the second is empty.
std::pair<QString, QString> SplitTabColumns(const QString& text);

class TabColumnsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TabColumnsDelegate(int itemHeight, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemHeight_;
};

class TabColumnsComboBox : public QComboBox {
    Q_OBJECT
public:
    // itemHeight 0: the font's natural height.
    explicit TabColumnsComboBox(int itemHeight = 0, QWidget* parent = nullptr);

    void AddEntry(const QString& text, const QVariant& data, bool heading = false);
    bool IsHeading(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace widgets
