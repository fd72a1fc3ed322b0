#include "audio_sink.h"

#include "m1snd.h"

#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>

namespace vornel::m1 {

namespace {

// ALSA prints its complaints to stderr when no card or server is there; the
// engine copes with that by itself, so the text only alarms users.
void SilenceAlsa(const char*, int, const char*, int, const char*, ...) {}

// About 120 ms: enough to ride over the 25 ms idle period with margin.
int TargetFrames(int rate) {
    return std::max(M1SND_AUDIO_BLOCK_FRAMES, rate / 8);
}

} // namespace

void AudioSink::open(int sampleRate) {
    close();
    snd_lib_error_set_handler(&SilenceAlsa);
    sampleRate_ = std::clamp(sampleRate, 8000, 192000);
    paused_ = false;
    clockQueued_ = 0;
    clockBase_ = Clock::now();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    sdlStarted_ = true;
    if (SDL_GetNumAudioDevices(0) == 0)
        return;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
}

void AudioSink::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlStarted_ = false;
    }
    sampleRate_ = 0;
}

int AudioSink::queuedFrames() {
    if (device_ != 0)
        return static_cast<int>(SDL_GetQueuedAudioSize(device_) / 4);
    if (paused_)
        return static_cast<int>(clockQueued_);
    // The clock consumes frames since the base; rebase so that a long stall
    // does not turn into a burst of rendering afterwards.
    const Clock::time_point now = Clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - clockBase_).count();
    const long long consumed = elapsed * sampleRate_ / 1000000;
    if (consumed > 0) {
        clockQueued_ = std::max(0LL, clockQueued_ - consumed);
        clockBase_ += std::chrono::microseconds(consumed * 1000000 / sampleRate_);
    }
    return static_cast<int>(clockQueued_);
}

int AudioSink::framesWanted() {
    if (!isOpen() || paused_)
        return 0;
    return std::max(0, TargetFrames(sampleRate_) - queuedFrames());
}

void AudioSink::push(const std::int16_t* frames, int count) {
    if (!isOpen() || count <= 0)
        return;
    const int room = std::max(0, sampleRate_ - queuedFrames());
    count = std::min(count, room);
    if (count == 0)
        return;
    if (device_ != 0)
        SDL_QueueAudio(device_, frames, static_cast<std::uint32_t>(count) * 4);
    else
        clockQueued_ += count;
}

void AudioSink::setPaused(bool paused) {
    if (!isOpen() || paused == paused_)
        return;
    if (paused)
        queuedFrames(); // settle what the clock consumed up to now
    paused_ = paused;
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    else if (!paused)
        clockBase_ = Clock::now();
}

void AudioSink::clear() {
    if (device_ != 0)
        SDL_ClearQueuedAudio(device_);
    clockQueued_ = 0;
    clockBase_ = Clock::now();
}

} // namespace vornel::m1
