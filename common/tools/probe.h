// Learning what a media file contains: the prober writes a MediaInfos document into
// a temporary file, which is read into a MediaInfo.
#pragma once

#include <cstdint>
#include <string>

#include "common/tools/media_info.h"
#include "common/tools/tool_runner.h"

namespace tools {

// Runs the prober (a plain ToolRunner: no callback options) for one input and output.
class ProbeRunner : public ToolRunner {
public:
    // Runs the prober with the stored input and output paths: 0, or -1.
    virtual int BuildAndRun(int32_t* cancel);

    // Describes mediaPath into info through a temporary document that is removed
    // afterwards. Returns 0, -1, or the run's result when the prober failed.
    // Files named ".log" or ".txt" are never media, whatever the prober says.
    virtual int Probe(const std::string& mediaPath, MediaInfo& info, int32_t* cancel);

    // Stores the paths, then BuildAndRun.
    virtual int SetPathsAndRun(const std::string& inputPath, const std::string& outputPath, int32_t* cancel);

    const std::string& InputPath() const { return inputPath_; }
    const std::string& OutputPath() const { return outputPath_; }

private:
    std::string inputPath_;
    std::string outputPath_;
};

// The prober that ProbeMediaFile runs: set once at start-up from the tool locations.
// Until then, Orvane/Sarvit beside the running program, else the bare name.
void SetProberPath(const std::string& path);
std::string ProberPath();

// Fills info (reset first) with what the prober says about mediaPath, then
// classifies its streams. 0 on success, -1 otherwise; info may then be partly
// filled and is to be discarded. `cancel` may be null (no time limit).
int ProbeMediaFile(const std::string& mediaPath, MediaInfo& info, int32_t* cancel = nullptr);
int ProbeMediaFile(const std::string& proberPath, const std::string& mediaPath, MediaInfo& info, int32_t* cancel);

}  // namespace tools
