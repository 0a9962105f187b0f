/*
 * Animates a progress bar while `fetch` runs on a worker thread, and turns Cancel into a request
 * through the shared `cancel` flag. Run() starts the thread and blocks in exec(). The worker
 * stores its result and posts kMsgFetchDone, whose handler stops the timer and closes the dialog.
 * Until that message arrives, reject() only sets the flag, so the dialog does not close while the
 * worker runs.
 */
#include "common/update/update_check_dialog.h"

#include "common/update/update_dialog_ids.h"
#include "common/widgets/control_id.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace update {

CUpdateCheckDialog::CUpdateCheckDialog(const QString& caption, std::function<int32_t()> fetch,
                                       std::atomic<int32_t>& cancel, bool autoCheck, QWidget* parent)
    : QDialog(parent), fetch_(std::move(fetch)), cancel_(cancel) {
    widgets::SetControlId(this, kCheckDialogId);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Checking for updates..."), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    widgets::SetControlId(heading, kIdHeading);
    layout->addWidget(heading);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    widgets::SetControlId(bar_, kIdCheckProgress);
    layout->addWidget(bar_);
    auto* row = new QHBoxLayout;
    autoCheck_ = new QCheckBox(QStringLiteral("Auto check for updates"), this);
    autoCheck_->setChecked(autoCheck);
    widgets::SetControlId(autoCheck_, kIdCheckAutoCheck);
    row->addWidget(autoCheck_);
    row->addStretch(1);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    widgets::SetControlId(cancelButton_, kIdCancel);
    connect(cancelButton_, &QPushButton::clicked, this, &CUpdateCheckDialog::reject);
    row->addWidget(cancelButton_);
    layout->addLayout(row);
    setMinimumWidth(360);
}

CUpdateCheckDialog::~CUpdateCheckDialog() {
    if (worker_.joinable()) {
        // The flag is raised before joining so that a fetch which watches it can stop instead of
        // running to its end.
        cancel_ = 2;
        worker_.join();
    }
}

int32_t CUpdateCheckDialog::Run() {
    // The flag is shared with the caller, and clearing it keeps an earlier cancel from ending this
    // fetch.
    cancel_ = 0;
    fetchDone_ = false;
    timer_ = startTimer(100);
    // The dialog outlives the thread: its destructor waits for it.
    worker_ = std::thread([this] {
        result_ = fetch_();
        platform::PostWindowMessage(this, kMsgFetchDone);
    });
    exec();
    if (worker_.joinable()) worker_.join();
    return result_;
}

bool CUpdateCheckDialog::AutoCheck() const { return autoCheck_->isChecked(); }

void CUpdateCheckDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_) return QDialog::timerEvent(event);
    // The bar moves two points per 100 ms tick and wraps back to 0 after 100: 98, then 100, then
    // 0.
    const int next = bar_->value() + 2;
    bar_->setValue(next > 100 ? 0 : next);
}

void CUpdateCheckDialog::reject() {
    if (fetchDone_) return QDialog::reject();
    // The value 2 marks a cancel. The button is disabled so it cannot be pressed again while the
    // fetch winds down.
    cancel_ = 2;
    if (timer_) killTimer(timer_);
    timer_ = 0;
    cancelButton_->setEnabled(false);
}

int64_t CUpdateCheckDialog::OnWindowMessage(uint32_t message, int64_t, int64_t) {
    if (message != kMsgFetchDone) return 0;
    fetchDone_ = true;
    if (timer_) killTimer(timer_);
    timer_ = 0;
    // A fetch that ends after Cancel still closes the dialog as Rejected, and Run() returns the
    // fetch's result either way.
    done(cancel_ != 0 ? QDialog::Rejected : QDialog::Accepted);
    return 0;
}

}  // namespace update
