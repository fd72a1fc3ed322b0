// The output's timing and ramps, on the silent sink driven by a fake clock.
#include "audio_sink.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vornel::m1;

namespace {

AudioSink::Clock::time_point fakeNow;

AudioSink::Clock::time_point FakeNow() {
    return fakeNow;
}

void Advance(double seconds) {
    fakeNow += std::chrono::duration_cast<AudioSink::Clock::duration>(std::chrono::duration<double>(seconds));
}

class AudioSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeNow = AudioSink::Clock::time_point(std::chrono::hours(1));
        AudioSink::SetClock(&FakeNow);
    }
    void TearDown() override {
        sink.close();
        AudioSink::SetClock(nullptr);
    }
    // Queues frames whose samples are their own numbers (from first on).
    void pushCounting(int first, int count) {
        std::vector<std::int16_t> frames;
        for (int i = 0; i < count; ++i)
            frames.insert(frames.end(), 2, static_cast<std::int16_t>(first + i));
        sink.push(frames.data(), count);
    }
    std::vector<std::int16_t> pullLeft(int count) {
        std::vector<std::int16_t> frames(static_cast<std::size_t>(count) * 2);
        sink.pull(frames.data(), count);
        std::vector<std::int16_t> left;
        for (int i = 0; i < count; ++i)
            left.push_back(frames[2 * static_cast<std::size_t>(i)]);
        return left;
    }

    AudioSink sink;
};

TEST_F(AudioSinkTest, SilentSinkFollowsTheClockAndStopsWhilePaused) {
    sink.open(48000, AudioSink::Output::Silent);
    ASSERT_FALSE(sink.hasDevice());
    const int wanted = sink.framesWanted();
    EXPECT_GT(wanted, OutputDelayFrames(48000));
    pushCounting(0, wanted);
    EXPECT_EQ(sink.framesWanted(), 0);
    EXPECT_EQ(sink.heardFrames(), 0);

    Advance(0.1);
    EXPECT_EQ(sink.heardFrames(), 4800);
    EXPECT_EQ(sink.framesWanted(), 4800);
    pushCounting(wanted, 4800);
    sink.setPaused(true);
    Advance(1.0);
    EXPECT_EQ(sink.heardFrames(), 4800) << "time stands still while paused";
    EXPECT_EQ(sink.framesWanted(), 0);
    sink.setPaused(false);
    Advance(0.05);
    EXPECT_EQ(sink.heardFrames(), 4800 + 2400);
}

// The player shows the levels of a block when 47 more blocks have arrived;
// with the idle pump every 25 ms, what it shows must be what is heard, to
// within a frame of the display (about 17 ms), at every sample rate.
TEST_F(AudioSinkTest, BlockDelayMatchesTheOutputDelay) {
    for (int rate : {8000, 11025, 22050, 44100, 48000, 96000, 192000}) {
        SCOPED_TRACE(rate);
        sink.open(rate, AudioSink::Output::Silent);
        const int block = BlockFrames(rate);
        EXPECT_NEAR(double(block) / rate, 0.0025, 0.0001);
        std::vector<std::int16_t> silence(static_cast<std::size_t>(block) * 2, 0);
        long long delivered = 0;
        double worst = 0.0;
        for (int millisecond = 0; millisecond < 3000; ++millisecond) {
            if (millisecond % 25 == 0) {
                for (int frames = sink.framesWanted(); frames > 0; frames -= block, ++delivered)
                    sink.push(silence.data(), block);
            }
            const double heard = double(sink.heardFrames()) / rate;
            ASSERT_LT(sink.heardFrames(), sink.writtenFrames()) << "the output never runs dry";
            const long long shown = delivered - 1 - meterDelayBlocks;
            if (millisecond >= 200 && shown >= 0) {
                const double shownStart = double(shown * block) / rate;
                const double shownEnd = double((shown + 1) * block) / rate;
                worst = std::max({worst, shownStart - heard, heard - shownEnd});
            }
            Advance(0.001);
        }
        EXPECT_LE(worst, 0.017);
    }
}

TEST_F(AudioSinkTest, PauseResumeAndClearRampInsteadOfCutting) {
    sink.open(48000, AudioSink::Output::Silent); // the clock stands still: only pull() plays
    const int ramp = 192;                        // 4 ms
    pushCounting(1000, 4800);
    EXPECT_EQ(pullLeft(100).back(), 1099);

    // Pausing ramps down to silence, then plays nothing.
    sink.setPaused(true);
    const std::vector<std::int16_t> down = pullLeft(ramp + 50);
    for (std::size_t i = 1; i < down.size(); ++i)
        EXPECT_LE(std::abs(down[i] - down[i - 1]), 2 * 1300 / ramp + 2) << i;
    EXPECT_EQ(down.back(), 0);
    EXPECT_EQ(sink.heardFrames(), 100) << "the ramp down is played again on resume";

    // Resuming ramps up from where the pause began.
    sink.setPaused(false);
    const std::vector<std::int16_t> up = pullLeft(ramp + 10);
    EXPECT_LT(up.front(), 20);
    EXPECT_EQ(up.back(), 1100 + ramp + 9);

    // Dropping the queue fades what is playing out.
    sink.clear();
    const std::vector<std::int16_t> tail = pullLeft(ramp + 10);
    for (std::size_t i = 1; i < tail.size(); ++i)
        EXPECT_LE(tail[i], tail[i - 1]);
    EXPECT_EQ(tail.back(), 0);
    EXPECT_EQ(sink.writtenFrames(), sink.heardFrames());
}

} // namespace
