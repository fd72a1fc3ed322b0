#include "synth.h"

#include <algorithm>
#include <cmath>

namespace vornel::m1 {

namespace {

// Steps of event reading per tick before a channel counts as stuck.
constexpr int maximumEventsPerTick = 256;

} // namespace

void Synth::setBoard(const BoardInfo& board, std::vector<Sample> samples) {
    voices_.clear();
    for (const ChipInfo& chip : board.chips) {
        for (const ChannelInfo& channel : chip.channels) {
            Voice voice;
            voice.setup(channel.kind, channel.pan, sampleRate_);
            voice.setChannelVolume(channel.defaultVolume);
            voices_.push_back(voice);
        }
    }
    const float amplitude = 1.2f / static_cast<float>(std::max<std::size_t>(5, voices_.size()));
    for (Voice& voice : voices_) {
        voice.setAmplitude(amplitude);
        voice.setStereoMix(stereoMix_);
    }
    tracks_.assign(voices_.size(), Track());
    samples_ = std::move(samples);
    stop();
}

void Synth::setSampleRate(int rate) {
    sampleRate_ = rate;
    output_.setSampleRate(rate);
}

void Synth::setStereoMix(int percent) {
    stereoMix_ = percent;
    for (Voice& voice : voices_)
        voice.setStereoMix(percent);
}

void Synth::start(const SongData& song, bool keepGain) {
    streams_ = song.channels;
    framesPerTick_ = sampleRate_ * 60.0 / (std::max(1, song.tempo) * format::ticksPerBeat);
    frameUntilTick_ = 0.0;
    loops_ = song.loops;
    ended_ = false;
    playing_ = true;
    framesRendered_ = 0;
    endFrame_ = 0;
    if (!keepGain)
        output_.resetNormalizeGain();
    output_.settle();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        voices_[i].reset();
        tracks_[i] = Track();
        tracks_[i].stream = i < streams_.size() ? &streams_[i] : nullptr;
        tracks_[i].finished = tracks_[i].stream == nullptr;
    }
}

void Synth::stop() {
    playing_ = false;
    ended_ = false;
    streams_.clear();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        voices_[i].reset();
        tracks_[i] = Track();
    }
}

void Synth::setChannelVolume(int index, int volume) {
    if (index >= 0 && index < channelCount())
        voices_[static_cast<std::size_t>(index)].setChannelVolume(volume);
}

int Synth::channelVolume(int index) const {
    if (index < 0 || index >= channelCount())
        return 0;
    return voices_[static_cast<std::size_t>(index)].channelVolume();
}

void Synth::readEvents(Track& track, Voice& voice) {
    const std::vector<std::uint8_t>& stream = *track.stream;
    for (int steps = 0; steps < maximumEventsPerTick; ++steps) {
        if (track.position >= stream.size() || stream[track.position] == format::end)
            break;
        const std::uint8_t event = stream[track.position];
        if (event == format::loop) {
            track.position = 0;
            continue;
        }
        if (track.position + 1 >= stream.size() || event > format::duty)
            break;
        const int value = stream[track.position + 1];
        track.position += 2;
        if (event == format::volume) {
            voice.setVolume(value);
        } else if (event == format::duty) {
            voice.setDuty(value);
        } else if (value > 0) {
            track.ticksLeft = value;
            // Notes are released a little early so repeated notes stay apart.
            track.gateTicks = event == format::rest ? 0 : std::max(1, value * 7 / 8);
            if (event == format::rest)
                voice.noteOff();
            else
                voice.noteOn(event, samples_);
            return;
        }
    }
    track.finished = true;
    voice.noteOff();
}

void Synth::advanceTick() {
    bool allFinished = true;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Track& track = tracks_[i];
        Voice& voice = voices_[i];
        if (!track.finished) {
            if (track.ticksLeft > 0) {
                --track.ticksLeft;
                if (track.ticksLeft <= 0)
                    readEvents(track, voice);
                else if (--track.gateTicks == 0 && voice.kind() != VoiceKind::Sample)
                    voice.noteOff();
            } else {
                readEvents(track, voice);
            }
        }
        allFinished = allFinished && track.finished;
    }
    if (allFinished && !loops_)
        playing_ = false;
}

void Synth::render(std::int16_t* out, int frames) {
    mixLeft_.assign(static_cast<std::size_t>(frames), 0.0f);
    mixRight_.assign(static_cast<std::size_t>(frames), 0.0f);
    int done = 0;
    while (done < frames) {
        if (playing_ && frameUntilTick_ <= 0.0) {
            advanceTick();
            frameUntilTick_ += framesPerTick_;
        }
        int chunk = frames - done;
        if (playing_)
            chunk = std::clamp(static_cast<int>(std::ceil(frameUntilTick_)), 1, chunk);
        bool anyAudible = false;
        for (Voice& voice : voices_) {
            voice.render(mixLeft_.data() + done, mixRight_.data() + done, chunk);
            anyAudible = anyAudible || voice.audible();
        }
        frameUntilTick_ -= chunk;
        done += chunk;
        if (!playing_ && !anyAudible && !ended_ && !streams_.empty()) {
            // Its last sound is still in the output stage's delay.
            ended_ = true;
            endFrame_ = framesRendered_ + done + output_.lookAheadFrames();
        }
    }
    framesRendered_ += frames;
    output_.process(mixLeft_.data(), mixRight_.data(), out, frames);
}

} // namespace vornel::m1
