// Owns a temporary file and deletes it when the guard goes away.
#pragma once

#include <string>

namespace tools {

class TempFileGuard {
public:
    TempFileGuard() = default;
    explicit TempFileGuard(std::string path, bool deleteOnDestruction = true)
        : path_(std::move(path)), delete_(deleteOnDestruction) {}
    ~TempFileGuard();
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

    void Reset(std::string path, bool deleteOnDestruction = true) {
        path_ = std::move(path);
        delete_ = deleteOnDestruction;
    }
    // Keeps the file: the guard will not delete it.
    void Release() { delete_ = false; }
    const std::string& Path() const { return path_; }
    bool DeletesFile() const { return delete_; }

    // Retries allowed for a file that cannot be deleted yet, 100 ms apart.
    void SetRetryCount(int count) { retries_ = count; }

private:
    std::string path_;
    bool delete_ = false;
    int retries_ = 10000;
};

}  // namespace tools
