#include "temp_file_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace tools {

TempFileGuard::~TempFileGuard() {
    if (!delete_ || path_.empty())
        return;
    struct stat st{};
    while (lstat(path_.c_str(), &st) == 0 && unlink(path_.c_str()) != 0 && retries_ > 0) {
        // Only a busy file can become deletable by waiting; a missing permission,
        // a read-only file system or a folder in its place cannot.
        if (errno != EBUSY && errno != ETXTBSY && errno != EINTR)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        --retries_;
    }
}

}  // namespace tools
