// FileListLock: held by the main window while it deletes rows of the file list.
#pragma once

#include <mutex>

namespace converter {

std::mutex& FileListLock();

}  // namespace converter
