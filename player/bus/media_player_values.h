// What the desktop's media controls read and set, worked out from the player's
// own values: the playback state, the repeat mode, the volume and the playing
// entry. Plain values, so that every mapping holds without a bus.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>

namespace bus {

// "Playing", "Paused" or "Stopped" for a playback state.
QString PlaybackStatusName(int state);

// "None", "Track" (the entry again) or "Playlist" (the whole list round) for a repeat mode.
QString LoopStatusName(int repeatMode);
// The repeat mode a loop status names; nothing for a name we do not know.
std::optional<int> RepeatModeForLoopStatus(const QString& name);
// The menu command that takes the player from `current` to `wanted`; nothing
// when it is there already. The repeat commands toggle.
std::optional<int> RepeatCommandFor(int current, int wanted);

// 0.0-1.0 for the player's 0..100 (0.0 while muted), and back, rounded and clamped.
double VolumeToDesktop(int volume, bool mute);
int VolumeFromDesktop(double volume);

// The entry that plays (or played last), as the media controls describe it.
struct TrackInfo {
    uint64_t id = 0;          // the playlist's stable identity of the entry; 0 for none
    std::string path;         // file path or URL
    std::string title;
    int64_t durationUs = 0;   // 0 or negative: unknown or endless
    std::string picturePath;  // the entry's stored thumbnail, "" without one
};

// The object path naming the entry: one per entry, kept while it stays in the list.
QString TrackObjectPath(uint64_t id);
// The file:// URL of a local path (percent-encoded), a URL as it is.
QString TrackUrl(const std::string& path);
// mpris:trackid, mpris:length, xesam:title, xesam:url and mpris:artUrl, each only
// when known; an empty map without an entry.
QVariantMap TrackMetadata(const TrackInfo& track);

// The path an opened URI plays: a file:// URL as the local path it names, any
// other URL with a scheme as it is; "" for what cannot be played (no scheme, a
// file URL of another host).
std::string PathForUri(const QString& uri);
// The URL schemes the playback tool reads.
QStringList SupportedUriSchemes();

}  // namespace bus
