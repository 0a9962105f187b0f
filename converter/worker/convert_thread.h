// The conversion worker: one per batch. It walks the host's list from the first
// row to the last (rows added meanwhile included), converts each item with the
// encoding tool into a temporary ".converting" file, moves it to its final name
// and reports status, progress, times and sizes back through the host.
//
// Threads: the object lives on the user-interface thread, where the tool's
// progress records arrive (OnToolEvent, ProgressTick) and where every host call
// is made; RunBatch runs on a thread of its own and carries its host calls over.
#pragma once

#include "common/tools/encode_params.h"
#include "common/tools/tool_message.h"
#include "convert_host.h"
#include "convert_item.h"
#include "common/tools/encoder.h"
#include "common/tools/tool_listener.h"
#include "platform/window_message.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace converter {

// The worker's messages to its window.
constexpr uint32_t kWmConvertDone = 0x0590;   // posted when the batch is over
constexpr uint32_t kWmConvertItem = 0x0591;   // sent after each file

constexpr int32_t kStopFlag = 2;

// Where the tools are.
struct WorkerTools {
    std::string encoderPath;
    std::string presetsFolder;
    std::string proberPath;
};

// The row being converted, -1 when no batch runs. The list adjusts it when rows
// are inserted or removed before it.
std::atomic<int>& CurrentConvertRow();

class BatchRows;
struct ConflictHandlers;

// One of several workers on the same list: it takes its rows from `rows` and
// keeps its own row index there; `questions` lets one "Rename or Overwrite?"
// be asked at a time.
struct WorkerSlot {
    BatchRows* rows = nullptr;
    int index = 0;
    std::mutex* questions = nullptr;
};

class CConvertThread : public QObject, public tools::ToolListener, public platform::MessageTarget {
    Q_OBJECT
public:
    CConvertThread(ConvertHost& host, WorkerTools tools, QObject* parent = nullptr);
    CConvertThread(ConvertHost& host, WorkerTools tools, WorkerSlot slot, QObject* parent = nullptr);
    ~CConvertThread() override;  // stops a running batch first

    // Starts the batch on its own thread; false when that cannot be done.
    bool StartBatch();
    // Sets the stop flag and dispatches events until the done notification has
    // been handled (about 1.1 s at most while a tool runs).
    void Stop();
    // Sets the stop flag only; for callers that cannot wait where they are.
    void RequestStop();
    bool IsRunning() const { return running_; }
    int32_t StopFlag() const;

    // ToolListener: the encoder's records, on the user-interface thread.
    int32_t OnToolEvent(void* sender, int32_t kind, int32_t count, const intptr_t* data) override;

    // WM_CONVERT_ITEM and WM_CONVERT_DONE, delivered on the user-interface thread.
    int64_t OnWindowMessage(uint32_t message, int64_t wParam, int64_t lParam) override;

    // The per-file steps, on the worker thread.
    void RunBatch();
    int ConvertOne(ConvertItem& item, int32_t& policy);
    int FillParams(tools::EncodeParams& params, const std::string& tempPath, ConvertItem& item);

private:
    template <typename F>
    auto OnUi(F&& f) -> decltype(f());

    // Reports about the current row.
    void SetStatus(int32_t status);
    void SetOutputName(const std::string& name);
    void SetTimes(int64_t firstUs, int64_t secondUs);
    void SetSizes(int64_t firstBytes, int64_t secondBytes);
    void SetBarDuration(int64_t value);
    void SetBarPosition(int64_t value);
    void SetStatusTextAndDone(const std::string& text, int64_t done);
    void ProgressTick();

    ConflictHandlers ConflictQuestions();
    int MoveToOutput(const std::string& tempPath, std::string& outputPath, int32_t& policy,
                     const std::string& sourcePath);
    void ProbeOutput(ConvertItem& item);
    void BatchFinished();

    ConvertHost& host_;
    WorkerTools tools_;
    WorkerSlot slot_;
    std::atomic<int>& row_;                // the row being converted
    std::atomic<int64_t> ownLastTick_;
    std::atomic<int64_t>& lastTick_;       // the last progress update that got through
    tools::Encoder encoder_;
    int32_t stop_ = 0;
    std::string reason_;                  // worker thread: why the current file failed
    std::string toolError_;               // user-interface thread: the encoder's last error line
    ConvertItem* current_ = nullptr;      // user-interface thread
    tools::ProgressBlock progress_;       // user-interface thread
    std::thread thread_;
    bool running_ = false;
    std::shared_ptr<std::atomic<bool>> done_;
};

}  // namespace converter
