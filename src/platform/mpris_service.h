#pragma once

#include "platform/media_controls.h"

#include <QObject>
#include <QVariantMap>

namespace vornel {

// Publishes the player on the session bus as org.mpris.MediaPlayer2.vornel
// (the MPRIS interface), so media keys and the desktop's media controls
// reach it. Without a session bus it does nothing and says nothing. GUI
// thread only; lives as long as the controls it serves.
class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(MediaControls& controls, QObject* parent = nullptr);
    ~MprisService() override;

    bool Registered() const { return registered_; }

    // The player's state may have changed: signals the properties that did.
    void StateChanged();

    // For the adaptors.
    MediaControls& Controls() { return controls_; }
    const MediaState& State() const { return state_; }
    static QVariantMap Metadata(const MediaState& state);
    static QString PlaybackStatus(const MediaState& state);

private:
    MediaControls& controls_;
    MediaState state_;
    bool registered_ = false;
};

} // namespace vornel
