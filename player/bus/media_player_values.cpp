/*
 * Maps the player's own values to the desktop-control forms and back. It has state, repeat and
 * loop names, volume scaling, track paths, metadata and the opened-URI path. The functions are
 * free, and each depends only on its arguments and the playback constants.
 */
#include "player/bus/media_player_values.h"

#include "player/playback/playback_commands.h"
#include "player/playback/playback_engine.h"
#include "player/playback/playback_settings.h"

#include <QDBusObjectPath>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace bus {

QString PlaybackStatusName(int state) {
    switch (state) {
    case playback::kStatePlaying:
        return QStringLiteral("Playing");
    case playback::kStatePaused:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

QString LoopStatusName(int repeatMode) {
    switch (repeatMode) {
    case playback::kRepeatCurrent:
        return QStringLiteral("Track");
    case playback::kRepeatAll:
        return QStringLiteral("Playlist");
    default:
        return QStringLiteral("None");
    }
}

std::optional<int> RepeatModeForLoopStatus(const QString& name) {
    if (name == QLatin1String("None"))
        return playback::kRepeatOff;
    if (name == QLatin1String("Track"))
        return playback::kRepeatCurrent;
    if (name == QLatin1String("Playlist"))
        return playback::kRepeatAll;
    return std::nullopt;
}

// The repeat commands toggle. Example: moving from Track to Playlist yields kCmdRepeatAll. Turning
// to None picks the command of whichever mode is on: kCmdRepeatAll from Playlist, otherwise
// kCmdRepeatCurrent.
std::optional<int> RepeatCommandFor(int current, int wanted) {
    if (current == wanted)
        return std::nullopt;
    switch (wanted) {
    case playback::kRepeatAll:
        return playback::kCmdRepeatAll;
    case playback::kRepeatCurrent:
        return playback::kCmdRepeatCurrent;
    default:
        // Each repeat command turns its own mode off again.
        return current == playback::kRepeatAll ? playback::kCmdRepeatAll : playback::kCmdRepeatCurrent;
    }
}

// The value is clamped before scaling, so 120 reads as 1.0 and −5 as 0.0.
double VolumeToDesktop(int volume, bool mute) { return mute ? 0.0 : std::clamp(volume, 0, 100) / 100.0; }

// NaN or infinity give 0. Example: 0.333 → 33, 1.5 → clamped to 100.
int VolumeFromDesktop(double volume) {
    if (!std::isfinite(volume))
        return 0;
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100.0));
}

QString TrackObjectPath(uint64_t id) { return QStringLiteral("/org/vantrel/Pellary/Track/%1").arg(id); }

QString TrackUrl(const std::string& path) {
    const QString text = QString::fromStdString(path);
    if (!path.empty() && path[0] == '/')
        return QString::fromUtf8(QUrl::fromLocalFile(text).toEncoded());
    return text;
}

// An entry with id 0 yields an empty map, which the service sends as the Metadata of "no track".
QVariantMap TrackMetadata(const TrackInfo& track) {
    QVariantMap map;
    if (track.id == 0)
        return map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackObjectPath(track.id))));
    if (track.durationUs > 0)
        map.insert(QStringLiteral("mpris:length"), QVariant::fromValue<qlonglong>(track.durationUs));
    if (!track.title.empty())
        map.insert(QStringLiteral("xesam:title"), QString::fromStdString(track.title));
    if (!track.path.empty())
        map.insert(QStringLiteral("xesam:url"), TrackUrl(track.path));
    if (!track.picturePath.empty())
        map.insert(QStringLiteral("mpris:artUrl"), TrackUrl(track.picturePath));
    return map;
}

std::string PathForUri(const QString& uri) {
    QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    if (url.isLocalFile()) {
        const QString host = url.host();
        if (!host.isEmpty() && host != QLatin1String("localhost"))
            return {};
        url.setHost(QString());
        return url.toLocalFile().toStdString();
    }
    return uri.toStdString();
}

QStringList SupportedUriSchemes() {
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtsp"),
            QStringLiteral("rtmp")};
}

}  // namespace bus
