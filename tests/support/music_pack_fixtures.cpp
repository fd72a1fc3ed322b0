#include "support/music_pack_fixtures.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace vornel::testing {

namespace {

void Put16(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    Put16(bytes, offset, value & 0xFFFF);
    Put16(bytes, offset + 2, value >> 16);
}

void Append32(Bytes& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    Put32(bytes, bytes.size() - 4, value);
}

void AppendText(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// Register writes of a YM2612 FM note on `channel` (0-5; 3-5 are on the
// second port): algorithm 7 (all four operators heard), full level, fast
// attack, sustained, block 4 with the given low frequency bits (0x69: F-number
// 0x269, about 251 Hz).
void AppendFmChannelNote(Bytes& data, int channel, std::uint8_t frequencyLow) {
    const std::uint8_t port = channel < 3 ? 0x52 : 0x53;
    const auto offset = static_cast<std::uint8_t>(channel % 3);
    const auto write = [&data, port](std::uint8_t address, std::uint8_t value) {
        data.insert(data.end(), {port, address, value});
    };
    for (const std::uint8_t slot : {0x00, 0x04, 0x08, 0x0C}) {
        write(0x30 + slot + offset, 0x01); // multiple 1
        write(0x40 + slot + offset, 0x08); // total level: nearly full
        write(0x50 + slot + offset, 0x1F); // attack rate: fastest
        write(0x60 + slot + offset, 0x00);
        write(0x70 + slot + offset, 0x00);
        write(0x80 + slot + offset, 0x0F); // sustain at full level, release fast
        write(0x90 + slot + offset, 0x00);
    }
    write(0xB0 + offset, 0x07); // algorithm 7, no feedback
    write(0xB4 + offset, 0xC0); // both speakers
    write(0xA4 + offset, 0x22); // block 4, frequency high bits
    write(0xA0 + offset, frequencyLow);
    // Key on, all operators; the key register (first port) numbers the
    // second port's channels from 4.
    data.insert(data.end(), {0x52, 0x28, static_cast<std::uint8_t>(0xF0 | (channel < 3 ? channel : channel + 1))});
}

// The FM note on channel 1, or a chord on all six channels.
void AppendFmNote(Bytes& data, bool allChannels) {
    data.insert(data.end(), {0x52, 0x22, 0x00}); // LFO off
    data.insert(data.end(), {0x52, 0x27, 0x00}); // channel 3 normal mode
    data.insert(data.end(), {0x52, 0x2B, 0x00}); // DAC off
    for (int channel = 0; channel < (allChannels ? 6 : 1); ++channel)
        AppendFmChannelNote(data, channel, static_cast<std::uint8_t>(0x69 + 0x18 * channel));
}

// SN76489 channel 0 at about 440 Hz, full volume, the other channels off;
// or all three tone channels (a chord) and white noise at full volume.
void AppendPsgTone(Bytes& data, bool allVoices) {
    const std::initializer_list<std::uint8_t> one{0x8E, 0x0F, 0x90, 0xBF, 0xDF, 0xFF};
    const std::initializer_list<std::uint8_t> all{0x8E, 0x0F, 0x90, 0xAA, 0x0B, 0xB0, 0xC6, 0x09, 0xD0, 0xE4, 0xF0};
    for (const std::uint8_t value : allVoices ? all : one)
        data.insert(data.end(), {0x50, value});
}

// The 6502 program of the NSF fixtures, loaded at `load`: init is RTS,
// play (at load + 1) sets pulse 1 to a constant-volume 440 Hz square.
Bytes NesProgram() {
    const auto store = [](Bytes& code, std::uint8_t value, std::uint16_t address) {
        code.insert(code.end(),
                    {0xA9, value, 0x8D, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8)});
    };
    Bytes code{0x60};          // init: RTS
    store(code, 0x01, 0x4015); // enable pulse 1
    store(code, 0xBF, 0x4000); // duty 50 %, length counter halted, volume 15
    store(code, 0x00, 0x4001); // no sweep
    store(code, 0xFD, 0x4002); // period 253: about 440 Hz
    store(code, 0x08, 0x4003); // period high bits 0, length counter loaded
    code.push_back(0x60);      // play: RTS
    return code;
}

Bytes NsfeChunk(const char* id, const Bytes& data) {
    Bytes chunk;
    Append32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), id, id + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

} // namespace

VgmTagTexts SampleVgmTag() {
    VgmTagTexts tag;
    tag.trackTitle = "Green Hill";
    tag.trackTitleJapanese = "グリーンヒル";
    tag.game = "Fixture Game";
    tag.gameJapanese = "テスト𝄞ゲーム";
    tag.system = "Sega Mega Drive";
    tag.systemJapanese = "メガドライブ";
    tag.author = "Test Composer";
    tag.authorJapanese = "作曲者";
    tag.releaseDate = "1990/05/12";
    tag.ripper = "Ripper";
    tag.notes = "Made by the test fixtures";
    return tag;
}

Bytes Utf16LittleEndian(const std::string& utf8) {
    Bytes bytes;
    const auto unit = [&bytes](std::uint32_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            codePoint = codePoint << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (codePoint >= 0x10000) {
            unit(0xD800 + ((codePoint - 0x10000) >> 10));
            unit(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            unit(codePoint);
        }
    }
    unit(0);
    return bytes;
}

Bytes MakeVgm(const VgmOptions& options) {
    Bytes file(vgmFixtureDataOffset, 0);
    std::copy_n("Vgm ", 4, file.begin());
    Put32(file, 0x08, options.version);
    Put32(file, 0x0C, options.sn76489Clock);
    Put32(file, 0x10, options.ym2413Clock);
    Put32(file, 0x2C, options.ym2612Clock);
    Put32(file, 0x30, options.ym2151Clock);
    Put32(file, 0x34, vgmFixtureDataOffset - 0x34);
    Put32(file, 0x98, options.okim6295Clock);
    for (const auto& [offset, value] : options.otherHeaderFields)
        Put32(file, offset, value);

    if (options.fmNote)
        AppendFmNote(file, options.allVoices);
    if (options.psgTone)
        AppendPsgTone(file, options.allVoices);
    const std::size_t loopStart = file.size();
    auto samples = static_cast<std::uint32_t>(std::lround(options.seconds * 44100));
    const std::uint32_t totalSamples = samples;
    while (samples > 0) {
        const std::uint32_t wait = std::min<std::uint32_t>(samples, 0xFFFF);
        file.insert(file.end(), {0x61, static_cast<std::uint8_t>(wait), static_cast<std::uint8_t>(wait >> 8)});
        samples -= wait;
    }
    file.push_back(0x66);
    Put32(file, 0x18, totalSamples);
    if (options.loop) {
        Put32(file, 0x1C, static_cast<std::uint32_t>(loopStart - 0x1C));
        Put32(file, 0x20, totalSamples);
    }

    if (options.tag) {
        const VgmTagTexts& t = *options.tag;
        Bytes texts;
        for (const std::string* text :
             {&t.trackTitle, &t.trackTitleJapanese, &t.game, &t.gameJapanese, &t.system, &t.systemJapanese, &t.author,
              &t.authorJapanese, &t.releaseDate, &t.ripper, &t.notes}) {
            const Bytes encoded = Utf16LittleEndian(*text);
            texts.insert(texts.end(), encoded.begin(), encoded.end());
        }
        Put32(file, 0x14, static_cast<std::uint32_t>(file.size() - 0x14));
        file.insert(file.end(), {'G', 'd', '3', ' '});
        Append32(file, 0x100);
        Append32(file, static_cast<std::uint32_t>(texts.size()));
        file.insert(file.end(), texts.begin(), texts.end());
    }
    Put32(file, 0x04, static_cast<std::uint32_t>(file.size() - 0x04));
    return file;
}

Bytes MakeNsf(const NsfOptions& options) {
    Bytes file(128, 0);
    std::copy_n("NESM\x1A", 5, file.begin());
    file[0x05] = 1;
    file[0x06] = static_cast<std::uint8_t>(options.songCount);
    file[0x07] = static_cast<std::uint8_t>(options.firstSong);
    Put16(file, 0x08, options.loadAddress);
    Put16(file, 0x0A, options.loadAddress);
    Put16(file, 0x0C, options.loadAddress + 1u);
    const auto text = [&file](std::size_t offset, const std::string& value) {
        std::copy_n(value.begin(), std::min<std::size_t>(value.size(), 31), file.begin() + static_cast<long>(offset));
    };
    text(0x0E, options.title);
    text(0x2E, options.artist);
    text(0x4E, options.copyright);
    Put16(file, 0x6E, 16639);
    Put16(file, 0x78, 19997);
    file[0x7A] = options.pal ? 1 : 0;
    file[0x7B] = options.expansionChips;
    const Bytes program = NesProgram();
    file.insert(file.end(), program.begin(), program.end());
    return file;
}

Bytes MakeNsfe(const NsfeOptions& options) {
    Bytes file{'N', 'S', 'F', 'E'};
    const auto add = [&file](const char* id, const Bytes& data) {
        const Bytes chunk = NsfeChunk(id, data);
        file.insert(file.end(), chunk.begin(), chunk.end());
    };
    Bytes info(10, 0);
    Put16(info, 0, 0x8000);
    Put16(info, 2, 0x8000);
    Put16(info, 4, 0x8001);
    info[8] = static_cast<std::uint8_t>(options.songCount);
    info[9] = static_cast<std::uint8_t>(options.firstSong - 1);
    add("INFO", info);
    add("DATA", NesProgram());
    Bytes authors;
    for (const std::string* text : {&options.game, &options.artist, &options.copyright, &options.ripper})
        AppendText(authors, *text);
    add("auth", authors);
    const auto addList = [&add](const char* id, const std::vector<std::int32_t>& values) {
        Bytes data;
        for (const std::int32_t value : values)
            Append32(data, static_cast<std::uint32_t>(value));
        if (!data.empty())
            add(id, data);
    };
    Bytes titles;
    for (const std::string& title : options.trackTitles)
        AppendText(titles, title);
    if (!titles.empty())
        add("tlbl", titles);
    addList("time", options.trackMilliseconds);
    addList("fade", options.fadeMilliseconds);
    if (!options.playlist.empty())
        add("plst", options.playlist);
    if (options.endChunk)
        add("NEND", {});
    return file;
}

Bytes GzipBytes(const Bytes& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    Bytes packed(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return packed;
}

} // namespace vornel::testing
