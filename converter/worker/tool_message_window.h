// The window that receives the encoding tool's progress records: every
// WM_COPYDATA goes to the Encoder running that tool.
#pragma once

#include "platform/message_window.h"

#include <QObject>

#include <memory>

namespace converter {

// Pass its Handle() as the host's callback window.
std::unique_ptr<platform::MessageWindow> MakeToolMessageWindow(QObject* parent = nullptr);

}  // namespace converter
