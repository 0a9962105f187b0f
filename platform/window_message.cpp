/*
 * Delivers numbered messages to a QObject that also implements MessageTarget, found by a
 * dynamic_cast cross-cast, running the handler on the object's own thread through Qt's queued or
 * blocking-queued invocation.
 */
#include "window_message.h"

#include <QThread>

namespace platform {

namespace {

MessageTarget* AsTarget(QObject* target) { return target ? dynamic_cast<MessageTarget*>(target) : nullptr; }

}  // namespace

bool PostWindowMessage(QObject* target, uint32_t message, int64_t wParam, int64_t lParam) {
    if (!AsTarget(target))
        return false;
    // With target as the context object, Qt drops the queued call if the target is destroyed
    // first.
    return QMetaObject::invokeMethod(
        target,
        [target, message, wParam, lParam] {
            if (MessageTarget* t = AsTarget(target))
                t->OnWindowMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

int64_t SendWindowMessage(QObject* target, uint32_t message, int64_t wParam, int64_t lParam) {
    MessageTarget* t = AsTarget(target);
    if (!t)
        return 0;
    // A blocking queued call to the current thread would wait on itself, so a same-thread send
    // calls directly.
    if (target->thread() == QThread::currentThread())
        return t->OnWindowMessage(message, wParam, lParam);
    int64_t result = 0;
    QMetaObject::invokeMethod(
        target,
        [target, message, wParam, lParam, &result] {
            if (MessageTarget* mt = AsTarget(target))
                result = mt->OnWindowMessage(message, wParam, lParam);
        },
        Qt::BlockingQueuedConnection);
    // result may be captured by reference because the blocking call returns only after the queued
    // call is done with it.
    return result;
}

}  // namespace platform
