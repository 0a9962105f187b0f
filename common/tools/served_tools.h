// The programs' served tools: when switched on (at a program's start), every
// ProbeMediaFile and Encoder::GrabFrame (and, when asked, every conversion) of the
// process goes to a pool of served
// Sarvit or Tulmek processes instead of starting the tool once per file. Off, the
// one-file command lines run as before. Answers are the same either way.
#pragma once

#include "common/tools/served_pool.h"

#include <cstdint>
#include <string>

namespace tools {

struct ServedToolsSettings {
    int size = 0;              // processes per tool; 0: one per core
    int64_t idleMs = 30000;    // VANTREL_SERVED_IDLE_MS, when set, replaces it
    int maxRequests = 250;
    int64_t timeFloorMs = 20000;
    // Conversions too (Tulmek --serve): every run of CallbackToolRunner goes to a
    // served Tulmek, which reports to the callback window as a one-file run does.
    bool conversions = false;
};

void EnableServedTools(const ServedToolsSettings& settings = {});
// Ends every served process (waiting callers must have returned).
void DisableServedTools();
bool ServedToolsEnabled();

// The pool serving the given tool, or null when served tools are off.
ServedPool* ProberPool(const std::string& proberPath);
ServedPool* GrabberPool(const std::string& encoderPath);
// Null unless conversions are served too.
ServedPool* ConverterPool(const std::string& encoderPath);
int64_t ServedTimeFloorMs();

// Live served processes of every pool.
int ServedProcessCount();

}  // namespace tools
