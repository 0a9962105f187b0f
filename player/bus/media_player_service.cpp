/*
 * Presents the playback controller to the desktop's media controls and turns their bus requests
 * into controller commands. The constructor creates both adaptors and subscribes to the
 * controller's signals. Register exports the object and takes a bus name. Each later controller
 * change runs Refresh, which compares a fresh snapshot of the player values with `sent_` and
 * announces only the differences through PropertiesChanged. Position is not in that snapshot:
 * OnPosition follows it separately and emits `seeked` only when it jumps. Requests such as Play,
 * Seek or SetVolume are checked against the current state before they reach the controller.
 */
#include "player/bus/media_player_service.h"

#include "player/bus/bus_peer.h"
#include "player/bus/media_player_adaptors.h"
#include "player/playback/playback_controller.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bus {

namespace {

constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
// Register falls back to this name with ".instance" and the process id appended, e.g.
// "org.mpris.MediaPlayer2.Pellary.instance4321" for pid 4321.
constexpr char kServiceName[] = "org.mpris.MediaPlayer2.Pellary";
// Positions reported while playing drift by the reporting interval; a jump is more than that.
constexpr qlonglong kJumpUs = 1'500'000;

}  // namespace

// `connection_` starts from an empty connection name, so isConnected() is false until Register
// stores a live connection; the destructor and EmitChanged return early on that.
MediaPlayerService::MediaPlayerService(playback::PlaybackController& controller, MediaPlayerHooks hooks,
                                       QObject* parent)
    : QObject(parent), controller_(controller), hooks_(std::move(hooks)), connection_(QString()) {
    // The adaptors must exist before Register, because registerObject with ExportAdaptors exports
    // only the adaptors already present.
    new MediaPlayerRootAdaptor(*this);
    new MediaPlayerAdaptor(*this);
    using C = playback::PlaybackController;
    // Every change except position runs the full Refresh diff; position changes go to OnPosition,
    // since Position is left out of PlayerValues and is never announced through PropertiesChanged.
    connect(&controller_, &C::stateChanged, this, &MediaPlayerService::Refresh);
    connect(&controller_, &C::durationChanged, this, &MediaPlayerService::Refresh);
    connect(&controller_, &C::volumeChanged, this, &MediaPlayerService::Refresh);
    connect(&controller_, &C::busyChanged, this, &MediaPlayerService::Refresh);
    connect(&controller_, &C::repeatModeChanged, this, &MediaPlayerService::Refresh);
    connect(&controller_, &C::positionChanged, this, &MediaPlayerService::OnPosition);
    connect(&controller_.Tracks(), &playback::TrackCommands::speedChanged, this, &MediaPlayerService::Refresh);
}

// Unregisters only when Register got as far as storing a connection; `serviceName_` is empty when
// neither name could be taken.
MediaPlayerService::~MediaPlayerService() {
    if (!connection_.isConnected())
        return;
    connection_.unregisterObject(QString::fromLatin1(kObjectPath));
    if (!serviceName_.isEmpty())
        connection_.unregisterService(serviceName_);
}

// The object is registered before any name is taken, and a failure there returns false without
// keeping the connection. If no name can be taken, the object stays registered, `connection_` is
// kept and the result is false.
bool MediaPlayerService::Register(QDBusConnection connection) {
    if (!connection.isConnected())
        return false;
    if (!connection.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors))
        return false;
    connection_ = connection;
    // A second Pellary (one window each) shows beside the first under a name of its own.
    const QString names[] = {QString::fromLatin1(kServiceName),
                             QStringLiteral("%1.instance%2").arg(QLatin1String(kServiceName)).arg(
                                 QCoreApplication::applicationPid())};
    // The first name that registers wins; the pid-suffixed name is tried only when the plain name
    // is held by another connection.
    for (const QString& name : names) {
        if (connection.registerService(name)) {
            serviceName_ = name;
            break;
        }
    }
    // Stores the registration-time values as the baseline, so the first Refresh reports only what
    // changed after registering.
    sent_ = PlayerValues();
    return !serviceName_.isEmpty();
}

// A key missing from `sent_` reads as an invalid QVariant and therefore counts as changed. For
// example, if only the volume moved from 0.5 to 0.6, the signal carries just {"Volume": 0.6}.
// Metadata is compared as a whole map.
void MediaPlayerService::Refresh() {
    const QVariantMap now = PlayerValues();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (sent_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    sent_ = now;
    if (!changed.isEmpty())
        EmitChanged(QString::fromLatin1(kPlayerInterface), changed);
}

void MediaPlayerService::EmitChanged(const QString& interface, const QVariantMap& changed) {
    if (!connection_.isConnected())
        return;
    // PropertiesChanged carries the interface name, the changed values and an empty list of
    // invalidated properties.
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList();
    connection_.send(signal);
}

QVariantMap MediaPlayerService::PlayerValues() const {
    return {
        {QStringLiteral("PlaybackStatus"), PlaybackStatus()},
        {QStringLiteral("LoopStatus"), LoopStatus()},
        {QStringLiteral("Volume"), Volume()},
        {QStringLiteral("Rate"), Rate()},
        {QStringLiteral("MinimumRate"), MinimumRate()},
        {QStringLiteral("MaximumRate"), MaximumRate()},
        {QStringLiteral("Metadata"), Metadata()},
        {QStringLiteral("CanGoNext"), CanGoNext()},
        {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
        {QStringLiteral("CanPlay"), CanPlay()},
        {QStringLiteral("CanPause"), CanPause()},
        {QStringLiteral("CanSeek"), CanSeek()},
    };
}

// Example: the last report was 10,000,000 µs while playing, 1000 ms ago, so the expected position
// is 11,000,000. A report of 11,200,000 differs by 200,000, which is no jump; a report of
// 40,000,000 emits seeked. While not playing, elapsed time adds nothing. The playing state is read
// now, not at the time of the last report.
void MediaPlayerService::OnPosition() {
    // The 0 of a stop and the start of a new entry are no seeks: only a jump within one playing entry is.
    const uint64_t track = Active() ? CurrentTrack().id : 0;
    const qlonglong position = controller_.PositionUs();
    const bool playing = controller_.State() == playback::kStatePlaying;
    const qlonglong expected =
        lastPositionUs_ + (playing && sinceLastPosition_.isValid() ? sinceLastPosition_.elapsed() * 1000 : 0);
    if (track != 0 && track == positionTrack_ && std::llabs(position - expected) > kJumpUs)
        emit seeked(position);
    positionTrack_ = track;
    lastPositionUs_ = position;
    sinceLastPosition_.start();
}

// Returns an entry with id 0 when nothing is selected (index < 0) or the track hook is unset.
TrackInfo MediaPlayerService::CurrentTrack() const {
    const int index = controller_.CurrentIndex();
    if (index < 0 || !hooks_.track)
        return {};
    TrackInfo track = hooks_.track(index);
    // The tool's length is the one the position runs against.
    if (Active() && controller_.DurationUs() > 0)
        track.durationUs = controller_.DurationUs();
    return track;
}

bool MediaPlayerService::Active() const {
    const int state = controller_.State();
    return state == playback::kStatePlaying || state == playback::kStatePaused;
}

void MediaPlayerService::Raise() {
    if (hooks_.raise)
        hooks_.raise();
}

void MediaPlayerService::Quit() {
    if (hooks_.quit)
        hooks_.quit();
}

QStringList MediaPlayerService::MimeTypes() const { return hooks_.mimeTypes ? hooks_.mimeTypes() : QStringList(); }

// Playing needs nothing. Paused resumes through TogglePause. Idle starts through the play/pause
// command, but only when CanPlay finds an entry. Other states are ignored.
void MediaPlayerService::Play() {
    if (controller_.State() == playback::kStatePaused)
        controller_.TogglePause();
    else if (controller_.State() == playback::kStateIdle && CanPlay())
        controller_.Execute(playback::kCmdPlayPause);
}

void MediaPlayerService::Pause() {
    if (controller_.State() == playback::kStatePlaying)
        controller_.TogglePause();
}

// When stopped, this goes through Play and its idle check instead of toggling.
void MediaPlayerService::PlayPause() {
    if (Active())
        controller_.TogglePause();
    else
        Play();
}

void MediaPlayerService::Stop() { controller_.Execute(playback::kCmdStop); }
void MediaPlayerService::Next() { controller_.Execute(playback::kCmdNext); }
void MediaPlayerService::Previous() { controller_.Execute(playback::kCmdPrevious); }

// Example: at 170 s with an offset of +20 s on a 180 s entry, the target is 190 s, so Next runs.
// An offset of −200 s seeks absolutely to 0 with false. Any other target passes the offset itself
// with true. With an unknown length (≤ 0), only the start check applies.
void MediaPlayerService::Seek(qlonglong offsetUs) {
    if (!Active())
        return;
    const qlonglong target = controller_.PositionUs() + offsetUs;
    const int64_t length = controller_.DurationUs();
    // Past the end is the next entry; before the start is the start.
    if (length > 0 && target >= length)
        Next();
    else if (target < 0)
        controller_.Seek(0, false);
    else
        controller_.Seek(offsetUs, true);
}

// A position outside the entry is ignored rather than clamped; when the length is unknown, only a
// negative position is rejected.
void MediaPlayerService::SetPosition(const QString& trackId, qlonglong positionUs) {
    const TrackInfo track = CurrentTrack();
    if (!Active() || track.id == 0 || trackId != TrackObjectPath(track.id))
        return;  // a stale request for an entry that no longer plays
    if (positionUs < 0 || (track.durationUs > 0 && positionUs > track.durationUs))
        return;
    controller_.Seek(positionUs, false);
}

// sendErrorReply answers the current bus call through QDBusContext; an empty result from
// PathForUri or an unset open hook makes the call a silent no-op.
void MediaPlayerService::OpenUri(const QString& uri) {
    if (!CallerIsThisUser(*this)) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the player's own user may open files in it."));
        return;
    }
    const std::string path = PathForUri(uri);
    if (!path.empty() && hooks_.open)
        hooks_.open(path);
}

QString MediaPlayerService::PlaybackStatus() const { return PlaybackStatusName(controller_.State()); }
QString MediaPlayerService::LoopStatus() const { return LoopStatusName(controller_.RepeatMode()); }

// Unknown names are ignored. Example: going from Playlist to None yields kCmdRepeatAll, toggling
// that mode off.
void MediaPlayerService::SetLoopStatus(const QString& status) {
    const std::optional<int> wanted = RepeatModeForLoopStatus(status);
    if (!wanted)
        return;
    if (const std::optional<int> command = RepeatCommandFor(controller_.RepeatMode(), *wanted))
        controller_.Execute(*command);
}

double MediaPlayerService::Volume() const {
    const playback::PlaybackSettings settings = controller_.Settings();
    return VolumeToDesktop(settings.Volume, settings.Mute);
}

// Example: 0.4 becomes 40 and unmutes if muted; 0.0 sets 0 and leaves the mute flag as it is.
void MediaPlayerService::SetVolume(double volume) {
    const int value = VolumeFromDesktop(volume);
    controller_.SetVolume(value);
    // Turning the volume up on the desktop is meant to be heard.
    if (value > 0 && controller_.Settings().Mute)
        controller_.SetMute(false);
}

// The controller reports speed in percent, so 150 reads as 1.5.
double MediaPlayerService::Rate() const { return controller_.Tracks().ReportedSpeed() / 100.0; }

// NaN also fails `rate > 0`. Example: 3.7 is clamped to MaximumRate, multiplied by 100 and rounded
// to an integer percent.
void MediaPlayerService::SetRate(double rate) {
    // 0 would be a pause, which the desktop asks for with Pause; what lies
    // beyond the range plays at its nearest end.
    if (!(rate > 0))
        return;
    const double clamped = std::clamp(rate, MinimumRate(), MaximumRate());
    controller_.Tracks().SetSpeed(static_cast<int>(std::lround(clamped * 100)));
}

double MediaPlayerService::MinimumRate() { return playback::kMinSpeed / 100.0; }
double MediaPlayerService::MaximumRate() { return playback::kMaxSpeed / 100.0; }

// Reports 0 whenever nothing is playing or paused, whatever the controller holds.
qlonglong MediaPlayerService::Position() const { return Active() ? controller_.PositionUs() : 0; }
QVariantMap MediaPlayerService::Metadata() const { return TrackMetadata(CurrentTrack()); }
bool MediaPlayerService::CanGoNext() const { return controller_.NextIndex(true) != -1; }
bool MediaPlayerService::CanGoPrevious() const { return controller_.PreviousIndex(true) != -1; }
// When not active, playable means the hook's entry 0 has a non-zero id; this is the same test Play
// applies before starting from idle.
bool MediaPlayerService::CanPlay() const { return Active() || (hooks_.track && hooks_.track(0).id != 0); }
bool MediaPlayerService::CanPause() const { return Active(); }
bool MediaPlayerService::CanSeek() const { return Active(); }

}  // namespace bus
