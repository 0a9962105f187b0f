// Helpers for tests that drive the main window like a person.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <string>
#include <vector>

namespace windowtest {

template <typename F>
bool WaitUntil(F done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// Answers the next message boxes with OK and keeps their texts.
class MessageBoxWatcher {
public:
    MessageBoxWatcher() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
            }
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

// Runs `act` on the first visible dialog of type T as soon as one shows.
template <typename T, typename F>
void WhenDialogShows(F act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<T*>(top); dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(dialog);
                // A dialog the action did not close must not hang the test.
                QPointer<QDialog> open(dialog);
                QTimer::singleShot(3000, [open] {
                    if (open && open->isVisible()) open->reject();
                });
                return;
            }
        }
    });
    timer->start();
}

// A press at `from`, a few moves and a release at `to`, delivered to `widget`
// (which keeps the mouse while the button is down, even outside itself).
inline void MouseDrag(QWidget* widget, const QPoint& from, const QPoint& to) {
    auto send = [widget](QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const QPoint step = (to - from) / 4;
    for (int i = 1; i < 4; ++i) send(QEvent::MouseMove, from + step * i, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A drop of local paths as a file manager would make it (Qt hands a drop only
// to the widget that accepted the drag's entry).
inline void DropPaths(QWidget* target, const std::vector<std::string>& paths,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    mime.setUrls(urls);
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &drop);
}

}  // namespace windowtest
