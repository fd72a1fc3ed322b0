// The fixtures played by the music library that the pack board uses
// (libgme, opened from memory), and what that library does with them: the
// facts the readers and the board rely on.
#include "support/music_pack_fixtures.h"

#include <gme/gme.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace vornel::testing;

namespace {

constexpr int sampleRate = 44100;

struct EmulatorCloser {
    void operator()(Music_Emu* emulator) const { gme_delete(emulator); }
};
using Emulator = std::unique_ptr<Music_Emu, EmulatorCloser>;

// Opens the bytes; the error text of the library when it refuses them.
Emulator Open(const Bytes& bytes, std::string* error = nullptr) {
    Music_Emu* emulator = nullptr;
    const gme_err_t failure = gme_open_data(bytes.data(), static_cast<long>(bytes.size()), &emulator, sampleRate);
    if (error)
        *error = failure ? failure : "";
    return Emulator(failure ? nullptr : emulator);
}

// The loudest sample of the next second of the track.
int PeakOfOneSecond(Music_Emu* emulator) {
    std::vector<short> samples(2 * sampleRate); // stereo
    if (gme_play(emulator, static_cast<int>(samples.size()), samples.data()) != nullptr)
        return -1;
    int peak = 0;
    for (const short sample : samples)
        peak = std::max(peak, std::abs(int{sample}));
    return peak;
}

constexpr int audible = 500;

// The peak of the first second of the first track, with the voices of the
// mask muted; a fresh emulator each time, as a restarted track keeps some
// of the FM chip's state.
int PeakWithMutedVoices(const Bytes& file, int mutedVoices) {
    const Emulator emulator = Open(file);
    if (!emulator)
        return -1;
    gme_mute_voices(emulator.get(), mutedVoices);
    if (gme_start_track(emulator.get(), 0) != nullptr)
        return -1;
    return PeakOfOneSecond(emulator.get());
}

TEST(MusicPackLibrary, PlaysTheVgmFixtureWithEachChipOnItsOwn) {
    const Bytes file = MakeVgm();
    const Emulator emulator = Open(file);
    ASSERT_TRUE(emulator);
    std::vector<std::string> names;
    for (int voice = 0; voice < gme_voice_count(emulator.get()); ++voice)
        names.emplace_back(gme_voice_name(emulator.get(), voice));
    EXPECT_EQ(names, (std::vector<std::string>{"FM 1", "FM 2", "FM 3", "FM 4", "FM 5", "FM 6", "PCM", "PSG"}));

    constexpr int fmAndPcm = 0x7F;
    constexpr int psg = 0x80;
    EXPECT_GT(PeakWithMutedVoices(file, 0), audible);
    EXPECT_GT(PeakWithMutedVoices(file, fmAndPcm), audible) << "the PSG tone";
    EXPECT_GT(PeakWithMutedVoices(file, psg), audible) << "the FM note";
    EXPECT_EQ(PeakWithMutedVoices(file, fmAndPcm | psg), 0);
}

// The fixture with all voices is heard on each of the six FM channels (both
// ports) and on the PSG, every other voice muted.
TEST(MusicPackLibrary, PlaysEveryVoiceOfTheAllVoicesVgmFixture) {
    VgmOptions options;
    options.allVoices = true;
    const Bytes file = MakeVgm(options);
    constexpr int psg = 7; // voice 6 is the PCM channel, which the fixture leaves off
    for (const int voice : {0, 1, 2, 3, 4, 5, psg})
        EXPECT_GT(PeakWithMutedVoices(file, 0xFF & ~(1 << voice)), audible) << "voice " << voice;
}

TEST(MusicPackLibrary, PlaysTheNsfAndNsfeFixtures) {
    for (const Bytes& file : {MakeNsf(), MakeNsfe()}) {
        std::string error;
        const Emulator emulator = Open(file, &error);
        ASSERT_TRUE(emulator) << error;
        EXPECT_EQ(gme_track_count(emulator.get()), 3);
        ASSERT_EQ(gme_start_track(emulator.get(), 0), nullptr);
        EXPECT_GT(PeakOfOneSecond(emulator.get()), audible);
    }
}

// Debian's build of the library unpacks gzip itself, so the board can hand
// it a .vgz file as it is.
TEST(MusicPackLibrary, OpensVgzDataDirectly) {
    EXPECT_GT(PeakWithMutedVoices(GzipBytes(MakeVgm()), 0), audible);
}

// Debian's build has no YM2413 emulator: a file for that chip alone is
// refused. (Next to a YM2612 the YM2413 clock is ignored and the file
// opens.) So the readers count the YM2413 among the chips not played.
TEST(MusicPackLibrary, RefusesYm2413Files) {
    VgmOptions ym2413;
    ym2413.sn76489Clock = 0;
    ym2413.ym2612Clock = 0;
    ym2413.ym2413Clock = 3579545;
    ym2413.psgTone = ym2413.fmNote = false;
    std::string error;
    EXPECT_FALSE(Open(MakeVgm(ym2413), &error));
    EXPECT_EQ(error, "YM2413 FM sound isn't supported");
}

} // namespace
