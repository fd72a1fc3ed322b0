#include "sound_program.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vornel::m1 {

namespace {

std::uint32_t ReadU32(const std::vector<std::uint8_t>& data, std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

std::uint16_t ReadU16(const std::vector<std::uint8_t>& data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

void PutU32(std::vector<std::uint8_t>& data, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        data[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void AppendU16(std::vector<std::uint8_t>& data, std::uint32_t value) {
    data.push_back(static_cast<std::uint8_t>(value));
    data.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Checks one event stream; a loop needs at least one tick of sound or rest
// before it, or playing it would never advance.
std::string CheckStream(const std::vector<std::uint8_t>& stream, bool& hasLoop) {
    std::size_t at = 0;
    long long ticks = 0;
    while (at < stream.size()) {
        const std::uint8_t event = stream[at];
        if (event == format::end)
            return {};
        if (event == format::loop) {
            hasLoop = true;
            return ticks > 0 ? std::string() : std::string("loop without duration");
        }
        if (event > format::duty || at + 1 >= stream.size())
            return "bad event 0x" + Hex(event).substr(6);
        if (event <= format::rest) {
            if (stream[at + 1] == 0)
                return "zero length";
            ticks += stream[at + 1];
        } else if (event == format::volume && stream[at + 1] > 15) {
            return "volume above 15";
        } else if (event == format::duty && stream[at + 1] > 3) {
            return "duty above 3";
        }
        at += 2;
    }
    return "stream without end";
}

} // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    return static_cast<std::uint32_t>(crc32_z(crc, data, size));
}

std::optional<SongData> ReadSong(const std::vector<std::uint8_t>& rom, std::uint32_t offset, std::string* problem) {
    const auto fail = [problem](std::string text) {
        if (problem)
            *problem = std::move(text);
        return std::nullopt;
    };
    if (rom.size() < format::programHeaderSize)
        return fail("too short");
    const std::size_t bodyEnd =
        std::min<std::size_t>(rom.size(), std::size_t{format::programHeaderSize} + ReadU32(rom, 8));
    if (offset < format::programHeaderSize || std::size_t{offset} + 4 > bodyEnd)
        return fail("song offset outside the program");
    SongData song;
    const int channelCount = rom[offset];
    song.loops = (rom[offset + 1] & 1) != 0;
    song.tempo = ReadU16(rom, offset + 2);
    if (channelCount == 0 || song.tempo < 20 || song.tempo > 600)
        return fail("bad song header");
    if (std::size_t{offset} + 4 + 2 * std::size_t(channelCount) > bodyEnd)
        return fail("channel table outside the program");
    for (int channel = 0; channel < channelCount; ++channel) {
        const std::size_t start = std::size_t{offset} + ReadU16(rom, offset + 4 + 2 * std::size_t(channel));
        if (start >= bodyEnd)
            return fail("channel stream outside the program");
        // Copy up to the first end or loop marker, skipping two-byte events.
        std::size_t at = start;
        while (at < bodyEnd && rom[at] != format::end && rom[at] != format::loop)
            at += 2;
        song.channels.emplace_back(rom.begin() + static_cast<std::ptrdiff_t>(start),
                                   rom.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1, bodyEnd)));
    }
    return song;
}

std::string CheckProgram(const std::vector<std::uint8_t>& rom, const GameInfo& game, int romIndex, int boardChannels) {
    if (rom.size() < format::programHeaderSize || std::memcmp(rom.data(), "KPSG", 4) != 0)
        return "not a sound program";
    if (rom[4] != 1)
        return "unknown sound program version " + std::to_string(rom[4]);
    const std::uint32_t length = ReadU32(rom, 8);
    if (length > rom.size() - format::programHeaderSize)
        return "sound program longer than its ROM";
    const std::uint32_t expected = ReadU32(rom, 12);
    const std::uint32_t found = Crc32(rom.data() + format::programHeaderSize, length);
    if (found != expected)
        return "sound program checksum error (expected " + Hex(expected) + ", found " + Hex(found) + ")";
    for (const SongInfo& info : game.songs) {
        if (info.rom != romIndex)
            continue;
        std::string problem;
        const auto song = ReadSong(rom, info.offset, &problem);
        const std::string where = "song " + std::to_string(info.number) + ": ";
        if (!song)
            return where + problem;
        if (static_cast<int>(song->channels.size()) > boardChannels)
            return where + "more channels than the board has";
        bool anyLoop = false;
        for (const auto& stream : song->channels) {
            bool hasLoop = false;
            problem = CheckStream(stream, hasLoop);
            if (!problem.empty())
                return where + problem;
            anyLoop = anyLoop || hasLoop;
        }
        if (anyLoop != song->loops || song->loops != info.loops)
            return where + "loop marks do not match";
    }
    return {};
}

std::string ReadSamples(const std::vector<std::uint8_t>& rom, std::vector<Sample>& samples) {
    samples.clear();
    if (rom.size() < 8 || std::memcmp(rom.data(), "KSMP", 4) != 0)
        return "not a sample ROM";
    const std::size_t count = rom[4];
    if (8 + 8 * count > rom.size())
        return "sample table outside the ROM";
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t offset = ReadU32(rom, 8 + 8 * i);
        const std::uint32_t length = ReadU32(rom, 12 + 8 * i);
        if (offset > rom.size() || length > rom.size() - offset)
            return "sample " + std::to_string(i) + " outside the ROM";
        Sample sample;
        sample.pcm.reserve(length);
        double sum = 0.0;
        for (std::uint32_t at = 0; at < length; ++at) {
            sample.pcm.push_back(static_cast<std::int8_t>(rom[offset + at]) / 128.0f);
            sum += sample.pcm.back();
        }
        // An offset in the recorded data would play as DC: take it away.
        const auto mean = static_cast<float>(length > 0 ? sum / length : 0.0);
        for (float& value : sample.pcm)
            value -= mean;
        samples.push_back(std::move(sample));
    }
    return {};
}

std::vector<std::uint8_t> BuildSong(const SongData& song) {
    std::vector<std::uint8_t> data;
    data.push_back(static_cast<std::uint8_t>(song.channels.size()));
    data.push_back(song.loops ? 1 : 0);
    AppendU16(data, static_cast<std::uint32_t>(song.tempo));
    std::uint32_t next = 4 + 2 * static_cast<std::uint32_t>(song.channels.size());
    for (const auto& stream : song.channels) {
        AppendU16(data, next);
        next += static_cast<std::uint32_t>(stream.size());
    }
    for (const auto& stream : song.channels)
        data.insert(data.end(), stream.begin(), stream.end());
    return data;
}

std::vector<std::uint8_t> BuildProgram(const std::vector<std::vector<std::uint8_t>>& songs, std::uint32_t romSize,
                                       std::vector<std::uint32_t>& offsets) {
    std::vector<std::uint8_t> rom(format::programHeaderSize, 0);
    std::memcpy(rom.data(), "KPSG", 4);
    rom[4] = 1;
    rom[5] = static_cast<std::uint8_t>(songs.size());
    offsets.clear();
    for (const auto& song : songs) {
        offsets.push_back(static_cast<std::uint32_t>(rom.size()));
        rom.insert(rom.end(), song.begin(), song.end());
    }
    const auto length = static_cast<std::uint32_t>(rom.size() - format::programHeaderSize);
    PutU32(rom, 8, length);
    PutU32(rom, 12, Crc32(rom.data() + format::programHeaderSize, length));
    if (rom.size() < romSize)
        rom.resize(romSize, 0xFF);
    return rom;
}

std::vector<std::uint8_t> BuildSamples(const std::vector<std::vector<std::int8_t>>& samples, std::uint32_t romSize) {
    std::vector<std::uint8_t> rom(8 + 8 * samples.size(), 0);
    std::memcpy(rom.data(), "KSMP", 4);
    rom[4] = static_cast<std::uint8_t>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        PutU32(rom, 8 + 8 * i, static_cast<std::uint32_t>(rom.size()));
        PutU32(rom, 12 + 8 * i, static_cast<std::uint32_t>(samples[i].size()));
        for (std::int8_t value : samples[i])
            rom.push_back(static_cast<std::uint8_t>(value));
    }
    if (rom.size() < romSize)
        rom.resize(romSize, 0);
    return rom;
}

} // namespace vornel::m1
