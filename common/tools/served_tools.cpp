/*
 * Keeps one process-wide registry of served pools, each created on the first request for its tool
 * path and serve option while serving is enabled. Enabling stores the settings and lets an
 * environment variable replace the idle time; disabling empties the map so that its pools end
 * their processes. Each public function takes the registry mutex.
 */
#include "served_tools.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace tools {
namespace {

struct Registry {
    std::mutex mutex;
    bool enabled = false;
    ServedToolsSettings settings;
    std::map<std::string, std::unique_ptr<ServedPool>> pools;  // by argument vector text
};

// Never destroyed: served processes end on their own when the program's end closes their input.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

ServedPool* PoolFor(const std::string& toolPath, const char* option) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.enabled || toolPath.empty())
        return nullptr;
    // The zero byte separates the path from the option, so each pair gets its own key;
    // ConverterPool and ProberPool share one pool for the same path, since both use --serve.
    const std::string key = toolPath + '\0' + option;
    // operator[] inserts a null entry on first use, which is filled in just below.
    auto& pool = r.pools[key];
    if (!pool) {
        ServedPoolSettings s;
        s.argv = {toolPath, option};
        s.size = r.settings.size;
        s.idleMs = r.settings.idleMs;
        s.maxRequests = r.settings.maxRequests;
        pool = std::make_unique<ServedPool>(s);
    }
    return pool.get();
}

}  // namespace

void EnableServedTools(const ServedToolsSettings& settings) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.settings = settings;
    if (const char* idle = std::getenv("VANTREL_SERVED_IDLE_MS")) {
        char* end = nullptr;
        const long long ms = std::strtoll(idle, &end, 10);
        // Only a whole positive decimal is taken: "45000" sets 45000 ms, while "45s", "0" or an
        // empty value keep the given setting.
        if (end != idle && *end == '\0' && ms > 0)
            r.settings.idleMs = ms;
    }
    r.enabled = true;
}

void DisableServedTools() {
    std::map<std::string, std::unique_ptr<ServedPool>> pools;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.enabled = false;
        // The pools are swapped out under the lock and destroyed when this function returns, after
        // the lock is released, so their shutdown waits do not block other registry calls.
        pools.swap(r.pools);
    }
}

bool ServedToolsEnabled() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.enabled;
}

ServedPool* ProberPool(const std::string& proberPath) { return PoolFor(proberPath, "--serve"); }
ServedPool* GrabberPool(const std::string& encoderPath) { return PoolFor(encoderPath, "--serve-grab"); }

ServedPool* ConverterPool(const std::string& encoderPath) {
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (!r.settings.conversions)
            return nullptr;
    }
    return PoolFor(encoderPath, "--serve");
}

int64_t ServedTimeFloorMs() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.settings.timeFloorMs;
}

int ServedProcessCount() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    int count = 0;
    for (const auto& [key, pool] : r.pools)
        count += pool->ProcessCount();
    return count;
}

}  // namespace tools
