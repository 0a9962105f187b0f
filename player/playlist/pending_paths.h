// Paths waiting to be admitted as entries, in the order they were added. The
// user-interface thread adds; the loader takes, possibly from its own thread.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace playlist {

class PendingPaths {
public:
    void Push(std::string path) {
        std::lock_guard lock(mutex_);
        paths_.push_back(std::move(path));
    }
    std::optional<std::string> TakeNext() {
        std::lock_guard lock(mutex_);
        if (paths_.empty())
            return std::nullopt;
        std::string path = std::move(paths_.front());
        paths_.pop_front();
        return path;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        paths_.clear();
    }
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return paths_.size();
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::string> paths_;
};

}  // namespace playlist
