/*
 * Two bus adaptors share one MediaPlayerService as their parent object: one carries the identity,
 * desktop entry, supported schemes and types, raise and quit, the other the playback properties
 * and methods. Every property and method forwards to the service, which holds all the state; the
 * rate limits come from its static members.
 */
#include "player/bus/media_player_adaptors.h"

#include "player/bus/media_player_service.h"

namespace bus {

// QDBusAbstractAdaptor makes the service its parent, so the adaptor lives and is deleted with it;
// the stored reference is what the calls are forwarded through.
MediaPlayerRootAdaptor::MediaPlayerRootAdaptor(MediaPlayerService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString MediaPlayerRootAdaptor::Identity() const { return QStringLiteral("Pellary"); }
// The desktop entry's id without ".desktop", as installed and as registered from a build tree.
QString MediaPlayerRootAdaptor::DesktopEntry() const { return QStringLiteral("org.vantrel.Pellary"); }
QStringList MediaPlayerRootAdaptor::SupportedUriSchemes() const { return bus::SupportedUriSchemes(); }
// Unlike the URI schemes, which come from a free function, the MIME types are asked of the service
// instance.
QStringList MediaPlayerRootAdaptor::SupportedMimeTypes() const { return service_.MimeTypes(); }
void MediaPlayerRootAdaptor::Raise() { service_.Raise(); }
void MediaPlayerRootAdaptor::Quit() { service_.Quit(); }

MediaPlayerAdaptor::MediaPlayerAdaptor(MediaPlayerService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {
    // The service's seeked signal is relayed as this adaptor's Seeked signal, so that the bus sees
    // it on this interface.
    connect(&service, &MediaPlayerService::seeked, this, &MediaPlayerAdaptor::Seeked);
}

QString MediaPlayerAdaptor::PlaybackStatus() const { return service_.PlaybackStatus(); }
QString MediaPlayerAdaptor::LoopStatus() const { return service_.LoopStatus(); }
void MediaPlayerAdaptor::SetLoopStatus(const QString& status) { service_.SetLoopStatus(status); }
QVariantMap MediaPlayerAdaptor::Metadata() const { return service_.Metadata(); }
double MediaPlayerAdaptor::Rate() const { return service_.Rate(); }
void MediaPlayerAdaptor::SetRate(double rate) { service_.SetRate(rate); }
// Static on the service: the limits need no instance, so they are the same for every service.
double MediaPlayerAdaptor::MinimumRate() const { return MediaPlayerService::MinimumRate(); }
double MediaPlayerAdaptor::MaximumRate() const { return MediaPlayerService::MaximumRate(); }
double MediaPlayerAdaptor::Volume() const { return service_.Volume(); }
void MediaPlayerAdaptor::SetVolume(double volume) { service_.SetVolume(volume); }
qlonglong MediaPlayerAdaptor::Position() const { return service_.Position(); }
bool MediaPlayerAdaptor::CanGoNext() const { return service_.CanGoNext(); }
bool MediaPlayerAdaptor::CanGoPrevious() const { return service_.CanGoPrevious(); }
bool MediaPlayerAdaptor::CanPlay() const { return service_.CanPlay(); }
bool MediaPlayerAdaptor::CanPause() const { return service_.CanPause(); }
bool MediaPlayerAdaptor::CanSeek() const { return service_.CanSeek(); }
void MediaPlayerAdaptor::Play() { service_.Play(); }
void MediaPlayerAdaptor::Pause() { service_.Pause(); }
void MediaPlayerAdaptor::PlayPause() { service_.PlayPause(); }
void MediaPlayerAdaptor::Stop() { service_.Stop(); }
void MediaPlayerAdaptor::Next() { service_.Next(); }
void MediaPlayerAdaptor::Previous() { service_.Previous(); }
void MediaPlayerAdaptor::Seek(qlonglong Offset) { service_.Seek(Offset); }
void MediaPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    // Only the track id's path string is handed on; the service receives it as a plain string.
    service_.SetPosition(TrackId.path(), Position);
}
void MediaPlayerAdaptor::OpenUri(const QString& Uri) { service_.OpenUri(Uri); }

}  // namespace bus
