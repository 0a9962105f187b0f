// The paths of the selection a context menu was opened for, in selection order.
#pragma once

#include <string>
#include <vector>

namespace shellext {

class CFileList {
public:
    virtual ~CFileList() = default;

    // Appends a copy of the path; returns its index.
    int Add(const std::string& path);
    // Room for `count` paths, the list emptied.
    void Reset(int count);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    const std::vector<std::string>& Items() const { return items_; }

private:
    std::vector<std::string> items_;
};

}  // namespace shellext
