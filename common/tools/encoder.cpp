/*
 * Connects the tool runner to a ToolListener: Encode adjusts params_, runs the built command and
 * reports completion, while OnToolMessage repacks each tool record as a listener event whose
 * arguments are packed into an intptr_t array.
 */
#include "encoder.h"

#include "common/tools/tool_message_router.h"

namespace tools {

int Encoder::InitWithListener(const std::string& toolPath, const std::string& presetsFolder, int64_t callbackWindow,
                              ToolListener* listener) {
    Init(toolPath, presetsFolder, callbackWindow);
    listener_ = listener;
    return 0;
}

int Encoder::Run(const std::string& commandLine, int32_t* cancel) {
    // The scope lives exactly as long as the base run and ends when Run returns, whatever the
    // result.
    RunningEncoderScope scope(*this);
    return CallbackToolRunner::Run(commandLine, cancel);
}

int Encoder::Encode(int32_t* cancel) {
    NormaliseSize(params_);
    const int result = BuildAndRun(params_, cancel);
    // Sent even after a failed or cancelled run, so the listener always learns the run ended; the
    // run's result is returned unchanged.
    if (listener_)
        listener_->OnToolEvent(nullptr, kToolFinished, 0, nullptr);
    return result;
}

int32_t Encoder::OnToolMessage(const ToolMessage* record) {
    if (!listener_ || !record)
        return -1;
    switch (record->kind) {
    case kToolText: {
        // Slot 0 is the record's text pointer cast to an integer, slot 1 is integer1.
        const intptr_t data[2] = {reinterpret_cast<intptr_t>(record->text), record->integer1};
        return listener_->OnToolEvent(nullptr, kToolText, 2, data);
    }
    case kToolStarted:
    case kToolProgress: {
        // Started and progress share one slot holding the address of the record's progress block.
        const intptr_t data[1] = {reinterpret_cast<intptr_t>(&record->progress)};
        return listener_->OnToolEvent(nullptr, record->kind, 1, data);
    }
    case kToolFinished:
        return listener_->OnToolEvent(nullptr, kToolFinished, 0, nullptr);
    default:
        return -1;
    }
}

}  // namespace tools
