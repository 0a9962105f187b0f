/*
 * Describes a media file by one of two routes: when a served pool exists for the prober, the path
 * goes to a long-running process and the answer's body is parsed as text; otherwise ProbeRunner
 * runs the prober once, writing a document into a temporary file that is then read. Both routes
 * reset info first, refuse .log and .txt names, and classify streams only after a successful
 * parse. The prober's path is shared state guarded by gProberMutex.
 */
#include "probe.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

#include "common/tools/encode_command.h"
#include "common/tools/served_tools.h"
#include "common/tools/temp_file_guard.h"
#include "common/tools/tool_locations.h"
#include "platform/paths.h"

namespace tools {
namespace {

std::mutex gProberMutex;
std::string gProberPath;

// Compares the lowercased extension: "Clip.TXT" gives ".txt" and is refused, while a name with no
// extension gives an empty string and passes. The unsigned char cast keeps tolower defined for
// bytes above 127.
bool IsTextFileName(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".log" || ext == ".txt";
}

// The same answer from a served prober: the document comes back over the pipe.
int ProbeServed(ServedPool& pool, const std::string& mediaPath, MediaInfo& info, int32_t* cancel) {
    info = MediaInfo{};
    if (IsTextFileName(mediaPath))
        return -1;
    // The time limit grows with the file's size above the registry's floor. A failed or cancelled
    // call, or any non-zero exit code, gives -1, whereas Probe passes the run's own result back.
    const ServedAnswer answer = pool.Call({mediaPath}, ServedTimeLimitMs(mediaPath, ServedTimeFloorMs()), cancel);
    if (!answer.answered() || answer.exitCode != 0)
        return -1;
    if (ReadMediaInfosText(answer.body, info) != 0)
        return -1;
    ClassifyStreams(info);
    return 0;
}

}  // namespace

int ProbeRunner::BuildAndRun(int32_t* cancel) {
    return Run(BuildProbeCommand(toolPath_, inputPath_, outputPath_), cancel);
}

int ProbeRunner::SetPathsAndRun(const std::string& inputPath, const std::string& outputPath, int32_t* cancel) {
    inputPath_ = inputPath;
    outputPath_ = outputPath;
    return BuildAndRun(cancel);
}

int ProbeRunner::Probe(const std::string& mediaPath, MediaInfo& info, int32_t* cancel) {
    info = MediaInfo{};
    // Refused before the prober runs: the answer would be the same.
    if (IsTextFileName(mediaPath))
        return -1;
    const std::string xmlPath = platform::MakeTempFileName("~CR");
    if (xmlPath.empty())
        return -1;
    // The guard lives until Probe returns, so the temporary document goes away on each return path
    // below, the failing ones included.
    TempFileGuard guard(xmlPath, true);
    const int result = SetPathsAndRun(mediaPath, xmlPath, cancel);
    if (result != 0)
        return result;
    if (ReadMediaInfos(xmlPath, info) != 0)
        return -1;
    ClassifyStreams(info);
    return 0;
}

void SetProberPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(gProberMutex);
    gProberPath = path;
}

// A path set explicitly wins. The lock is dropped before the fallback lookup, so it is not held
// during that lookup.
std::string ProberPath() {
    {
        std::lock_guard<std::mutex> lock(gProberMutex);
        if (!gProberPath.empty())
            return gProberPath;
    }
    return ResolveToolPath(platform::RunningProgramFolder(), "Sarvit");
}

int ProbeMediaFile(const std::string& mediaPath, MediaInfo& info, int32_t* cancel) {
    return ProbeMediaFile(ProberPath(), mediaPath, info, cancel);
}

int ProbeMediaFile(const std::string& proberPath, const std::string& mediaPath, MediaInfo& info, int32_t* cancel) {
    // A pool exists only while served tools are enabled and the path is non-empty; otherwise the
    // one-file run is used.
    if (ServedPool* pool = ProberPool(proberPath))
        return ProbeServed(*pool, mediaPath, info, cancel);
    ProbeRunner runner;
    runner.SetToolPath(proberPath);
    return runner.Probe(mediaPath, info, cancel);
}

}  // namespace tools
