// The strip under the file list while files are being added: how far adding
// has got ("Adding 37 of 1,000 files...") and a button that cancels the rest.
#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QPushButton;

namespace converter {

// "Adding %s of %s files...": the file being added (counted from 1) and the
// files known, with thousands grouping; "Adding files..." while none is known.
std::string AddingProgressText(int done, int total);

class AddingBar : public QWidget {
    Q_OBJECT
public:
    explicit AddingBar(QWidget* parent = nullptr);

    void SetProgress(int done, int total);
    // Start was pressed: converting begins once every file is added.
    void SetStartPending(bool pending);
    bool StartPending() const;
    QString Text() const;
    QPushButton* CancelButton() const { return cancel_; }

signals:
    void cancelRequested();

private:
    QLabel* text_ = nullptr;
    QLabel* startNote_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace converter
