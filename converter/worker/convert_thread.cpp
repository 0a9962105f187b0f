#include "convert_thread.h"

#include "failure_reason.h"

#include "batch_rows.h"
#include "convert_job.h"
#include "converter/catalog/media_format.h"
#include "convert_status.h"
#include "output_conflict.h"
#include "overwrite_policy.h"
#include "common/tools/probe.h"
#include "common/tools/temp_file_guard.h"
#include "platform/paths.h"
#include "progress_text.h"
#include "source_tracks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace converter {

namespace {

constexpr const char* kTempExtension = ".converting";
constexpr int kMoveAttempts = 8;

// Creates an empty "<title>.converting" (or "<title> (n).converting") that no
// other file has, in one step, so that no other run can take the same name.
std::string CreateTempOutput(const std::string& folder, const std::string& title) {
    for (long n = 0; n < 100000; ++n) {
        const std::string name = n == 0 ? title : title + " (" + std::to_string(n) + ")";
        const std::string path = folder + "/" + name + kTempExtension;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Renames without replacing: 0, EEXIST when the target exists, or another errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // File systems without the flag: a hard link also refuses an existing target.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int64_t FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

// The job settings the worker reads, taken on the user-interface thread.
ConvertItem CopyJob(const ConvertItem& item) {
    ConvertItem job;
    job.jobFlags = item.jobFlags;
    job.sourcePath = item.sourcePath;
    job.outputFolder = item.outputFolder;
    // A copy: the formats manager may edit the preset while this file converts.
    job.preset = item.preset ? std::make_shared<catalog::FormatPreset>(*item.preset) : nullptr;
    job.cutStart = item.cutStart;
    job.cutEnd = item.cutEnd;
    job.volume = item.volume;
    job.audioTrack = item.audioTrack;
    job.burnSubtitle = item.burnSubtitle;
    job.flags = item.flags;
    job.kind = item.kind;
    job.sourceInfo = item.sourceInfo;
    return job;
}

// Last progress update that got through, shared by every worker of the process.
std::atomic<int64_t> g_lastTickMs{INT64_MIN};

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::atomic<int>& CurrentConvertRow() {
    static std::atomic<int> row{-1};
    return row;
}

CConvertThread::CConvertThread(ConvertHost& host, WorkerTools tools, QObject* parent)
    : CConvertThread(host, std::move(tools), WorkerSlot{}, parent) {}

// A lone worker walks the list with the process's row index; one of several
// has an index and a progress throttle of its own, so that no row starves.
CConvertThread::CConvertThread(ConvertHost& host, WorkerTools tools, WorkerSlot slot, QObject* parent)
    : QObject(parent),
      host_(host),
      tools_(std::move(tools)),
      slot_(slot),
      row_(slot.rows ? slot.rows->RowOf(slot.index) : CurrentConvertRow()),
      ownLastTick_(INT64_MIN),
      lastTick_(slot.rows ? ownLastTick_ : g_lastTickMs),
      done_(std::make_shared<std::atomic<bool>>(false)) {}

CConvertThread::~CConvertThread() {
    if (running_)
        Stop();
    if (thread_.joinable())
        thread_.join();
}

template <typename F>
auto CConvertThread::OnUi(F&& f) -> decltype(f()) {
    using R = decltype(f());
    if (QThread::currentThread() == thread())
        return f();
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::BlockingQueuedConnection);
    } else {
        R result{};
        QMetaObject::invokeMethod(this, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

int32_t CConvertThread::StopFlag() const { return std::atomic_ref<int32_t>(const_cast<int32_t&>(stop_)).load(); }

void CConvertThread::RequestStop() { std::atomic_ref<int32_t>(stop_).store(kStopFlag); }

bool CConvertThread::StartBatch() {
    if (running_ || thread_.joinable())
        return false;
    encoder_.InitWithListener(tools_.encoderPath, tools_.presetsFolder, host_.CallbackWindow(), this);
    stop_ = 0;
    done_->store(false);
    running_ = true;
    try {
        thread_ = std::thread([this] {
            RunBatch();
            platform::PostWindowMessage(this, kWmConvertDone);
        });
    } catch (const std::system_error&) {
        running_ = false;
        return false;
    }
    return true;
}

void CConvertThread::BatchFinished() {
    if (thread_.joinable())
        thread_.join();
    running_ = false;
    done_->store(true);
    host_.ConvertDone();
}

int64_t CConvertThread::OnWindowMessage(uint32_t message, int64_t wParam, int64_t lParam) {
    switch (message) {
    case kWmConvertItem:
        host_.ConvertItemDone(static_cast<int>(wParam), reinterpret_cast<ConvertItem*>(static_cast<intptr_t>(lParam)));
        return 0;
    case kWmConvertDone:
        BatchFinished();
        return 0;
    default:
        return 0;
    }
}

void CConvertThread::Stop() {
    if (!running_)
        return;
    RequestStop();
    // The tool's records and the worker's own calls keep arriving meanwhile and
    // are answered; the object may be gone once the done notification is handled.
    const auto done = done_;
    QPointer<CConvertThread> self(this);
    while (!done->load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (self && thread_.joinable())
        thread_.join();
}

// --- Reports about the current row (callable from either thread) -----------

void CConvertThread::SetStatus(int32_t status) {
    OnUi([&] {
        if (current_)
            current_->status = status;
        host_.SetRowStatus(row_, status);
    });
}

void CConvertThread::SetOutputName(const std::string& name) {
    OnUi([&] { host_.SetCellText(row_, 3, name); });
}

void CConvertThread::SetTimes(int64_t firstUs, int64_t secondUs) {
    OnUi([&] { host_.SetCellText(row_, 4, FormatTimesCell(firstUs, secondUs)); });
}

void CConvertThread::SetSizes(int64_t firstBytes, int64_t secondBytes) {
    OnUi([&] { host_.SetCellText(row_, 5, FormatSizesCell(firstBytes, secondBytes)); });
}

void CConvertThread::SetBarDuration(int64_t value) {
    OnUi([&] { host_.SetRowProgressTotal(row_, value); });
}

void CConvertThread::SetBarPosition(int64_t value) {
    OnUi([&] { host_.SetRowProgressDone(row_, value); });
}

void CConvertThread::SetStatusTextAndDone(const std::string& text, int64_t done) {
    OnUi([&] { host_.SetStatusText(row_, text, done); });
}

// --- The tool's records (user-interface thread) ------------------------------

int32_t CConvertThread::OnToolEvent(void* /*sender*/, int32_t kind, int32_t count, const intptr_t* data) {
    const auto* block = count >= 1 && data ? reinterpret_cast<const tools::ProgressBlock*>(data[0]) : nullptr;
    switch (kind) {
    case tools::kToolStarted:
        if (block)
            progress_ = *block;
        if (StopFlag() == 0) {
            SetBarDuration(BarDuration(progress_.value[tools::kProgressTotal]));
            SetBarPosition(0);
        }
        return 0;
    case tools::kToolProgress:
        if (StopFlag() != 0)
            return StopFlag();
        if (block)
            progress_ = *block;
        ProgressTick();
        return 0;
    case tools::kToolText:
        // Level 2: the line that says why the tool gave up.
        if (count >= 2 && data && data[0] && data[1] == 2)
            toolError_ = reinterpret_cast<const char*>(data[0]);
        return 0;
    case tools::kToolFinished:
        return 0;
    default:
        return -1;
    }
}

void CConvertThread::ProgressTick() {
    const int64_t now = NowMs();
    const int64_t last = lastTick_.load();
    if (last != INT64_MIN && now - last < kProgressTickMs)
        return;
    lastTick_.store(now);

    const int64_t total = progress_.value[tools::kProgressTotal];
    const int64_t position = progress_.value[tools::kProgressPosition];
    const int64_t bytes = progress_.value[tools::kProgressBytes];
    const int row = row_;
    if (current_ && current_->status == kStatusConverting)
        SetStatusTextAndDone(StatusText(kStatusConverting), PositionHundredths(position));
    SetTimes(total, position);
    SetSizes(current_ ? current_->sourceInfo.size : -1, bytes);
    host_.ShowBatchProgress(row, ProgressPercent(position, total));
    host_.ProgressChanged(row, total, position, bytes);
}

namespace {

// Some sources state their length only roughly: an output shorter than the source (or
// the cut) is published, with a word about it.
void NoteShortOutput(ConvertItem& item, int64_t outputUs) {
    if (!(item.flags & kItemSourceProbed) || item.sourceInfo.duration <= 0)
        return;
    const int64_t startUs = item.cutStart > 0 ? int64_t{item.cutStart} * 1000 : 0;
    int64_t endUs = item.sourceInfo.duration;
    if (item.cutEnd > 0)
        endUs = std::min<int64_t>(int64_t{item.cutEnd} * 1000, endUs);
    item.statusNote = ShortOutputNote(endUs - startUs, outputUs);
}

}  // namespace

// --- The batch (worker thread) -----------------------------------------------

void CConvertThread::RunBatch() {
    int32_t policy = OnUi([&] { return PolicyFromStoredSetting(host_.StoredOverwritePolicy()); });
    if (!slot_.rows)
        row_ = 0;
    while (StopFlag() == 0) {
        ConvertItem* item = OnUi([&]() -> ConvertItem* {
            if (slot_.rows)
                slot_.rows->Claim(slot_.index, host_.RowCount());
            const int row = row_;
            if (row < 0 || row >= host_.RowCount())
                return nullptr;
            ConvertItem* it = host_.ItemAt(row);
            if (!it)
                return nullptr;
            it->jobFlags = (host_.SaveToInputFolders() ? kJobSaveToInputFolder : 0) |
                           (host_.LeaveOutFlags() & kJobLeaveOutMask);
            it->outputFolder = host_.OutputFolder();
            it->preset = host_.SelectedPreset();
            current_ = it;
            host_.ShowBatchProgress(row, 0);
            host_.SetRowProgressDone(row, 0);
            host_.SetBusy(true);
            return it;
        });
        if (!item)
            break;

        const int r = ConvertOne(*item, policy);

        OnUi([&] {
            host_.SetBusy(false);
            host_.ShowBatchProgress(-1, -1);
            // Known before the status is shown, so that it is there to be shown with it.
            item->statusReason = IsFailureStatus(StatusForResult(r)) ? reason_ : std::string();
            item->statusNote.clear();
        });
        if (r == kResultSucceeded) {
            if (OnUi([&] { return host_.ProbesConvertedFiles(); })) {
                ProbeOutput(*item);
            } else {
                // Without a probe the encoder's last position is the output's length.
                OnUi([&] {
                    item->outputInfo.duration = progress_.value[tools::kProgressPosition];
                    NoteShortOutput(*item, item->outputInfo.duration);
                });
            }
            SetStatus(kStatusSucceeded);
        } else if (StatusForResult(r) >= 0) {
            SetStatus(StatusForResult(r));
        }
        platform::SendWindowMessage(this, kWmConvertItem, row_, reinterpret_cast<intptr_t>(item));
        if (r == kResultStopped)
            break;
        if (!slot_.rows)
            ++row_;
    }
    OnUi([&] {
        host_.SetBusy(false);
        host_.ShowBatchProgress(-1, -1);
        row_ = -1;
        current_ = nullptr;
    });
}

void CConvertThread::ProbeOutput(ConvertItem& item) {
    const std::string output = OnUi([&] { return item.outputPath; });
    tools::MediaInfo info;
    const bool probed = tools::ProbeMediaFile(tools_.proberPath, output, info, nullptr) == 0;
    OnUi([&] {
        item.outputInfo = probed ? info : tools::MediaInfo{};
        if (probed)
            item.flags |= kItemOutputProbed;
        else
            item.flags &= ~kItemOutputProbed;
        if (probed)
            NoteShortOutput(item, info.duration);
    });
    SetTimes(probed ? info.duration : -1, -1);
    SetSizes(probed ? info.size : FileSize(output), -1);
}

int CConvertThread::ConvertOne(ConvertItem& item, int32_t& policy) {
    ConvertItem job = OnUi([&] { return CopyJob(item); });
    // "This file only" answers do not reach the next file.
    if (policy == kPolicyOverwriteThisFile || policy == kPolicyRenameThisFile)
        policy = kPolicyAsk;
    std::error_code ec;
    reason_.clear();
    if (!fs::exists(job.sourcePath, ec)) {
        reason_ = "no such file";
        return kResultNoSource;
    }
    // A fifo, a device or a file that may not be read: nothing to convert, and nothing to wait for.
    if (reason_ = SourceFailureReason(job.sourcePath); !reason_.empty())
        return kResultUnsupported;

    SetOutputName({});
    SetStatus(kStatusPreparing);

    const fs::path source(job.sourcePath);
    const std::string folder =
        (job.jobFlags & kJobSaveToInputFolder) ? source.parent_path().string() : job.outputFolder;
    errno = 0;
    if (folder.empty() || !platform::EnsureFolder(folder)) {
        reason_ = FolderFailureReason(errno);
        return kResultNoOutputFolder;
    }
    if (!job.preset)
        return kResultConvertFailed;
    const std::string title = source.stem().string();
    const std::string extension = job.preset->format ? job.preset->format->extension : std::string();

    std::string outputPath = folder + "/" + title + extension;
    auto storePath = [&] { OnUi([&] { item.outputPath = outputPath; }); };
    storePath();

    if (!ResolveOutputConflict(outputPath, policy, ConflictQuestions(), job.sourcePath))
        return kResultCanceled;
    storePath();
    SetOutputName(fs::path(outputPath).filename().string());

    const std::string tempPath = CreateTempOutput(fs::path(outputPath).parent_path().string(), title);
    if (tempPath.empty()) {
        reason_ = FolderFailureReason(errno);
        return kResultConvertFailed;
    }
    tools::TempFileGuard guard(tempPath);

    tools::EncodeParams& params = encoder_.Params();
    tools::Reset(params);
    if (FillParams(params, tempPath, job) != 0)
        return kResultConvertFailed;
    OnUi([&] { item.cutEnd = job.cutEnd; });

    SetStatus(kStatusConverting);
    OnUi([&] {
        progress_ = tools::ProgressBlock{};
        toolError_.clear();
    });

    if (encoder_.Encode(&stop_) != 0) {
        if (StopFlag() != 0)
            return kResultCanceled;
        reason_ = EncoderFailureReason(encoder_.LastExitCode(), OnUi([&] { return toolError_; }));
        return kResultConvertFailed;
    }
    if (FileSize(tempPath) <= 0) {
        reason_ = "the encoder wrote nothing";
        return kResultConvertFailed;
    }

    const int moved = MoveToOutput(tempPath, outputPath, policy, job.sourcePath);
    storePath();
    return moved;
}

int CConvertThread::FillParams(tools::EncodeParams& params, const std::string& tempPath, ConvertItem& item) {
    if (!item.preset || !item.preset->format)
        return -1;
    catalog::MediaFormat& format = *item.preset->format;
    if (!catalog::BuildEncodeParams(format, params, *item.preset, item.sourceInfo))
        return -1;
    // Without a muxer the tool would go by the name, and the temporary name has
    // no container in it: name the one the final extension stands for.
    if (params.muxer.empty())
        params.muxer = MuxerForExtension(format.extension);
    ApplyJobToParams(params, tempPath, item);
    ApplyTrackChoices(params, item, format, FindSubtitleFiles(item.sourcePath));
    return 0;
}

ConflictHandlers CConvertThread::ConflictQuestions() {
    ConflictHandlers handlers;
    handlers.ask = [this](const std::string& existing, std::string& name, bool overwriteAllowed) {
        if (!slot_.questions)
            return OnUi([&] { return host_.AskAboutExistingOutput(existing, name, overwriteAllowed); });
        // One question at a time; the others' files wait here, on their own threads.
        const std::lock_guard<std::mutex> lock(*slot_.questions);
        // An "always" answer given to another file meanwhile answers this one too.
        const int32_t standing = PolicyFromStoredSetting(OnUi([&] { return host_.StoredOverwritePolicy(); }));
        if (standing == kPolicyOverwriteAlways)
            return ConflictAnswer::AlwaysOverwrite;
        if (standing == kPolicyRenameAlways)
            return ConflictAnswer::AlwaysRename;
        const ConflictAnswer answer =
            OnUi([&] { return host_.AskAboutExistingOutput(existing, name, overwriteAllowed); });
        // Stored before the next file may ask, not only once this one's name is settled.
        if (answer == ConflictAnswer::AlwaysOverwrite || answer == ConflictAnswer::AlwaysRename) {
            const int32_t policy = answer == ConflictAnswer::AlwaysOverwrite ? kPolicyOverwriteAlways : kPolicyRenameAlways;
            OnUi([&] { host_.SetStoredOverwritePolicy(policy); });
        }
        return answer;
    };
    handlers.storePolicy = [this](int32_t p) { OnUi([&] { host_.SetStoredOverwritePolicy(p); }); };
    return handlers;
}

// Puts the finished temporary file under the output name in one step: the old
// file (when replacing is allowed) stays whole until the new one takes its place.
// A file that appeared under the name during the conversion is not replaced
// without asking again.
int CConvertThread::MoveToOutput(const std::string& tempPath, std::string& outputPath, int32_t& policy,
                                 const std::string& sourcePath) {
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        const bool replace = policy == kPolicyOverwriteThisFile || policy == kPolicyOverwriteAlways;
        if (replace) {
            if (::rename(tempPath.c_str(), outputPath.c_str()) == 0)
                return kResultSucceeded;
            reason_ = FolderFailureReason(errno);
            return kResultFailed;
        }
        const int rc = RenameNoReplace(tempPath, outputPath);
        if (rc == 0)
            return kResultSucceeded;
        if (rc != EEXIST) {
            reason_ = FolderFailureReason(rc);
            return kResultFailed;
        }
        if (!ResolveOutputConflict(outputPath, policy, ConflictQuestions(), sourcePath))
            return kResultCanceled;
        SetOutputName(fs::path(outputPath).filename().string());
    }
    return kResultFailed;
}

}  // namespace converter
