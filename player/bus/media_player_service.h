// The player as the desktop's media controls see it (media keys, the panel's
// media widget, playerctl): the well-known name org.mpris.MediaPlayer2.Pellary
// with the root and player interfaces at /org/mpris/MediaPlayer2. It presents
// the playback controller's values and routes the requests to its commands; the
// values themselves come from media_player_values.h.
#pragma once

#include "player/bus/media_player_values.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <string>

namespace playback {
class PlaybackController;
}

namespace bus {

class MediaPlayerAdaptor;

// What the service asks of the window around the controller.
struct MediaPlayerHooks {
    std::function<void()> raise;
    std::function<void()> quit;                        // as the window's close box
    std::function<void(const std::string& path)> open; // added to the playlist and played
    std::function<TrackInfo(int index)> track;         // the playlist's entry, id 0 when there is none
    std::function<QStringList()> mimeTypes;
};

// Its adaptors' calls carry their context here (Qt sets it on the adaptor's parent).
class MediaPlayerService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    MediaPlayerService(playback::PlaybackController& controller, MediaPlayerHooks hooks, QObject* parent = nullptr);
    ~MediaPlayerService() override;

    // Takes org.mpris.MediaPlayer2.Pellary, or a name of its own beside it when
    // another Pellary has that one. False without a session bus.
    bool Register(QDBusConnection connection);
    const QString& ServiceName() const { return serviceName_; }

    // Reads every value again and tells the bus which ones changed. Called on
    // every change of the controller; the window calls it when the playlist changes.
    void Refresh();

    // The root interface.
    void Raise();
    void Quit();
    QStringList MimeTypes() const;

    // The player interface.
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offsetUs);
    void SetPosition(const QString& trackId, qlonglong positionUs);
    void OpenUri(const QString& uri);
    QString PlaybackStatus() const;
    QString LoopStatus() const;
    void SetLoopStatus(const QString& status);
    double Volume() const;
    void SetVolume(double volume);
    // The speed as the tool plays it (1.0 normal), and the speeds it can play.
    double Rate() const;
    void SetRate(double rate);
    static double MinimumRate();
    static double MaximumRate();
    qlonglong Position() const;
    QVariantMap Metadata() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;

signals:
    void seeked(qlonglong positionUs);

private:
    TrackInfo CurrentTrack() const;
    bool Active() const;
    QVariantMap PlayerValues() const;
    void OnPosition();
    void EmitChanged(const QString& interface, const QVariantMap& changed);

    playback::PlaybackController& controller_;
    MediaPlayerHooks hooks_;
    QDBusConnection connection_;
    QString serviceName_;
    QVariantMap sent_;  // the player values the bus was last told
    // Where the position was last reported and when, to tell a jump from playback.
    uint64_t positionTrack_ = 0;
    qlonglong lastPositionUs_ = 0;
    QElapsedTimer sinceLastPosition_;
};

}  // namespace bus
