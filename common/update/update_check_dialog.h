// Dialog 526: "Checking for updates..." with a moving bar while the fetch runs
// on a thread of its own. Cancel asks the fetch to stop; the dialog stays until
// the fetch has ended.
#pragma once

#include "platform/window_message.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace update {

class CUpdateCheckDialog : public QDialog, public platform::MessageTarget {
    Q_OBJECT
public:
    CUpdateCheckDialog(const QString& caption, std::function<int32_t()> fetch, std::atomic<int32_t>& cancel,
                       bool autoCheck, QWidget* parent = nullptr);
    ~CUpdateCheckDialog() override;

    // Runs the dialog with the fetch; returns the fetch's result.
    int32_t Run();
    bool AutoCheck() const;

    int64_t OnWindowMessage(uint32_t message, int64_t wParam, int64_t lParam) override;

public slots:
    void reject() override;  // Cancel, Escape and the close box

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::function<int32_t()> fetch_;
    std::atomic<int32_t>& cancel_;
    std::thread worker_;
    int32_t result_ = -1;
    bool fetchDone_ = false;
    int timer_ = 0;
    QProgressBar* bar_ = nullptr;
    QCheckBox* autoCheck_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace update
