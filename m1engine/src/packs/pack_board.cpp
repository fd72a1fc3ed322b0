#include "packs/pack_board.h"

#include "packs/vgm_commands.h"
#include "packs/vgz.h"

#include <gme/gme.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vornel::m1 {

namespace {

// A level the file's emulator cannot give: the voice needs a solo.
bool NeedsSolo(int volume) {
    return volume != 0 && volume != 100;
}

// Like the library: a song that ends is over after six seconds in which no
// sample rose above this level.
constexpr int kSilenceLevel = 16;
constexpr int kSilenceSeconds = 6;

// Why the library would crash playing the opened file, or empty. It plays
// a VGM file without a YM2612 when the header gives that chip no clock (its
// voices are then the PSG's alone).
std::string LibraryHazard(Music_Emu* emulator, const std::vector<std::uint8_t>& bytes) {
    const gme_type_t type = gme_type(emulator);
    if (type != gme_vgm_type && type != gme_vgz_type)
        return {};
    const bool withYm2612 = gme_voice_count(emulator) > 0 && std::string_view(gme_voice_name(emulator, 0)) == "FM 1";
    if (!packs::IsGzip(bytes))
        return packs::VgmCommandHazard(bytes, withYm2612);
    const packs::UnpackResult unpacked = packs::UnpackGzip(bytes);
    return unpacked.ok() ? packs::VgmCommandHazard(unpacked.bytes, withYm2612) : "it cannot be unpacked";
}

} // namespace

void PackBoard::EmulatorDeleter::operator()(Music_Emu* emulator) const {
    gme_delete(emulator);
}

PackBoard::PackBoard(int sampleRate) : sampleRate_(sampleRate) {
    output_.setSampleRate(sampleRate);
}

PackBoard::~PackBoard() = default;

std::unique_ptr<PackBoard> PackBoard::Open(const GameInfo& game, std::vector<std::vector<std::uint8_t>> files,
                                           int sampleRate, std::vector<std::string>& errors) {
    std::unique_ptr<PackBoard> board(new PackBoard(sampleRate));
    board->files_.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        File& file = board->files_[i];
        file.bytes = std::move(files[i]);
        if (game.roms[i].role != RomRole::Music)
            continue;
        Music_Emu* emulator = nullptr;
        // The library may keep pointing into the bytes, which the board keeps.
        const gme_err_t failure =
            gme_open_data(file.bytes.data(), static_cast<long>(file.bytes.size()), &emulator, sampleRate);
        file.emulator.reset(emulator);
        if (failure || !emulator) {
            errors.push_back(game.roms[i].name + ": not a playable music file (" + (failure ? failure : "") + ")");
            continue;
        }
        if (const std::string hazard = LibraryHazard(emulator, file.bytes); !hazard.empty()) {
            file.emulator.reset();
            errors.push_back(game.roms[i].name + ": not a playable music file (" + hazard + ")");
            continue;
        }
        // A looping track plays on until the player fades it, so the library
        // must not end it at a length of its own.
        gme_set_autoload_playback_limit(emulator, 0);
        gme_ignore_silence(emulator, 1);
        const std::string system = gme_type_system(gme_type(emulator));
        auto chip = std::find_if(board->chips_.begin(), board->chips_.end(),
                                 [&](const ChipInfo& known) { return known.name == system; });
        if (chip == board->chips_.end())
            chip = board->chips_.insert(chip, ChipInfo{system, {}});
        file.chip = static_cast<int>(chip - board->chips_.begin());
        for (int voice = static_cast<int>(chip->channels.size()); voice < gme_voice_count(emulator); ++voice)
            chip->channels.push_back({gme_voice_name(emulator, voice), VoiceKind::Pulse, 100, 0});
    }
    for (const SongInfo& song : game.songs) {
        const File& file = board->files_[static_cast<std::size_t>(song.rom)];
        if (!file.emulator)
            continue; // reported above
        const int track = static_cast<int>(song.offset);
        if (track >= gme_track_count(file.emulator.get())) {
            errors.push_back(game.roms[static_cast<std::size_t>(song.rom)].name + ": no track " +
                             std::to_string(track) + " for song " + std::to_string(song.number));
            continue;
        }
        board->songs_.push_back({song.rom, track, song.loops});
    }
    if (!errors.empty())
        return nullptr;
    for (std::size_t chip = 0; chip < board->chips_.size(); ++chip) {
        for (std::size_t voice = 0; voice < board->chips_[chip].channels.size(); ++voice)
            board->channels_.push_back({static_cast<int>(chip), static_cast<int>(voice), 100});
    }
    return board;
}

bool PackBoard::start(int song, bool keepGain) {
    if (song < 0 || song >= static_cast<int>(songs_.size()))
        return false;
    const Song& wanted = songs_[static_cast<std::size_t>(song)];
    solos_.clear();
    if (gme_start_track(files_[static_cast<std::size_t>(wanted.file)].emulator.get(), wanted.track))
        return false;
    current_ = wanted.file;
    track_ = wanted.track;
    loops_ = wanted.loops;
    ended_ = false;
    framesRendered_ = 0;
    endFrame_ = 0;
    silentFrames_ = 0;
    for (const Channel& channel : channels_) {
        applyMute(channel); // a solo of the last song may have muted it
        startSolo(channel, false);
    }
    if (!keepGain)
        output_.resetNormalizeGain();
    output_.settle();
    return true;
}

void PackBoard::stop() {
    solos_.clear();
    current_ = -1;
    ended_ = false;
}

void PackBoard::render(std::int16_t* out, int frames) {
    const auto count = static_cast<std::size_t>(frames);
    left_.assign(count, 0.0f);
    right_.assign(count, 0.0f);
    Music_Emu* emulator = current_ >= 0 ? files_[static_cast<std::size_t>(current_)].emulator.get() : nullptr;
    if (emulator && !ended_) {
        // A solo that has caught up takes its voice over from here.
        for (Solo& solo : solos_) {
            if (!solo.mutedInFile && solo.voice->ready()) {
                gme_mute_voice(emulator, solo.voice->voice(), 1);
                solo.mutedInFile = true;
            }
        }
        pcm_.resize(count * 2);
        const bool failed = gme_play(emulator, frames * 2, pcm_.data()) != nullptr;
        if (failed)
            std::fill(pcm_.begin(), pcm_.end(), short(0));
        mixed_.assign(pcm_.begin(), pcm_.end());
        mixSolos(frames);
        // At full stereo mix both sides hear the average of the two.
        const float cross = static_cast<float>(std::clamp(stereoMix_, 0, 100)) / 200.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const float left = mixed_[2 * i] / 32768.0f;
            const float right = mixed_[2 * i + 1] / 32768.0f;
            left_[i] = left * (1.0f - cross) + right * cross;
            right_[i] = right * (1.0f - cross) + left * cross;
        }
        // A looping song plays on even where the library would end it; a
        // file the library fails to play on ends its song.
        if (failed) {
            ended_ = true;
            endFrame_ = framesRendered_ + frames + output_.lookAheadFrames();
        } else if (!loops_) {
            detectEnd(frames);
        }
    }
    framesRendered_ += frames;
    output_.process(left_.data(), right_.data(), out, frames);
}

void PackBoard::mixSolos(int frames) {
    for (Solo& solo : solos_) {
        if (!solo.mutedInFile || !solo.voice->render(framesRendered_, frames, soloPcm_))
            continue;
        const float level = static_cast<float>(channels_[static_cast<std::size_t>(solo.channel)].volume) / 100.0f;
        for (std::size_t i = 0; i < mixed_.size(); ++i)
            mixed_[i] += level * static_cast<float>(soloPcm_[i]);
    }
}

void PackBoard::detectEnd(int frames) {
    const bool silent =
        std::all_of(mixed_.begin(), mixed_.end(), [](float sample) { return std::abs(sample) <= kSilenceLevel; });
    silentFrames_ = silent ? silentFrames_ + frames : 0;
    const bool fileEnded = gme_track_ended(files_[static_cast<std::size_t>(current_)].emulator.get());
    if (!fileEnded && silentFrames_ < std::int64_t{kSilenceSeconds} * sampleRate_)
        return;
    ended_ = true;
    // Its last sound is still in the output stage's delay; after a long
    // silence that sound was long before this block.
    endFrame_ = framesRendered_ + frames - (fileEnded ? 0 : silentFrames_) + output_.lookAheadFrames();
}

void PackBoard::applyMute(const Channel& channel) {
    // The playing file leaves a voice to its solo once that has caught up.
    const VoiceSolo* solo = soloOf(channel);
    const bool soloPlaysIt = solo && solo->ready();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        File& file = files_[i];
        if (!file.emulator || file.chip != channel.chip || channel.voice >= gme_voice_count(file.emulator.get()))
            continue;
        const bool muted = channel.volume == 0 || (soloPlaysIt && static_cast<int>(i) == current_);
        gme_mute_voice(file.emulator.get(), channel.voice, muted ? 1 : 0);
    }
}

VoiceSolo* PackBoard::soloOf(const Channel& channel) {
    const int index = static_cast<int>(&channel - channels_.data());
    for (Solo& solo : solos_) {
        if (solo.channel == index)
            return solo.voice.get();
    }
    return nullptr;
}

void PackBoard::startSolo(const Channel& channel, bool catchUp) {
    if (current_ < 0 || !NeedsSolo(channel.volume))
        return;
    const File& file = files_[static_cast<std::size_t>(current_)];
    if (file.chip != channel.chip || channel.voice >= gme_voice_count(file.emulator.get()))
        return;
    Solo solo;
    solo.voice =
        std::make_unique<VoiceSolo>(file.bytes, sampleRate_, track_, channel.voice, catchUp ? framesRendered_ : 0);
    solo.channel = static_cast<int>(&channel - channels_.data());
    solos_.push_back(std::move(solo));
}

void PackBoard::setChannelVolume(int index, int volume) {
    if (index < 0 || index >= static_cast<int>(channels_.size()))
        return;
    Channel& channel = channels_[static_cast<std::size_t>(index)];
    channel.volume = std::clamp(volume, 0, 255);
    // A voice already played by a solo only changes its level; one that no
    // longer needs a solo goes back to the file's emulator.
    if (!NeedsSolo(channel.volume)) {
        solos_.erase(
            std::remove_if(solos_.begin(), solos_.end(), [index](const Solo& solo) { return solo.channel == index; }),
            solos_.end());
    } else if (!soloOf(channel)) {
        startSolo(channel, true);
    }
    applyMute(channel);
}

int PackBoard::channelVolume(int index) const {
    if (index < 0 || index >= static_cast<int>(channels_.size()))
        return 0;
    return channels_[static_cast<std::size_t>(index)].volume;
}

} // namespace vornel::m1
