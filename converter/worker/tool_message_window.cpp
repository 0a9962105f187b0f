/*
 * Makes a message window whose handler sends copy-data messages to RouteToolMessage and answers
 * with its result. Other messages, and any the router does not take, give nullopt.
 */
#include "tool_message_window.h"

#include "common/tools/tool_message_router.h"
#include "platform/copydata_wire.h"

namespace converter {

std::unique_ptr<platform::MessageWindow> MakeToolMessageWindow(QObject* parent) {
    auto window = std::make_unique<platform::MessageWindow>(parent);
    window->SetHandler([](uint32_t message, int64_t dwData, const void* data,
                          uint32_t size) -> std::optional<int64_t> {
        int64_t result = 0;
        if (message == platform::kWmCopyData && tools::RouteToolMessage(dwData, data, size, &result))
            return result;
        return std::nullopt;
    });
    return window;
}

}  // namespace converter
