// Dialog 113 "File Type": an extension, a name and one of the four icons.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace player {

class FileTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileTypeDialog(QWidget* parent = nullptr);
    QString Extension() const;  // trimmed
    QString Name() const;       // trimmed
    int IconChoice() const;     // 0..3, -1 when none; Icon is the choice + 2

private:
    QLineEdit* extension_;
    QLineEdit* name_;
    QComboBox* icon_;
};

}  // namespace player
