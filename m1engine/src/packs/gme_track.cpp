/*
 * Plays a file through one main emulator and replaces single voices with solos where a level
 * between mute and full, or above full, is asked for. Levels outlast a track, while solos belong
 * to the running track and are rebuilt when the next one starts. Until a solo is ready, the main
 * emulator goes on playing its voice; render makes the change at a block's start, muting the voice
 * there and mixing the solo in from the same block. The frame position keeps both in step.
 */
#include "packs/gme_track.h"

#include <gme/gme.h>

#include <algorithm>

namespace vornel::m1 {

namespace {

// A level the file's emulator cannot give: the voice needs a solo.
bool NeedsSolo(int level) {
    return level != 0 && level != 100;
}

} // namespace

// Defined here because the header only declares Music_Emu; the library's own call must free it.
void GmeTrack::EmulatorDeleter::operator()(Music_Emu* emulator) const {
    gme_delete(emulator);
}

GmeTrack::GmeTrack(Music_Emu* emulator, const std::vector<std::uint8_t>& bytes, int sampleRate)
    : emulator_(emulator), bytes_(bytes), sampleRate_(sampleRate),
      levels_(static_cast<std::size_t>(std::max(0, gme_voice_count(emulator))), 100) {
    // Both are set before a track can start, since the library skips leading silence at a track's
    // start.
    gme_set_autoload_playback_limit(emulator, 0);
    gme_ignore_silence(emulator, 1);
}

GmeTrack::~GmeTrack() = default;

int GmeTrack::trackCount() const {
    return gme_track_count(emulator_.get());
}

int GmeTrack::voiceCount() const {
    return static_cast<int>(levels_.size());
}

std::string GmeTrack::voiceName(int voice) const {
    return voice >= 0 && voice < voiceCount() ? gme_voice_name(emulator_.get(), voice) : "";
}

bool GmeTrack::startTrack(int track) {
    solos_.clear();
    playing_ = false;
    // The library returns an error text, or null on success. After a failure nothing plays and the
    // old solos are gone.
    if (gme_start_track(emulator_.get(), track))
        return false;
    playing_ = true;
    // Track and position must be set before the loop, because startSolo hands them to the new
    // solos.
    track_ = track;
    position_ = 0;
    for (int voice = 0; voice < voiceCount(); ++voice) {
        applyMute(voice); // a solo of the last track may have muted it
        startSolo(voice, false);
    }
    return true;
}

void GmeTrack::stop() {
    solos_.clear();
    playing_ = false;
    for (int voice = 0; voice < voiceCount(); ++voice)
        applyMute(voice);
}

bool GmeTrack::render(float* stereo, int frames) {
    const auto samples = static_cast<std::size_t>(frames) * 2;
    // A solo that has caught up takes its voice over from here.
    for (Solo& solo : solos_) {
        // Muting comes before gme_play, so the voice is missing from the very block in which its
        // solo is first mixed.
        if (!solo.mutedInFile && solo.voice->ready()) {
            gme_mute_voice(emulator_.get(), solo.voice->voice(), 1);
            solo.mutedInFile = true;
        }
    }
    pcm_.resize(samples);
    // The library counts samples of both channels, so 110 frames ask for 220.
    if (gme_play(emulator_.get(), static_cast<int>(samples), pcm_.data())) {
        std::fill(stereo, stereo + samples, 0.0f);
        return false;
    }
    std::copy(pcm_.begin(), pcm_.end(), stereo);
    for (Solo& solo : solos_) {
        // A solo that has not taken over is left out, or its voice would sound twice.
        if (!solo.mutedInFile || !solo.voice->render(position_, frames, soloPcm_))
            continue;
        // The samples keep their 16-bit range as floats: at level 50 a solo sample of 1000 adds
        // 500.
        const float level = static_cast<float>(levels_[static_cast<std::size_t>(solo.voice->voice())]) / 100.0f;
        for (std::size_t i = 0; i < samples; ++i)
            stereo[i] += level * static_cast<float>(soloPcm_[i]);
    }
    // Moved on only after the solos have rendered, since they need the position of the block's
    // first frame.
    position_ += frames;
    return true;
}

bool GmeTrack::trackEnded() const {
    return gme_track_ended(emulator_.get()) != 0;
}

void GmeTrack::setVoiceLevel(int voice, int percent) {
    if (voice < 0 || voice >= voiceCount())
        return;
    // Levels above 100 amplify: 255 mixes the solo at 2.55.
    const int level = std::clamp(percent, 0, 255);
    levels_[static_cast<std::size_t>(voice)] = level;
    // A voice already played by a solo only changes its level; one that no
    // longer needs a solo goes back to the file's emulator.
    if (!NeedsSolo(level)) {
        // Dropping the solo first matters: applyMute below then finds none and unmutes the voice,
        // unless its level is 0.
        solos_.erase(std::remove_if(solos_.begin(), solos_.end(),
                                    [voice](const Solo& solo) { return solo.voice->voice() == voice; }),
                     solos_.end());
    } else if (!soloOf(voice)) {
        startSolo(voice, true);
    }
    applyMute(voice);
}

void GmeTrack::applyMute(int voice) {
    // The emulator leaves a voice to its solo once that has caught up.
    const Solo* solo = soloOf(voice);
    const bool soloPlaysIt = solo && solo->voice->ready();
    const bool muted = levels_[static_cast<std::size_t>(voice)] == 0 || soloPlaysIt;
    gme_mute_voice(emulator_.get(), voice, muted ? 1 : 0);
}

// The pointer leads into solos_ and holds only until a solo is added or removed.
GmeTrack::Solo* GmeTrack::soloOf(int voice) {
    for (Solo& solo : solos_) {
        if (solo.voice->voice() == voice)
            return &solo;
    }
    return nullptr;
}

void GmeTrack::startSolo(int voice, bool catchUp) {
    if (!playing_ || !NeedsSolo(levels_[static_cast<std::size_t>(voice)]))
        return;
    Solo solo;
    // At a track's start the solo begins at frame 0; in mid-track it is given the current position
    // to reach.
    solo.voice = std::make_unique<VoiceSolo>(bytes_, sampleRate_, track_, voice, catchUp ? position_ : 0);
    solos_.push_back(std::move(solo));
}

} // namespace vornel::m1
