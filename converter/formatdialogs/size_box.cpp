/*
 * Builds a frame-size editor from two spin boxes with an "x" label between them and a drop-down
 * tool button whose menu lists suggested sizes. Typing in either field, or picking a menu entry,
 * emits sizeEdited. SetSize writes both fields with their signals blocked, so only user edits are
 * reported, and Size reads the two values back.
 */
#include "converter/formatdialogs/size_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace formatdialogs {

namespace {

// Larger than any frame an encoder of the catalogue takes.
constexpr int kLargestSide = 16384;

// Each field accepts 0 to kLargestSide and has no arrow buttons; 0 stays in range because it means
// Auto.
QSpinBox* Field(QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setRange(0, kLargestSide);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setAlignment(Qt::AlignRight);
    return field;
}

}  // namespace

SizeBox::SizeBox(QWidget* parent) : QWidget(parent), width_(Field(this)), height_(Field(this)) {
    dropDown_ = new QToolButton(this);
    dropDown_->setArrowType(Qt::DownArrow);
    dropDown_->setPopupMode(QToolButton::InstantPopup);
    dropDown_->setMenu(new QMenu(dropDown_));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(width_, 1);
    layout->addWidget(new QLabel(QStringLiteral("x"), this));
    layout->addWidget(height_, 1);
    layout->addWidget(dropDown_);
    // Both fields feed one signal, so a listener learns only that the size changed and reads both
    // values through Size.
    for (QSpinBox* field : {width_, height_})
        connect(field, &QSpinBox::valueChanged, this, &SizeBox::sizeEdited);
}

// Rebuilds the menu on each call, and each action captures its size by value. Picking one sets the
// fields quietly and then emits sizeEdited once, instead of twice from the two fields.
void SizeBox::SetSuggestions(const ValueList& sizes) {
    QMenu* menu = dropDown_->menu();
    menu->clear();
    for (const ValueItem& item : sizes) {
        const catalog::FrameSize size{item.value.first, item.value.second};
        connect(menu->addAction(QString::fromStdString(item.text)), &QAction::triggered, this, [this, size] {
            SetSize(size);
            emit sizeEdited();
        });
    }
    // An empty list disables the drop-down instead of showing an empty menu.
    dropDown_->setEnabled(!sizes.empty());
}

// The blockers live to the end of the function, so neither valueChanged reaches sizeEdited; a
// value outside 0..kLargestSide is clamped by the spin box.
void SizeBox::SetSize(catalog::FrameSize size) {
    const QSignalBlocker quietWidth(width_);
    const QSignalBlocker quietHeight(height_);
    width_->setValue(size.width);
    height_->setValue(size.height);
}

catalog::FrameSize SizeBox::Size() const { return {width_->value(), height_->value()}; }

}  // namespace formatdialogs
