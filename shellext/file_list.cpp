/*
 * Keeps selected paths in a vector. Reset empties it and reserves room, and Clear also gives the
 * memory back.
 */
#include "shellext/file_list.h"

namespace shellext {

int CFileList::Add(const std::string& path) {
    items_.push_back(path);
    return Count() - 1;
}

void CFileList::Reset(int count) {
    Clear();
    // A count of zero or less only empties the list.
    if (count > 0) items_.reserve(static_cast<size_t>(count));
}

void CFileList::Clear() {
    items_.clear();
    items_.shrink_to_fit();
}

}  // namespace shellext
