/*
 * Translates D-Bus calls and property reads into calls on the service. Most properties come from
 * the state the service keeps, so a client reads the same values that the last change signal was
 * built from. Actions go straight to the player's controls and do not touch that state; it changes
 * when the service is next told to look.
 */
#include "platform/mpris_adaptors.h"

#include "platform/mpris_service.h"

namespace vornel {

MprisRootAdaptor::MprisRootAdaptor(MprisService& service, QObject* parent)
    : QDBusAbstractAdaptor(parent), service_(service) {}

QString MprisRootAdaptor::Identity() const {
    return QStringLiteral("Vornel");
}

QString MprisRootAdaptor::DesktopEntry() const {
    return QStringLiteral("vornel");
}

void MprisRootAdaptor::Raise() {
    service_.Controls().MediaRaise();
}

void MprisRootAdaptor::Quit() {
    service_.Controls().MediaQuit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService& service, QObject* parent)
    : QDBusAbstractAdaptor(parent), service_(service) {}

QString MprisPlayerAdaptor::PlaybackStatus() const {
    return MprisService::PlaybackStatus(service_.State());
}

QVariantMap MprisPlayerAdaptor::Metadata() const {
    return MprisService::Metadata(service_.State());
}

qlonglong MprisPlayerAdaptor::Position() const {
    // Asked from the player on each read, because the kept state holds no position. MPRIS counts
    // in microseconds, so 1500 ms becomes 1500000.
    return service_.Controls().MediaPositionMs() * 1000;
}

bool MprisPlayerAdaptor::CanGoNext() const {
    return service_.State().canGoNext;
}

bool MprisPlayerAdaptor::CanGoPrevious() const {
    return service_.State().canGoPrevious;
}

bool MprisPlayerAdaptor::CanPlay() const {
    return service_.State().canPlay;
}

bool MprisPlayerAdaptor::CanPause() const {
    return service_.State().canPause;
}

void MprisPlayerAdaptor::Next() {
    service_.Controls().MediaNext();
}

void MprisPlayerAdaptor::Previous() {
    service_.Controls().MediaPrevious();
}

void MprisPlayerAdaptor::Pause() {
    service_.Controls().MediaPause();
}

void MprisPlayerAdaptor::PlayPause() {
    service_.Controls().MediaPlayPause();
}

void MprisPlayerAdaptor::Stop() {
    service_.Controls().MediaStop();
}

void MprisPlayerAdaptor::Play() {
    service_.Controls().MediaPlay();
}

} // namespace vornel
