#pragma once

#include <chrono>
#include <cstdint>

namespace vornel::m1 {

// Where rendered sound goes: the SDL2 audio device when one opens, else a
// silent sink that consumes frames at the pace of the monotonic clock, so
// timing behaves the same without sound hardware. Either way at most about
// one second is buffered. Not thread-safe; the engine guards it.
class AudioSink {
public:
    AudioSink() = default;
    ~AudioSink() { close(); }
    AudioSink(const AudioSink&) = delete;
    AudioSink& operator=(const AudioSink&) = delete;

    // Opens the output for the sample rate, closing a previous one.
    void open(int sampleRate);
    void close();
    bool isOpen() const { return sampleRate_ > 0; }
    int sampleRate() const { return sampleRate_; }
    bool hasDevice() const { return device_ != 0; }

    // Frames to render now to keep the buffer at its target fill.
    int framesWanted();
    // Queues frames of interleaved stereo 16-bit sound; frames beyond the
    // one-second buffer are dropped.
    void push(const std::int16_t* frames, int count);
    // Halts or resumes the output; the buffered sound waits meanwhile.
    void setPaused(bool paused);
    // Forgets everything buffered (a new song starts at once).
    void clear();

private:
    using Clock = std::chrono::steady_clock;

    int queuedFrames();

    std::uint32_t device_ = 0;
    bool sdlStarted_ = false;
    int sampleRate_ = 0;
    bool paused_ = false;
    // Silent sink: frames pushed and the clock point at which they count from.
    long long clockQueued_ = 0;
    Clock::time_point clockBase_;
};

} // namespace vornel::m1
