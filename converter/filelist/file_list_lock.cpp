/*
 * Hands out one process-wide mutex, created on first call.
 */
#include "converter/filelist/file_list_lock.h"

namespace converter {

std::mutex& FileListLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace converter
