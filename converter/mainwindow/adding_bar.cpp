/*
 * Shows how far adding has got and offers a Cancel button. SetProgress renders the count with
 * AddingProgressText, the button's click is forwarded as cancelRequested, and a note shows while a
 * start is pending.
 */
#include "converter/mainwindow/adding_bar.h"

#include "common/tools/formatters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace converter {

std::string AddingProgressText(int done, int total) {
    if (total <= 0) return "Adding files...";
    // Shows the file being added, counted from 1 and kept within 1..total. Done 36 of 1000 gives
    // "Adding 37 of 1,000 files...", and done 1000 stays at 1000.
    const int current = std::clamp(done + 1, 1, total);
    return "Adding " + tools::FormatGroupedNumber(current) + " of " + tools::FormatGroupedNumber(total) +
           (total == 1 ? " file..." : " files...");
}

AddingBar::AddingBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("addingBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    text_ = new QLabel(this);
    startNote_ = new QLabel(QStringLiteral("Converting starts when all are added."), this);
    startNote_->hide();
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setToolTip(QStringLiteral("Stop adding the remaining files"));
    cancel_->setAutoDefault(false);
    layout->addWidget(text_);
    layout->addWidget(startNote_);
    layout->addStretch(1);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &AddingBar::cancelRequested);
    // A total of 0 starts the bar at "Adding files...".
    SetProgress(0, 0);
}

void AddingBar::SetProgress(int done, int total) {
    text_->setText(QString::fromStdString(AddingProgressText(done, total)));
}

void AddingBar::SetStartPending(bool pending) { startNote_->setVisible(pending); }

// Tests isHidden rather than isVisible, so the answer holds even while the bar itself is hidden.
bool AddingBar::StartPending() const { return !startNote_->isHidden(); }

QString AddingBar::Text() const { return text_->text(); }

}  // namespace converter
