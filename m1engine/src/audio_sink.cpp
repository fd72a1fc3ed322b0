#include "audio_sink.h"

#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace vornel::m1 {

namespace {

// ALSA prints its complaints to stderr when no card or server is there; the
// engine copes with that by itself, so the text only alarms users.
void SilenceAlsa(const char*, int, const char*, int, const char*, ...) {}

// Pauses, resumes and dropped queues ramp over this long.
constexpr double rampSeconds = 0.004;

std::atomic<AudioSink::NowFunction> sinkClock{&AudioSink::Clock::now};

// The device's own buffer: a power of two of about 20 ms. The audio thread
// wakes once per buffer; the ring is filled that much less (the delay as
// heard stays the same), which still leaves it more than two idle periods
// ahead of the device.
int DeviceBufferFrames(int rate) {
    int frames = 64;
    while (frames < rate / 50)
        frames *= 2;
    return frames;
}

} // namespace

void AudioSink::SetClock(NowFunction now) {
    sinkClock.store(now ? now : &Clock::now);
}

void AudioSink::open(int sampleRate, Output output) {
    close();
    sampleRate_ = std::clamp(sampleRate, 8000, 192000);
    rampLength_ = std::max(1, static_cast<int>(sampleRate_ * rampSeconds));
    {
        std::lock_guard lock(mutex_);
        capacity_ = sampleRate_; // one second, several times the delay
        ring_.assign(static_cast<std::size_t>(capacity_) * 2, 0);
        read_ = written_ = pauseStart_ = 0;
        paused_ = false;
        gain_ = 1.0f;
        clockBase_ = sinkClock.load()();
    }
    deviceLatency_ = 0;
    if (output == Output::Silent)
        return;
    snd_lib_error_set_handler(&SilenceAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    sdlStarted_ = true;
    if (SDL_GetNumAudioDevices(0) == 0)
        return;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(DeviceBufferFrames(sampleRate_));
    wanted.callback = &AudioSink::DeviceCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ != 0) {
        deviceLatency_ = obtained.samples;
        SDL_PauseAudioDevice(device_, 0);
    }
}

void AudioSink::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_); // waits for a running callback
        device_ = 0;
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlStarted_ = false;
    }
    // Leave no pointer into this code behind in ALSA, in case the engine
    // module is unloaded next.
    if (snd_lib_error == &SilenceAlsa)
        snd_lib_error_set_handler(nullptr);
    sampleRate_ = 0;
    deviceLatency_ = 0;
    std::lock_guard lock(mutex_);
    ring_.clear();
    capacity_ = read_ = written_ = 0;
}

void AudioSink::DeviceCallback(void* sink, std::uint8_t* stream, int bytes) {
    static_cast<AudioSink*>(sink)->pull(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

void AudioSink::pull(std::int16_t* out, int frames) {
    std::lock_guard lock(mutex_);
    consume(out, frames);
}

void AudioSink::consume(std::int16_t* out, int frames) {
    const float rampStep = 1.0f / static_cast<float>(rampLength_);
    int done = 0;
    if (!out && !paused_ && gain_ >= 1.0f) {
        read_ += std::min(frames, queuedLocked()); // the silent sink, playing
        return;
    }
    for (; done < frames && (!paused_ || gain_ > 0.0f) && read_ < written_; ++done) {
        if (out) {
            const std::size_t at = static_cast<std::size_t>(read_ % capacity_) * 2;
            out[2 * done] = static_cast<std::int16_t>(static_cast<float>(ring_[at]) * gain_);
            out[2 * done + 1] = static_cast<std::int16_t>(static_cast<float>(ring_[at + 1]) * gain_);
        }
        ++read_;
        if (paused_) {
            gain_ -= rampStep;
            if (gain_ <= 0.0f) {
                // Silent now: what the ramp played comes again on resume.
                gain_ = 0.0f;
                read_ = pauseStart_;
            }
        } else if (gain_ < 1.0f) {
            gain_ = std::min(1.0f, gain_ + rampStep);
        }
    }
    if (out && done < frames)
        std::memset(out + 2 * done, 0, static_cast<std::size_t>(frames - done) * 4);
}

void AudioSink::followClock() {
    if (device_ != 0 || sampleRate_ == 0)
        return;
    const Clock::time_point now = sinkClock.load()();
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - clockBase_).count();
    const long long frames = elapsed * sampleRate_ / 1000000;
    if (frames <= 0)
        return;
    consume(nullptr, static_cast<int>(std::min<long long>(frames, capacity_)));
    clockBase_ += std::chrono::microseconds(frames * 1000000 / sampleRate_);
}

int AudioSink::framesWanted() {
    std::lock_guard lock(mutex_);
    followClock();
    if (!isOpen() || paused_)
        return 0;
    // Rendering tops the queue up once per idle period; aiming half a
    // period above the delay keeps it centred on the delay in between.
    const int target =
        OutputDelayFrames(sampleRate_) + static_cast<int>(sampleRate_ * idlePeriodSeconds / 2) - deviceLatency_;
    return std::max(0, target - queuedLocked());
}

void AudioSink::push(const std::int16_t* frames, int count) {
    std::lock_guard lock(mutex_);
    followClock();
    if (capacity_ == 0)
        return;
    count = std::min(count, static_cast<int>(capacity_) - queuedLocked());
    for (int i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>((written_ + i) % capacity_) * 2;
        ring_[at] = frames[2 * i];
        ring_[at + 1] = frames[2 * i + 1];
    }
    written_ += std::max(0, count);
}

void AudioSink::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    followClock();
    if (paused == paused_)
        return;
    paused_ = paused;
    if (paused)
        pauseStart_ = read_;
}

void AudioSink::clear() {
    std::lock_guard lock(mutex_);
    followClock();
    const int tail = paused_ ? 0 : std::min(queuedLocked(), rampLength_);
    for (int i = 0; i < tail; ++i) {
        const std::size_t at = static_cast<std::size_t>((read_ + i) % capacity_) * 2;
        const float fade = 1.0f - static_cast<float>(i + 1) / static_cast<float>(tail);
        ring_[at] = static_cast<std::int16_t>(static_cast<float>(ring_[at]) * fade);
        ring_[at + 1] = static_cast<std::int16_t>(static_cast<float>(ring_[at + 1]) * fade);
    }
    written_ = read_ + tail;
}

std::int64_t AudioSink::writtenFrames() {
    std::lock_guard lock(mutex_);
    return written_;
}

std::int64_t AudioSink::heardFrames() {
    std::lock_guard lock(mutex_);
    followClock();
    return read_ - deviceLatency_;
}

} // namespace vornel::m1
