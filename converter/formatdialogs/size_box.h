// The box in which the user types a frame size (control 1124): two number
// fields with an "x" between them, and a drop-down button that offers the
// entry's suggested sizes. 0 in either field means Auto.
#pragma once

#include "converter/catalog/codec_entry.h"
#include "converter/formatdialogs/value_lists.h"

#include <QWidget>

class QSpinBox;
class QToolButton;

namespace formatdialogs {

class SizeBox : public QWidget {
    Q_OBJECT
public:
    explicit SizeBox(QWidget* parent = nullptr);

    void SetSuggestions(const ValueList& sizes);
    // Shows the size without telling anyone.
    void SetSize(catalog::FrameSize size);
    catalog::FrameSize Size() const;

    QSpinBox* WidthField() const { return width_; }
    QSpinBox* HeightField() const { return height_; }
    QToolButton* DropDown() const { return dropDown_; }

signals:
    // The user typed into a field or chose a suggestion.
    void sizeEdited();

private:
    QSpinBox* width_;
    QSpinBox* height_;
    QToolButton* dropDown_;
};

}  // namespace formatdialogs
