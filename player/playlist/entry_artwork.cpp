#include "player/playlist/entry_artwork.h"

#include "common/tools/media_info.h"
#include "common/tools/temp_file_guard.h"
#include "platform/paths.h"
#include "platform/process_runner.h"
#include "player/playlist/entry_media.h"

#include <QCryptographicHash>
#include <QImageReader>
#include <QPainter>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace playlist {

namespace {

bool Cancelled(const int32_t* cancel) { return platform::ReadCancelFlag(cancel) != 0; }

// Marks what the worker is doing for as long as it does it.
class BusyScope {
public:
    BusyScope(BusyBits* busy, uint32_t bit) : busy_(busy), bit_(bit) {
        if (busy_)
            busy_->fetch_or(bit_);
    }
    ~BusyScope() {
        if (busy_)
            busy_->fetch_and(~bit_);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyBits* busy_;
    uint32_t bit_;
};

// A title is outside input (a tag of the media file): it becomes one plain file
// name in the temporary folder, never a path, and short enough for the file system.
std::string FileTitle(const std::string& title) {
    constexpr size_t kMaxBytes = 200;  // leaves room for " (n)" and ".jpg" within 255
    std::string name = title;
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    if (name.size() > kMaxBytes) {
        size_t cut = kMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a UTF-8 sequence
        name.resize(cut);
    }
    if (name.empty() || name == "." || name == "..")
        name = "Thumbnail";
    return name;
}

// Reads a picture with `reader`, decoding a large one at about the size it is shown.
QImage ReadFitted(QImageReader& reader, QSize size) {
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > 2 * size.width() || full.height() > 2 * size.height()) &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(full.scaled(size * 2, Qt::KeepAspectRatio));
    return reader.read();
}

// A song whose picture is its cover: no video, a cover picture stream.
bool HasCoverOnly(const PlaylistItem& item) {
    return !(item.flags & kItemHasVideo) && (item.flags & tools::kMediaHasCover);
}

// Whether `path` holds a thumbnail made since the media file last changed (a
// stream or a file that cannot be looked at has not changed).
bool IsCurrentThumbnail(const std::string& path, const std::string& mediaPath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
        return false;
    const auto made = std::filesystem::last_write_time(path, ec);
    if (ec)
        return false;
    const auto changed = std::filesystem::last_write_time(mediaPath, ec);
    return ec || changed <= made;
}

}  // namespace

std::string FindPictureBeside(const std::string& mediaPath) {
    static constexpr std::array<const char*, 7> kExtensions = {".jpg", ".jpeg", ".gif", ".tif",
                                                               ".tiff", ".png", ".bmp"};
    if (mediaPath.empty() || mediaPath[0] != '/')
        return {};
    const size_t slash = mediaPath.rfind('/');
    const size_t dot = mediaPath.rfind('.');
    const std::string stem = dot != std::string::npos && dot > slash + 1 ? mediaPath.substr(0, dot) : mediaPath;
    std::error_code ec;
    for (const char* extension : kExtensions) {
        const std::string candidate = stem + extension;
        if (candidate != mediaPath && std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return {};
}

QImage ScaleOnBlack(const QImage& picture, QSize size) {
    if (picture.isNull() || size.isEmpty())
        return {};
    const QSize fitted = picture.size().scaled(size, Qt::KeepAspectRatio).expandedTo({1, 1});
    const QImage scaled = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(size, QImage::Format_RGB32);
    if (scaled.isNull() || canvas.isNull())
        return {};
    canvas.fill(Qt::black);
    // Painted rather than copied, so that a transparent picture shows black.
    QPainter painter(&canvas);
    painter.drawImage((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, scaled);
    return canvas;
}

QImage LoadScaledPicture(const std::string& path, QSize size) {
    if (path.empty() || size.isEmpty())
        return {};
    const QString name = QString::fromStdString(path);
    QImageReader jpeg(name, "jpeg");
    QImage picture = ReadFitted(jpeg, size);
    if (picture.isNull()) {
        QImageReader any(name);
        picture = ReadFitted(any, size);
    }
    return ScaleOnBlack(picture, size);
}

std::string ClaimThumbnailFile(const std::string& folder, const std::string& title) {
    if (folder.empty() || !platform::EnsureFolder(folder))
        return {};
    const std::string name = FileTitle(title);
    // Another worker may take the free name between the test and the creation.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = platform::MakeUniquePath(folder, name, ".jpg");
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::string ThumbnailFileName(const PlaylistItem& item, const ArtworkSettings& settings) {
    const std::string title = item.title.empty() ? TitleFromPath(item.file) : item.title;
    const std::string key = item.file + '\n' + std::to_string(settings.size.width()) + 'x' +
                            std::to_string(settings.size.height()) + '@' + std::to_string(settings.timeMs) +
                            (HasCoverOnly(item) ? " cover" : "");
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha1).toHex().left(8);
    return FileTitle(title) + " " + digest.toStdString() + ".jpg";
}

std::string ExtractThumbnail(const PlaylistItem& item, const ArtworkSettings& settings, int32_t* cancel,
                             QImage& thumbnail, BusyBits* busy) {
    thumbnail = QImage();
    if (!settings.grab || item.file.empty())
        return {};
    BusyScope scope(busy, kBusyExtracting);
    if (settings.tempFolder.empty() || !platform::EnsureFolder(settings.tempFolder))
        return {};
    // One name per media file and settings: a picture an earlier run or another
    // window made of it is taken again, and a new one replaces it.
    const std::string name = ThumbnailFileName(item, settings);
    const std::string path = settings.tempFolder + "/" + name;
    if (IsCurrentThumbnail(path, item.file)) {
        thumbnail = LoadScaledPicture(path, settings.size);
        if (!thumbnail.isNull())
            return name;
    }
    // Made in a file of its own and renamed over the name once complete, so
    // that a window showing the name never meets a half-made picture.
    const std::string work = ClaimThumbnailFile(settings.tempFolder, name.substr(0, name.size() - 4) + " part");
    if (work.empty())
        return {};
    tools::TempFileGuard guard(work);
    guard.SetRetryCount(10);
    const int64_t durationMs = item.duration > 0 ? item.duration / 1000 : std::numeric_limits<int64_t>::max();
    QImage frame;
    const int grabbed = HasCoverOnly(item)
                            ? tools::GrabCoverPicture(item.file, work, settings.grab, cancel, frame)
                            : tools::GrabUsableFrame(item.file, durationMs, work, settings.timeMs, settings.grab,
                                                     cancel, frame);
    if (grabbed != 0)
        return {};
    // The file keeps the picture as shown, not the whole frame: thousands of
    // entries stay small on disk and quick to load again.
    QImage scaled = ScaleOnBlack(frame, settings.size);
    // Not synced to disk: a thumbnail lost in a crash is made again.
    if (scaled.isNull() || Cancelled(cancel) || !scaled.save(QString::fromStdString(work), "JPEG", 90) ||
        std::rename(work.c_str(), path.c_str()) != 0)
        return {};
    guard.Release();
    thumbnail = std::move(scaled);
    return name;
}

bool ResolveArtwork(PlaylistItem& item, const ArtworkSettings& settings, int32_t* cancel, QImage& picture,
                    BusyBits* busy) {
    picture = QImage();
    if (item.flags & kItemArtworkResolved)
        return true;
    BusyScope scope(busy, kBusyResolvingArtwork);
    PlaylistItem work = item;
    work.artwork.clear();
    work.flags &= ~(kItemArtworkBesideMedia | kItemPictureLoaded);
    const std::string beside = FindPictureBeside(work.file);
    if (!beside.empty()) {
        work.artwork = beside;
        work.flags |= kItemArtworkBesideMedia;
        picture = LoadScaledPicture(beside, settings.size);
    } else if ((work.flags & kItemHasVideo) || HasCoverOnly(work)) {
        work.artwork = ExtractThumbnail(work, settings, cancel, picture, busy);
        if (work.artwork.empty() && Cancelled(cancel))
            return false;  // cut short: tried again on the next run
    }
    if (!picture.isNull())
        work.flags |= kItemPictureLoaded;
    work.flags |= kItemArtworkResolved;
    item = std::move(work);
    return true;
}

bool CompleteEntry(PlaylistItem& item, const ArtworkSettings& settings, int32_t* cancel, QImage& picture,
                   BusyBits* busy) {
    picture = QImage();
    bool changed = false;
    if (!(item.flags & kItemMediaRead)) {
        BusyScope scope(busy, kBusyProbing);
        PlaylistItem probed = item;
        const int result = ReadEntryMediaInfo(probed, cancel);
        if (Cancelled(cancel))
            return false;  // a probe ended by the stop tells nothing
        if (result == 0) {
            item = std::move(probed);
            changed = true;
        }
    }
    if (Cancelled(cancel) || (item.flags & kItemArtworkResolved))
        return changed;
    return ResolveArtwork(item, settings, cancel, picture, busy) || changed;
}

}  // namespace playlist
