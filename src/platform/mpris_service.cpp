/*
 * Puts the player on the session bus and announces changes of its state. The constructor takes a
 * first snapshot from the controls, attaches the adaptors and registers object and name. After
 * that StateChanged is the one place that renews the snapshot: it compares old and new and sends
 * the differences in a single signal. The adaptors answer reads from the same snapshot through the
 * static converters, so reads and signals agree.
 */
#include "platform/mpris_service.h"

#include "platform/mpris_adaptors.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMpris, "vornel.platform.mpris")

namespace vornel {

namespace {

const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.vornel");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

MprisService::MprisService(MediaControls& controls, QObject* parent)
    : QObject(parent), controls_(controls), state_(controls.CurrentMediaState()) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return; // no session bus (a bare X server, CI): nothing to publish
    // Both adaptors are children of this object and are attached before it is registered, so that
    // the export finds them.
    new MprisRootAdaptor(*this, this);
    new MprisPlayerAdaptor(*this, this);
    // The object comes before the name, so a client that sees the name appear can call the object
    // at once. If the name cannot be had, the object is withdrawn again and registered_ stays
    // false, which keeps StateChanged and the destructor off the bus.
    if (!bus.registerObject(kObjectPath, this) || !bus.registerService(kServiceName)) {
        qCDebug(lcMpris) << "not published:" << bus.lastError().message();
        bus.unregisterObject(kObjectPath);
        return;
    }
    registered_ = true;
}

MprisService::~MprisService() {
    if (!registered_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kServiceName);
    bus.unregisterObject(kObjectPath);
}

QString MprisService::PlaybackStatus(const MediaState& state) {
    switch (state.status) {
    case MediaState::Status::Playing:
        return QStringLiteral("Playing");
    case MediaState::Status::Paused:
        return QStringLiteral("Paused");
    case MediaState::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisService::Metadata(const MediaState& state) {
    QVariantMap metadata;
    if (state.game < 0)
        return metadata;
    // A D-Bus object path allows no minus sign, so a missing song cannot be written as -1. Game 12
    // gives /org/vornel/game12/song3 for song 3 and /org/vornel/game12/songnone without a song.
    const QString song = state.song < 0 ? QStringLiteral("none") : QString::number(state.song);
    metadata.insert(
        QStringLiteral("mpris:trackid"),
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/vornel/game%1/song%2").arg(state.game).arg(song))));
    metadata.insert(QStringLiteral("xesam:title"), state.songTitle.isEmpty() && state.song >= 0
                                                       ? QStringLiteral("Song %1").arg(state.song)
                                                       : state.songTitle);
    metadata.insert(QStringLiteral("xesam:album"), state.gameTitle);
    // The artist entry is a list by definition, even for one name.
    metadata.insert(QStringLiteral("xesam:artist"), QStringList{state.maker});
    if (state.song >= 0)
        metadata.insert(QStringLiteral("xesam:trackNumber"), state.song);
    // An unknown length is left out rather than sent as 0. The unit is microseconds, so 90500 ms
    // becomes 90500000.
    if (state.lengthMs > 0)
        metadata.insert(QStringLiteral("mpris:length"), qlonglong(state.lengthMs * 1000));
    return metadata;
}

void MprisService::StateChanged() {
    const MediaState next = controls_.CurrentMediaState();
    if (next == state_)
        return;
    const MediaState previous = state_;
    // Renewed even when nothing is published, and before the signal is sent, so a client that
    // reads back after the signal gets the new values.
    state_ = next;
    if (!registered_)
        return;
    QVariantMap changed;
    if (next.status != previous.status)
        changed.insert(QStringLiteral("PlaybackStatus"), PlaybackStatus(next));
    const QVariantMap metadata = Metadata(next);
    // The finished maps are compared, not the fields: when song 3 goes from an empty title to
    // "Song 3", the state differs but clients see no change, and nothing is sent.
    if (metadata != Metadata(previous))
        changed.insert(QStringLiteral("Metadata"), metadata);
    const auto flag = [&](const char* name, bool now, bool before) {
        if (now != before)
            changed.insert(QLatin1String(name), now);
    };
    flag("CanPlay", next.canPlay, previous.canPlay);
    flag("CanPause", next.canPause, previous.canPause);
    flag("CanGoNext", next.canGoNext, previous.canGoNext);
    flag("CanGoPrevious", next.canGoPrevious, previous.canGoPrevious);
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument names properties whose new value is not included; it is empty because the
    // values are sent along.
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace vornel
