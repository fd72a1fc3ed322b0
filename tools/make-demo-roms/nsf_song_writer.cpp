#include "nsf_song_writer.h"

#include "song_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vornel::demo {

namespace {

constexpr std::uint16_t loadAddress = 0x8000;
constexpr double cpuClock = 1789773.0; // NTSC
constexpr int framesPerSecond = 60;
constexpr int playerChannels = 3; // pulse 1, pulse 2, triangle

// The player, loaded at $8000, with the song table right after it.
// Zero page: $00+2k the read pointer of channel k, $10+2k its frame
// counter, $30+2k where it goes on at the end of its records.
//   init: Y = song * 12; for each channel copy (start, loop) from the table
//         and set the counter to 1; enable the channels.
//   play: for each channel, count the frame down; at zero read a record
//         (frames, register 0, 2, 3); a record of 0 frames jumps to the
//         channel's loop place and reads on.
struct Player {
    std::vector<std::uint8_t> code;
    std::uint16_t play = 0;
};

Player PlayerCode(std::uint16_t table) {
    const auto lo = static_cast<std::uint8_t>(table & 0xFF);
    const auto hi = static_cast<std::uint8_t>(table >> 8);
    const std::vector<std::uint8_t> init = {
        0x0A,             // ASL A          2 * song
        0x0A,             // ASL A          4 * song
        0x85, 0x20,       // STA $20
        0x0A,             // ASL A          8 * song
        0x18,             // CLC
        0x65, 0x20,       // ADC $20        12 * song
        0xA8,             // TAY
        0xA2, 0x00,       // LDX #0
        0xB9, lo,   hi,   // copy: LDA table,Y
        0x95, 0x00,       // STA $00,X
        0xC8,             // INY
        0xB9, lo,   hi,   // LDA table,Y
        0x95, 0x01,       // STA $01,X
        0xC8,             // INY
        0xB9, lo,   hi,   // LDA table,Y
        0x95, 0x30,       // STA $30,X
        0xC8,             // INY
        0xB9, lo,   hi,   // LDA table,Y
        0x95, 0x31,       // STA $31,X
        0xC8,             // INY
        0xA9, 0x01,       // LDA #1
        0x95, 0x10,       // STA $10,X
        0xE8,             // INX
        0xE8,             // INX
        0xE0, 0x06,       // CPX #6
        0xD0, 0xDE,       // BNE copy
        0xA9, 0x07,       // LDA #7
        0x8D, 0x15, 0x40, // STA $4015      pulses and triangle on
        0xA9, 0x08,       // LDA #8
        0x8D, 0x01, 0x40, // STA $4001      no sweep
        0x8D, 0x05, 0x40, // STA $4005
        0x60,             // RTS
    };
    const auto play = static_cast<std::uint16_t>(loadAddress + init.size());
    const auto read = static_cast<std::uint16_t>(play + 6);
    const auto advance = static_cast<std::uint16_t>(play + 60);
    const auto low = [](std::uint16_t address) { return static_cast<std::uint8_t>(address & 0xFF); };
    const auto high = [](std::uint16_t address) { return static_cast<std::uint8_t>(address >> 8); };
    const std::vector<std::uint8_t> playCode = {
        0xA2, 0x00,                        //  0 LDX #0
        0xD6, 0x10,                        //  2 channel: DEC $10,X
        0xD0, 0x24,                        //  4 BNE next
        0xA1, 0x00,                        //  6 read: LDA ($00,X)
        0xF0, 0x27,                        //  8 BEQ jump
        0x95, 0x10,                        // 10 STA $10,X
        0x20, low(advance), high(advance), // 12 JSR advance
        0x8A,                              // 15 TXA
        0x0A,                              // 16 ASL A
        0xA8,                              // 17 TAY          4 * channel: its registers
        0xA1, 0x00,                        // 18 LDA ($00,X)
        0x99, 0x00,         0x40,          // 20 STA $4000,Y
        0x20, low(advance), high(advance), // 23 JSR advance
        0xA1, 0x00,                        // 26 LDA ($00,X)
        0x99, 0x02,         0x40,          // 28 STA $4002,Y
        0x20, low(advance), high(advance), // 31 JSR advance
        0xA1, 0x00,                        // 34 LDA ($00,X)
        0x99, 0x03,         0x40,          // 36 STA $4003,Y
        0x20, low(advance), high(advance), // 39 JSR advance
        0xE8,                              // 42 next: INX
        0xE8,                              // 43 INX
        0xE0, 0x06,                        // 44 CPX #6
        0xD0, 0xD2,                        // 46 BNE channel
        0x60,                              // 48 RTS
        0xB5, 0x30,                        // 49 jump: LDA $30,X
        0x95, 0x00,                        // 51 STA $00,X
        0xB5, 0x31,                        // 53 LDA $31,X
        0x95, 0x01,                        // 55 STA $01,X
        0x4C, low(read),    high(read),    // 57 JMP read
        0xF6, 0x00,                        // 60 advance: INC $00,X
        0xD0, 0x02,                        // 62 BNE done
        0xF6, 0x01,                        // 64 INC $01,X
        0x60,                              // 66 done: RTS
    };
    Player player{init, play};
    player.code.insert(player.code.end(), playCode.begin(), playCode.end());
    return player;
}

// One channel's records: each note sounds for seven eighths of its time,
// so repeated notes are heard apart. A song that ends gets a silent
// record to stay on (added by the caller); one that loops goes back to its
// first record.
std::vector<std::uint8_t> ChannelRecords(const std::vector<TimedNote>& notes, int channel, int tempo) {
    const double framesPerTick = SecondsPerTick(tempo) * framesPerSecond;
    std::vector<std::uint8_t> records;
    const bool triangle = channel == 2;
    const auto silence = [&](int frames) {
        for (; frames > 0; frames -= 255)
            records.insert(records.end(), {static_cast<std::uint8_t>(std::min(frames, 255)),
                                           static_cast<std::uint8_t>(triangle ? 0x80 : 0x30), 0x00, 0x08});
    };
    long long framesDone = 0;
    for (const TimedNote& note : notes) {
        const long long end = std::llround(static_cast<double>(note.start + note.ticks) * framesPerTick);
        const int frames = static_cast<int>(end - framesDone);
        framesDone = end;
        if (frames <= 0)
            continue;
        if (note.note < 0 || note.volume == 0) {
            silence(frames);
            continue;
        }
        const double divider = triangle ? 32.0 : 16.0;
        const long period = std::clamp(std::lround(cpuClock / (divider * NoteFrequency(note.note))) - 1, 8L, 2047L);
        const int held = std::max(1, std::min(255, frames * 7 / 8));
        const auto control =
            triangle ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(note.duty << 6 | 0x30 | note.volume);
        records.insert(records.end(),
                       {static_cast<std::uint8_t>(held), control, static_cast<std::uint8_t>(period & 0xFF),
                        static_cast<std::uint8_t>(0x08 | period >> 8)});
        silence(frames - held);
    }
    return records;
}

std::string Field(const std::string& text) {
    std::string field = text.substr(0, 31);
    field.resize(32, '\0');
    return field;
}

void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

std::vector<std::uint8_t> WriteNsf(const std::vector<m1::SongData>& songs, const PackTexts& texts) {
    const std::size_t codeSize = PlayerCode(0).code.size();
    const Player player = PlayerCode(static_cast<std::uint16_t>(loadAddress + codeSize));
    const std::vector<std::uint8_t>& code = player.code;

    // Per song and channel: start and loop address of its records.
    std::vector<std::uint8_t> streams;
    std::vector<std::uint8_t> tableBytes;
    const std::size_t streamsStart = code.size() + songs.size() * playerChannels * 4;
    const auto address = [&](std::size_t offset) {
        return static_cast<std::uint16_t>(loadAddress + streamsStart + offset);
    };
    for (const m1::SongData& song : songs) {
        const std::vector<std::vector<TimedNote>> channels = SongTimeline(song);
        for (int channel = 0; channel < playerChannels; ++channel) {
            const std::vector<TimedNote> none;
            const auto& notes =
                channel < static_cast<int>(channels.size()) ? channels[static_cast<std::size_t>(channel)] : none;
            std::vector<std::uint8_t> records = ChannelRecords(notes, channel, song.tempo);
            const std::size_t start = streams.size();
            std::size_t loop = start;
            if (!song.loops || records.empty()) {
                // Stays on a silent record once the notes are over.
                loop = start + records.size();
                records.insert(records.end(),
                               {0xFF, static_cast<std::uint8_t>(channel == 2 ? 0x80 : 0x30), 0x00, 0x08});
            }
            records.push_back(0x00); // back to the loop place
            streams.insert(streams.end(), records.begin(), records.end());
            for (const std::size_t offset : {start, loop}) {
                tableBytes.push_back(static_cast<std::uint8_t>(address(offset) & 0xFF));
                tableBytes.push_back(static_cast<std::uint8_t>(address(offset) >> 8));
            }
        }
    }

    std::vector<std::uint8_t> file(0x80, 0);
    std::memcpy(file.data(), "NESM\x1A", 5);
    file[5] = 1;
    file[6] = static_cast<std::uint8_t>(songs.size());
    file[7] = 1;
    Put16(file, 0x08, loadAddress);
    Put16(file, 0x0A, loadAddress);
    Put16(file, 0x0C, player.play);
    const std::string name = Field(texts.tag("game")), artist = Field(texts.tag("author")),
                      copyright = Field(texts.tag("copyright"));
    std::memcpy(file.data() + 0x0E, name.data(), 32);
    std::memcpy(file.data() + 0x2E, artist.data(), 32);
    std::memcpy(file.data() + 0x4E, copyright.data(), 32);
    Put16(file, 0x6E, 16639); // NTSC frame period in microseconds
    Put16(file, 0x78, 19997); // PAL
    file.insert(file.end(), code.begin(), code.end());
    file.insert(file.end(), tableBytes.begin(), tableBytes.end());
    file.insert(file.end(), streams.begin(), streams.end());
    return file;
}

} // namespace vornel::demo
