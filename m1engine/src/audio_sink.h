#pragma once

#include "output_timing.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vornel::m1 {

// Where rendered sound goes: a ring buffer drained by the SDL2 audio device
// when one opens, else by a silent sink that consumes frames at the pace of
// the monotonic clock, so that timing behaves the same without sound
// hardware. Rendering keeps the delay from rendering to hearing at
// OutputDelayFrames on average. Pausing, resuming and dropping what is
// queued ramp the sound down or up over a few milliseconds instead of
// cutting it.
//
// Thread rules: the engine calls every function under its own lock; the
// device's callback runs on SDL's audio thread and shares only the ring,
// under the sink's mutex.
class AudioSink {
public:
    enum class Output { Device, Silent };
    using Clock = std::chrono::steady_clock;
    using NowFunction = Clock::time_point (*)();

    AudioSink() = default;
    ~AudioSink() { close(); }
    AudioSink(const AudioSink&) = delete;
    AudioSink& operator=(const AudioSink&) = delete;

    // Opens the output for the sample rate, closing a previous one. Device
    // falls back to the silent sink when no audio device opens.
    void open(int sampleRate, Output output = Output::Device);
    void close();
    bool isOpen() const { return sampleRate_ > 0; }
    int sampleRate() const { return sampleRate_; }
    bool hasDevice() const { return device_ != 0; }

    // Frames to render now to keep the delay on target.
    int framesWanted();
    // Queues frames of interleaved stereo 16-bit sound.
    void push(const std::int16_t* frames, int count);
    // Halts or resumes the output; the queued sound waits meanwhile, and
    // what the ramp down played is played again after the resume.
    void setPaused(bool paused);
    // Drops what is queued but a few milliseconds, which fade out.
    void clear();
    // Positions on the output's frame count: of the next frame pushed, and
    // of the frame being heard now.
    std::int64_t writtenFrames();
    std::int64_t heardFrames();
    // What the device takes: the next frames of the output, silence where
    // nothing is queued or while paused.
    void pull(std::int16_t* out, int frames);

    // The clock of the silent sink; tests set their own.
    static void SetClock(NowFunction now);

private:
    static void DeviceCallback(void* sink, std::uint8_t* stream, int bytes);
    // Under the mutex: hands frames to the output (to out, or nowhere for
    // the silent sink), ramping the level for pauses.
    void consume(std::int16_t* out, int frames);
    void followClock();
    int queuedLocked() const { return static_cast<int>(written_ - read_); }

    std::uint32_t device_ = 0;
    bool sdlStarted_ = false;
    int sampleRate_ = 0;
    int deviceLatency_ = 0; // frames the device holds beyond the ring
    int rampLength_ = 1;

    std::mutex mutex_;
    std::vector<std::int16_t> ring_;
    std::int64_t capacity_ = 0;
    std::int64_t read_ = 0;
    std::int64_t written_ = 0;
    bool paused_ = false;
    float gain_ = 1.0f;
    std::int64_t pauseStart_ = 0;
    Clock::time_point clockBase_;
};

} // namespace vornel::m1
