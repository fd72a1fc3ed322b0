/*
 * Reads and sets playback volumes through the ALSA simple mixer and reports changes made
 * elsewhere. The constructor opens the mixer, collects the usable elements in a fixed order and
 * hooks the mixer's descriptors into the Qt event loop; a line number is an index into that
 * collection. If a step of the opening fails, the handle stays null and the list empty, so Line
 * finds no element and the volume calls fall through to 0 or to no action.
 */
#include "platform/audio_mixer.h"

#include <QSocketNotifier>

#include <alsa/asoundlib.h>

#include <poll.h>

#include <vector>

namespace vornel {

namespace {

// ALSA reports a missing card on standard error; the volume control shows it
// as "not available" instead, so the text would only alarm users.
void SilenceAlsa(const char*, int, const char*, int, const char*, ...) {}

// The ALSA simple mixer of the default card: its active playback elements
// with a volume are the source lines. Change notifications come from the
// mixer's poll descriptors.
class AlsaMixer : public AudioMixer {
public:
    AlsaMixer() {
        // Installed before the open, since a missing card is reported during it. The handler
        // applies to the whole process, not just to this mixer.
        snd_lib_error_set_handler(&SilenceAlsa);
        if (snd_mixer_open(&handle_, 0) < 0) {
            handle_ = nullptr;
            return;
        }
        // The order matters: the card is attached and the simple element class registered before
        // the load, which creates the elements that the loop below walks.
        if (snd_mixer_attach(handle_, "default") < 0 || snd_mixer_selem_register(handle_, nullptr, nullptr) < 0 ||
            snd_mixer_load(handle_) < 0) {
            snd_mixer_close(handle_);
            handle_ = nullptr;
            return;
        }
        for (snd_mixer_elem_t* element = snd_mixer_first_elem(handle_); element;
             element = snd_mixer_elem_next(element)) {
            if (snd_mixer_selem_is_active(element) && snd_mixer_selem_has_playback_volume(element))
                lines_.push_back(element);
        }
        WatchChanges();
    }

    ~AlsaMixer() override {
        // The notifiers watch descriptors that belong to the mixer, so they go before it is
        // closed. The elements belong to the mixer too and are not freed here.
        notifiers_.clear();
        if (handle_)
            snd_mixer_close(handle_);
    }

    bool Available() const override { return handle_ && !lines_.empty(); }

    QStringList SourceLineNames() const override {
        QStringList names;
        for (snd_mixer_elem_t* element : lines_)
            names << QString::fromLocal8Bit(snd_mixer_selem_get_name(element));
        return names;
    }

    int ReadVolume(int line) const override {
        snd_mixer_elem_t* element = Line(line);
        long minimum = 0;
        long maximum = 0;
        long value = 0;
        if (!element || snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum) < 0 ||
            maximum <= minimum || snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
            return 0;
        // Scales the hardware range to 0..65535, rounding down; the minimum is subtracted because
        // a range need not start at 0. In a range of 0..87, step 43 gives 32390. The check above
        // keeps the divisor positive.
        return static_cast<int>((value - minimum) * 65535 / (maximum - minimum));
    }

    // The added 32767 rounds to the nearest step, so a level from ReadVolume leads back to its own
    // step: in a range of 0..87, 32390 gives 43, where plain division would give 42. A playback
    // switch of 1 means sound on.
    void WriteVolume(int line, int level) override {
        snd_mixer_elem_t* element = Line(line);
        long minimum = 0;
        long maximum = 0;
        if (!element || snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum) < 0)
            return;
        // Nearest hardware step of the level.
        const long value = minimum + (static_cast<long>(level) * (maximum - minimum) + 32767) / 65535;
        snd_mixer_selem_set_playback_volume_all(element, value);
        if (snd_mixer_selem_has_playback_switch(element))
            snd_mixer_selem_set_playback_switch_all(element, 1);
    }

    void SetChangeHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

private:
    snd_mixer_elem_t* Line(int line) const {
        if (line < 0 || static_cast<std::size_t>(line) >= lines_.size())
            return nullptr;
        return lines_[static_cast<std::size_t>(line)];
    }

    void WatchChanges() {
        const int count = snd_mixer_poll_descriptors_count(handle_);
        if (count <= 0)
            return;
        std::vector<pollfd> descriptors(static_cast<std::size_t>(count));
        const int filled = snd_mixer_poll_descriptors(handle_, descriptors.data(), static_cast<unsigned>(count));
        for (int i = 0; i < filled; ++i) {
            auto notifier =
                std::make_unique<QSocketNotifier>(descriptors[static_cast<std::size_t>(i)].fd, QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] {
                // Reads the pending events off the descriptor; without it the descriptor would
                // stay readable and the notifier would fire again and again. It comes before the
                // handler so that volumes read there are current.
                snd_mixer_handle_events(handle_);
                if (handler_)
                    handler_();
            });
            notifiers_.push_back(std::move(notifier));
        }
    }

    snd_mixer_t* handle_ = nullptr;
    std::vector<snd_mixer_elem_t*> lines_;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
    std::function<void()> handler_;
};

} // namespace

std::unique_ptr<AudioMixer> OpenSystemMixer() {
    return std::make_unique<AlsaMixer>();
}

} // namespace vornel
