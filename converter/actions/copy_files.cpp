#include "converter/actions/copy_files.h"

#include "platform/paths.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace actions {

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlockSize = 1 << 20;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string ErrorText(int error) { return std::strerror(error); }

// Puts the finished temporary file at `target` without replacing a file that
// appeared meanwhile (unless `replace`). Returns 0, or the error number.
int Publish(const std::string& temp, const std::string& target, bool replace) {
    if (replace) return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without RENAME_NOREPLACE: a hard link fails when the name is taken.
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return EEXIST;
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

struct Progress {
    const CopyCallbacks& callbacks;
    int64_t done = 0;
    int64_t total = 0;
    void Report(const std::string& current) const {
        if (callbacks.progress) callbacks.progress(done, total, current);
    }
};

enum class Written { Done, Failed, Canceled };

// Copies the source's bytes, mode and modification time into a new hidden
// file in `folder`; `temp` names it (removed again unless Done).
Written WriteTempCopy(const std::string& source, const std::string& folder, std::string& temp,
                      std::string& reason, Progress& progress, const std::atomic<bool>& cancel) {
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
        reason = ErrorText(errno);
        return Written::Failed;
    }
    std::string pattern = folder + "/." + fs::path(source).filename().string() + ".XXXXXX";
    Fd out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.get() < 0) {
        reason = ErrorText(errno);
        return Written::Failed;
    }
    temp = pattern;
    auto fail = [&](int error) {
        reason = ErrorText(error);
        ::unlink(temp.c_str());
        return Written::Failed;
    };
    // In-kernel copies (shared extents where the file system has them) in
    // blocks, so that progress shows and a cancel is seen; plain reads and
    // writes where the kernel cannot copy between these two files.
    bool kernelCopy = true;
    std::vector<char> block;
    for (;;) {
        if (cancel.load()) {
            ::unlink(temp.c_str());
            return Written::Canceled;
        }
        ssize_t got = -1;
        if (kernelCopy) {
            got = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, kBlockSize, 0);
            // Both offsets have moved with what was copied: reading and writing go on from there.
            if (got < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else {
            if (block.empty()) block.resize(kBlockSize);
            got = ::read(in.get(), block.data(), block.size());
            for (ssize_t put = 0; got > 0 && put < got;) {
                const ssize_t n = ::write(out.get(), block.data() + put, static_cast<size_t>(got - put));
                if (n < 0 && errno != EINTR) return fail(errno);
                if (n > 0) put += n;
            }
        }
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (got == 0) break;
        progress.done += got;
        progress.Report(source);
    }
    ::fchmod(out.get(), st.st_mode & 0777);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    // On disk before it takes its final name.
    if (::fdatasync(out.get()) != 0 || !out.Close()) return fail(errno);
    return Written::Done;
}

}  // namespace

CopyReport CopyFilesToFolder(const std::vector<std::string>& files, const std::string& destination,
                             const CopyCallbacks& callbacks, const std::atomic<bool>& cancel) {
    CopyReport report;
    Progress progress{callbacks};
    for (const std::string& file : files) {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        if (!ec) progress.total += static_cast<int64_t>(size);
    }
    std::optional<ConflictChoice> forAll;
    for (const std::string& source : files) {
        if (cancel.load()) {
            report.canceled = true;
            break;
        }
        const fs::path name = fs::path(source).filename();
        std::string target = (fs::path(destination) / name).string();
        std::error_code ec;
        bool replace = false;
        if (fs::exists(fs::symlink_status(target, ec))) {
            ConflictChoice choice = forAll.value_or(ConflictChoice::Cancel);
            if (!forAll) {
                const ConflictReply reply =
                    callbacks.askConflict ? callbacks.askConflict(source, target) : ConflictReply{};
                choice = reply.choice;
                if (reply.forAll && choice != ConflictChoice::Cancel) forAll = choice;
            }
            if (choice == ConflictChoice::Cancel) {
                report.canceled = true;
                break;
            }
            if (choice == ConflictChoice::Skip) {
                ++report.skipped;
                continue;
            }
            if (choice == ConflictChoice::Replace && fs::equivalent(source, target, ec)) {
                // Replacing a file with itself: it is already there.
                report.copied.push_back(target);
                continue;
            }
            replace = choice == ConflictChoice::Replace;
            if (choice == ConflictChoice::KeepBoth)
                target = platform::MakeUniquePath(destination, name.stem().string(), name.extension().string());
        }
        std::string temp, reason;
        const Written written = WriteTempCopy(source, destination, temp, reason, progress, cancel);
        if (written == Written::Canceled) {
            report.canceled = true;
            break;
        }
        if (written == Written::Failed) {
            report.failures.push_back({source, reason});
            continue;
        }
        int error = Publish(temp, target, replace);
        if (error == EEXIST) {
            // The name was taken while copying: keep both rather than replace.
            target = platform::MakeUniquePath(destination, name.stem().string(), name.extension().string());
            error = Publish(temp, target, false);
        }
        if (error != 0) {
            ::unlink(temp.c_str());
            report.failures.push_back({source, ErrorText(error)});
            continue;
        }
        report.copied.push_back(target);
    }
    return report;
}

}  // namespace actions
