#include "packs/vgm/vgm_player.h"

#include "packs/byte_reader.h"
#include "packs/vgm_commands.h"
#include "packs/vgm_header.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vornel::m1::vgm {

namespace {

constexpr std::int64_t vgmRate = 44100;
// Clocks outside this range are no real board's.
constexpr std::uint32_t lowestClock = 100'000;
constexpr std::uint32_t highestClock = 100'000'000;

// Output scales: a full-level FM channel (14 bits), the DAC (its 8 bits
// shifted to the same range) and a PSG channel at full volume, as loud as
// the game music library plays them, which makes the DAC a third louder
// than an FM channel.
constexpr float fmScale = 1.03f;
constexpr float dacScale = 1.34f;
constexpr float psgScale = 2780.0f;
// The output's DC is removed above this frequency, as by the coupling
// capacitors of the consoles (and the library's output buffers).
constexpr double dcCutoffHertz = 16.0;

constexpr std::array<const char*, 8> ym2612Voices{"FM 1", "FM 2", "FM 3", "FM 4", "FM 5", "FM 6", "PCM", "PSG"};
constexpr std::array<const char*, 4> psgVoices{"Square 1", "Square 2", "Square 3", "Noise"};
constexpr std::size_t pcmVoice = 6;
constexpr std::size_t psgVoice = 7;

} // namespace

std::string VgmPlayer::Refusal(std::span<const std::uint8_t> vgm) {
    const packs::VgmHeaderResult read = packs::ReadVgmHeader(vgm);
    if (!read.ok())
        return read.error;
    if (std::string unsupported = packs::UnsupportedChipsMessage(read.header); !unsupported.empty())
        return unsupported;
    if (read.header.chips.empty())
        return "no sound chips";
    for (const packs::VgmChipClock& chip : read.header.chips) {
        if (chip.hertz < lowestClock || chip.hertz > highestClock)
            return "a sound chip clock no board uses";
    }
    return {};
}

std::unique_ptr<VgmPlayer> VgmPlayer::Open(std::vector<std::uint8_t> vgm, int sampleRate) {
    if (sampleRate <= 0 || !Refusal(vgm).empty())
        return nullptr;
    const packs::VgmHeaderResult read = packs::ReadVgmHeader(vgm);
    std::unique_ptr<VgmPlayer> player(new VgmPlayer(std::move(vgm), sampleRate));
    player->dataOffset_ = read.header.dataOffset;
    player->loopOffset_ = read.header.loopOffset >= read.header.dataOffset ? read.header.loopOffset : 0;
    player->ym2612Clock_ = read.header.clock(packs::VgmChip::YM2612);
    player->sn76489Clock_ = read.header.clock(packs::VgmChip::SN76489);
    // The noise's tap pattern and register width, where the header has them
    // (the data never starts before 0x40).
    if (read.header.version >= 0x110) {
        player->noiseFeedback_ = packs::ReadLittle16(player->bytes_, 0x28);
        player->noiseWidth_ = player->bytes_[0x2A];
    }
    const bool withYm2612 = player->ym2612Clock_ != 0;
    player->voiceLevels_.assign(withYm2612 ? ym2612Voices.size() : psgVoices.size(), 100);
    // A chip sample lasts 144 YM2612 clocks, or one output frame without it.
    player->vgmSampleUnits_ = withYm2612 ? player->ym2612Clock_ : sampleRate;
    player->chipSampleUnits_ = withYm2612 ? 144 * vgmRate : vgmRate;
    player->step_ = withYm2612 ? player->ym2612Clock_ / 144.0 / sampleRate : 1.0;
    player->dcPole_ = static_cast<float>(std::exp(-2 * std::numbers::pi * dcCutoffHertz / sampleRate));
    player->updateGains();
    return player;
}

VgmPlayer::VgmPlayer(std::vector<std::uint8_t> vgm, int sampleRate) : bytes_(std::move(vgm)), sampleRate_(sampleRate) {}

std::string VgmPlayer::voiceName(int voice) const {
    if (voice < 0 || voice >= voiceCount())
        return {};
    const auto index = static_cast<std::size_t>(voice);
    return ym2612Clock_ != 0 ? ym2612Voices[index] : psgVoices[index];
}

void VgmPlayer::setVoiceLevel(int voice, int percent) {
    if (voice < 0 || voice >= voiceCount())
        return;
    voiceLevels_[static_cast<std::size_t>(voice)] = std::clamp(percent, 0, 255);
    updateGains();
}

void VgmPlayer::updateGains() {
    const auto level = [this](std::size_t voice) { return static_cast<float>(voiceLevels_[voice]) / 100.0f; };
    if (ym2612Clock_ != 0) {
        for (std::size_t channel = 0; channel < fmGains_.size(); ++channel)
            fmGains_[channel] = fmScale * level(channel);
        pcmGain_ = dacScale * level(pcmVoice);
        psgGains_.fill(psgScale * level(psgVoice));
    } else {
        for (std::size_t channel = 0; channel < psgGains_.size(); ++channel)
            psgGains_[channel] = psgScale * level(channel);
    }
}

bool VgmPlayer::startTrack(int track) {
    if (track != 0)
        return false;
    const double chipRate = ym2612Clock_ != 0 ? ym2612Clock_ / 144.0 : sampleRate_;
    ym2612_.reset();
    sn76489_.reset();
    if (ym2612Clock_ != 0)
        ym2612_.emplace();
    if (sn76489Clock_ != 0)
        sn76489_.emplace(sn76489Clock_, chipRate, noiseFeedback_, noiseWidth_);
    position_ = dataOffset_;
    pcmBank_.clear();
    pcmLoadedUpTo_ = 0;
    pcmPosition_ = 0;
    waitedSinceLoop_ = false;
    ended_ = false;
    untilCommand_ = 0;
    fraction_ = 1.0;
    previousLeft_ = previousRight_ = currentLeft_ = currentRight_ = 0;
    dcInput_ = {};
    dcOutput_ = {};
    return true;
}

bool VgmPlayer::render(float* stereo, int frames) {
    for (int i = 0; i < frames; ++i) {
        while (fraction_ >= 1.0) {
            previousLeft_ = currentLeft_;
            previousRight_ = currentRight_;
            chipSample(currentLeft_, currentRight_);
            fraction_ -= 1.0;
        }
        const auto weight = static_cast<float>(fraction_);
        const std::array<float, 2> in{previousLeft_ + (currentLeft_ - previousLeft_) * weight,
                                      previousRight_ + (currentRight_ - previousRight_) * weight};
        for (std::size_t side = 0; side < 2; ++side) {
            dcOutput_[side] = in[side] - dcInput_[side] + dcPole_ * dcOutput_[side];
            dcInput_[side] = in[side];
            stereo[2 * i + static_cast<int>(side)] = dcOutput_[side];
        }
        fraction_ += step_;
    }
    return true;
}

void VgmPlayer::chipSample(float& left, float& right) {
    if (!ended_) {
        runCommands();
        untilCommand_ -= chipSampleUnits_;
    }
    left = 0;
    right = 0;
    if (ym2612_) {
        Ym2612::Sample sample;
        ym2612_->step(sample);
        for (std::size_t channel = 0; channel < Ym2612::channelCount; ++channel) {
            const bool dac = channel == 5 && ym2612_->dacEnabled();
            const float out = static_cast<float>(sample.out[channel]) * (dac ? pcmGain_ : fmGains_[channel]);
            left += (sample.speakers[channel] & 2) ? out : 0.0f;
            right += (sample.speakers[channel] & 1) ? out : 0.0f;
        }
    }
    if (sn76489_) {
        std::array<float, Sn76489::channelCount> levels;
        sn76489_->step(levels);
        for (std::size_t channel = 0; channel < Sn76489::channelCount; ++channel) {
            const float out = levels[channel] * psgGains_[channel];
            left += sn76489_->onLeft(static_cast<int>(channel)) ? out : 0.0f;
            right += sn76489_->onRight(static_cast<int>(channel)) ? out : 0.0f;
        }
    }
}

void VgmPlayer::runCommands() {
    while (!ended_ && untilCommand_ <= 0) {
        if (!runCommand())
            ended_ = true;
    }
}

bool VgmPlayer::runCommand() {
    const std::span<const std::uint8_t> vgm(bytes_);
    if (position_ >= vgm.size())
        return false;
    const std::uint8_t command = vgm[position_];
    if (command == 0x66) {
        // A loop that has not waited since the last pass would spin forever.
        if (loopOffset_ == 0 || !waitedSinceLoop_)
            return false;
        position_ = loopOffset_;
        waitedSinceLoop_ = false;
        return true;
    }
    const std::uint64_t length = packs::VgmCommandLength(vgm, position_);
    if (length > vgm.size() - position_)
        return false; // cut off by the end of the file
    const std::uint64_t at = position_;
    position_ += length;
    std::int64_t wait = 0;
    switch (command) {
    case 0x4F:
        if (sn76489_)
            sn76489_->writeStereo(vgm[at + 1]);
        break;
    case 0x50:
        if (sn76489_)
            sn76489_->write(vgm[at + 1]);
        break;
    case 0x52:
    case 0x53:
        if (ym2612_)
            ym2612_->write(command - 0x52, vgm[at + 1], vgm[at + 2]);
        break;
    case 0x61:
        wait = packs::ReadLittle16(vgm, at + 1);
        break;
    case 0x62:
        wait = 735;
        break;
    case 0x63:
        wait = 882;
        break;
    case 0x67: {
        // 0x67 0x66 type size32 data; a loop may pass a block again.
        const std::uint8_t type = vgm[at + 2];
        if (type == 0x00 && at >= pcmLoadedUpTo_) {
            pcmBank_.insert(pcmBank_.end(), vgm.begin() + static_cast<std::ptrdiff_t>(at + 7),
                            vgm.begin() + static_cast<std::ptrdiff_t>(at + length));
            pcmLoadedUpTo_ = at + length;
        }
        break;
    }
    case 0xE0:
        pcmPosition_ = packs::ReadLittle32(vgm, at + 1);
        break;
    default:
        if ((command & 0xF0) == 0x70) {
            wait = (command & 0x0F) + 1;
        } else if ((command & 0xF0) == 0x80) {
            if (ym2612_ && pcmPosition_ < pcmBank_.size())
                ym2612_->write(0, 0x2A, pcmBank_[pcmPosition_]);
            ++pcmPosition_;
            wait = command & 0x0F;
        }
        break; // any other command is skipped
    }
    if (wait > 0) {
        untilCommand_ += wait * vgmSampleUnits_;
        waitedSinceLoop_ = true;
    }
    return true;
}

} // namespace vornel::m1::vgm
