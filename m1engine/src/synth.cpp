#include "synth.h"

#include <algorithm>
#include <cmath>

namespace vornel::m1 {

namespace {

constexpr float fullScale = 32767.0f;
// The gain never raises the output above this, so normalised sound keeps a
// little headroom.
constexpr float normalizeTarget = 0.97f * fullScale;
constexpr float normalizeMaximum = 4.0f;
// Per-block rise of the gain: about a factor 2.5 per second at 48 kHz.
constexpr float normalizeRise = 1.02f;
// Steps of event reading per tick before a channel counts as stuck.
constexpr int maximumEventsPerTick = 256;

double NoteFrequency(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

} // namespace

void Synth::setBoard(const BoardInfo& board, std::vector<Sample> samples) {
    voices_.clear();
    for (const ChipInfo& chip : board.chips) {
        for (const ChannelInfo& channel : chip.channels) {
            Voice voice;
            voice.kind = channel.kind;
            voice.pan = channel.pan;
            voice.channelVolume = channel.defaultVolume;
            voices_.push_back(voice);
        }
    }
    samples_ = std::move(samples);
    voiceAmplitude_ = 1.2f * fullScale / static_cast<float>(std::max<std::size_t>(5, voices_.size()));
    stop();
}

void Synth::start(const SongData& song, bool keepGain) {
    streams_ = song.channels;
    framesPerTick_ = sampleRate_ * 60.0 / (std::max(1, song.tempo) * format::ticksPerBeat);
    frameUntilTick_ = 0.0;
    loops_ = song.loops;
    ended_ = false;
    playing_ = true;
    if (!keepGain)
        normalizeGain_ = 1.0f;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& voice = voices_[i];
        voice.stream = i < streams_.size() ? &streams_[i] : nullptr;
        voice.position = 0;
        voice.ticksLeft = 0;
        voice.gateTicks = 0;
        voice.finished = voice.stream == nullptr;
        voice.volume = 15;
        voice.duty = 2;
        voice.sounding = false;
        voice.phase = 0;
        voice.lfsr = 1;
    }
}

void Synth::stop() {
    playing_ = false;
    ended_ = false;
    streams_.clear();
    for (Voice& voice : voices_) {
        voice.stream = nullptr;
        voice.finished = true;
        voice.sounding = false;
    }
}

void Synth::setChannelVolume(int index, int volume) {
    if (index >= 0 && index < channelCount())
        voices_[static_cast<std::size_t>(index)].channelVolume = std::clamp(volume, 0, 255);
}

int Synth::channelVolume(int index) const {
    if (index < 0 || index >= channelCount())
        return 0;
    return voices_[static_cast<std::size_t>(index)].channelVolume;
}

void Synth::startNote(Voice& voice, int note) {
    voice.note = note;
    voice.sounding = true;
    const double rate = static_cast<double>(sampleRate_);
    switch (voice.kind) {
    case VoiceKind::Pulse:
    case VoiceKind::Triangle:
        voice.step = static_cast<std::uint32_t>(std::min(0.45, NoteFrequency(note) / rate) * 4294967296.0);
        break;
    case VoiceKind::Noise:
        // The note picks the shift clock of the noise register.
        voice.step = static_cast<std::uint32_t>(std::min(0.99, NoteFrequency(note) * 8.0 / rate) * 4294967296.0);
        break;
    case VoiceKind::Sample:
        voice.sample =
            static_cast<std::size_t>(note) < samples_.size() ? &samples_[static_cast<std::size_t>(note)] : nullptr;
        voice.samplePosition = 0;
        voice.step = static_cast<std::uint32_t>(format::sampleRate * 65536.0 / rate);
        break;
    }
}

void Synth::readEvents(Voice& voice) {
    const std::vector<std::uint8_t>& stream = *voice.stream;
    for (int steps = 0; steps < maximumEventsPerTick; ++steps) {
        if (voice.position >= stream.size() || stream[voice.position] == format::end) {
            voice.finished = true;
            voice.sounding = false;
            return;
        }
        const std::uint8_t event = stream[voice.position];
        if (event == format::loop) {
            voice.position = 0;
            continue;
        }
        if (voice.position + 1 >= stream.size() || event > format::duty) {
            voice.finished = true;
            voice.sounding = false;
            return;
        }
        const int value = stream[voice.position + 1];
        voice.position += 2;
        if (event == format::volume) {
            voice.volume = std::min(value, 15);
        } else if (event == format::duty) {
            voice.duty = value & 3;
        } else if (value > 0) {
            voice.ticksLeft = value;
            // Notes are released a little early so repeated notes stay apart.
            voice.gateTicks = event == format::rest ? 0 : std::max(1, value * 7 / 8);
            if (event == format::rest)
                voice.sounding = false;
            else
                startNote(voice, event);
            return;
        }
    }
    voice.finished = true;
    voice.sounding = false;
}

void Synth::advanceTick() {
    bool allFinished = true;
    for (Voice& voice : voices_) {
        if (!voice.finished) {
            if (voice.ticksLeft > 0) {
                --voice.ticksLeft;
                if (voice.ticksLeft <= 0)
                    readEvents(voice);
                else if (--voice.gateTicks == 0 && voice.kind != VoiceKind::Sample)
                    voice.sounding = false;
            } else {
                readEvents(voice);
            }
        }
        allFinished = allFinished && voice.finished;
    }
    if (allFinished && !loops_ && !ended_)
        ended_ = true;
}

void Synth::renderVoice(Voice& voice, float* left, float* right, int frames) {
    if (!voice.sounding || voice.channelVolume == 0)
        return;
    const float amplitude =
        voiceAmplitude_ * static_cast<float>(voice.volume) / 15.0f * static_cast<float>(voice.channelVolume) / 100.0f;
    const float pan = static_cast<float>(voice.pan) * static_cast<float>(100 - stereoMix_) / 100.0f;
    const float gainLeft = amplitude * std::min(1.0f, (100.0f - pan) / 100.0f);
    const float gainRight = amplitude * std::min(1.0f, (100.0f + pan) / 100.0f);
    std::uint32_t phase = voice.phase;
    const std::uint32_t step = voice.step;
    switch (voice.kind) {
    case VoiceKind::Pulse: {
        static constexpr std::uint32_t duties[4] = {0x20000000u, 0x40000000u, 0x80000000u, 0xC0000000u};
        const std::uint32_t threshold = duties[voice.duty & 3];
        for (int i = 0; i < frames; ++i) {
            const float value = phase < threshold ? 1.0f : -1.0f;
            phase += step;
            left[i] += value * gainLeft;
            right[i] += value * gainRight;
        }
        break;
    }
    case VoiceKind::Triangle:
        for (int i = 0; i < frames; ++i) {
            const int level = static_cast<int>(phase >> 27);
            const int stepLevel = level < 16 ? level : 31 - level;
            const float value = static_cast<float>(stepLevel) / 7.5f - 1.0f;
            phase += step;
            left[i] += value * gainLeft;
            right[i] += value * gainRight;
        }
        break;
    case VoiceKind::Noise: {
        std::uint32_t lfsr = voice.lfsr;
        const int tap = voice.duty & 1 ? 6 : 1;
        for (int i = 0; i < frames; ++i) {
            const std::uint32_t before = phase;
            phase += step;
            if (phase < before) {
                const std::uint32_t bit = (lfsr ^ (lfsr >> tap)) & 1u;
                lfsr = (lfsr >> 1) | (bit << 14);
            }
            const float value = (lfsr & 1u) ? 1.0f : -1.0f;
            left[i] += value * gainLeft;
            right[i] += value * gainRight;
        }
        voice.lfsr = lfsr;
        break;
    }
    case VoiceKind::Sample: {
        if (!voice.sample)
            break;
        const std::vector<float>& pcm = voice.sample->pcm;
        std::uint32_t position = voice.samplePosition;
        for (int i = 0; i < frames; ++i) {
            const std::size_t index = position >> 16;
            if (index >= pcm.size()) {
                voice.sounding = false;
                break;
            }
            left[i] += pcm[index] * gainLeft;
            right[i] += pcm[index] * gainRight;
            position += step;
        }
        voice.samplePosition = position;
        break;
    }
    }
    voice.phase = phase;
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
        for (Voice& voice : voices_)
            renderVoice(voice, mixLeft_.data() + done, mixRight_.data() + done, chunk);
        frameUntilTick_ -= chunk;
        done += chunk;
    }

    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max({peak, std::fabs(mixLeft_[static_cast<std::size_t>(i)]),
                         std::fabs(mixRight_[static_cast<std::size_t>(i)])});
    if (!normalize_) {
        normalizeGain_ = 1.0f;
    } else if (peak > fullScale / 1000.0f) {
        // Fall at once when the block would clip, rise slowly otherwise.
        const float ceiling = std::min(normalizeMaximum, normalizeTarget / peak);
        normalizeGain_ = std::min(ceiling, std::max(1.0f, normalizeGain_ * normalizeRise));
        normalizeGain_ = std::min(normalizeGain_, ceiling);
    }
    const float gain = normalizeGain_ * static_cast<float>(master_) / 100.0f * static_cast<float>(fade_) / 100.0f;
    for (int i = 0; i < frames; ++i) {
        const auto index = static_cast<std::size_t>(i);
        out[2 * index] = static_cast<std::int16_t>(std::clamp(mixLeft_[index] * gain, -32768.0f, 32767.0f));
        out[2 * index + 1] = static_cast<std::int16_t>(std::clamp(mixRight_[index] * gain, -32768.0f, 32767.0f));
    }
}

} // namespace vornel::m1
