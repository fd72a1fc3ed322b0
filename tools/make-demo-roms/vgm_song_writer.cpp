/*
 * Turns a song's timeline into a VGM file: a header, timed register writes for the YM2612 and the
 * SN76489, then a GD3 tag. Set-up writes come first; FmChannel and PsgChannel then queue their
 * notes, one channel after another, in a shared VgmBuilder, which sorts them by sample and puts
 * waits between them. startNotes has to be called between set-up and notes, because it fixes where
 * a looping song jumps back to. Header offsets are filled in while the file grows, since they
 * depend on its size.
 */
#include "vgm_song_writer.h"

#include "song_timeline.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vornel::demo {

namespace {

// Both clocks, in Hz, go into the header and into the pitch calculations, so a change here moves
// the two together and the notes stay in tune.
constexpr std::uint32_t psgClock = 3579545;
constexpr std::uint32_t fmClock = 7670453;
constexpr double vgmRate = 44100.0;
constexpr std::size_t headerSize = 0x100;

// One FM instrument: algorithm, feedback and the four operators' registers
// in register order (operator 1, 3, 2, 4).
struct FmPatch {
    std::uint8_t algorithm, feedback;
    struct Operator {
        // Raw register bytes. fmPatch writes them as they stand, except totalLevel, which is an
        // attenuation: a larger value is quieter, and carriers get more added for soft notes.
        std::uint8_t detuneMultiple, totalLevel, attack, decay, sustainRate, sustainRelease;
    };
    std::array<Operator, 4> operators;
};

// The operators (in register order) that are heard, by algorithm.
bool IsCarrier(int algorithm, int slot) {
    static const std::uint8_t masks[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};
    return (masks[algorithm] >> slot) & 1;
}

// Indexed by a note's duty, so reordering the entries changes the instruments of existing songs.
const std::array<FmPatch, 4> patches = {{
    // Lead: two stacks, a bright modulator over each carrier.
    {4,
     5,
     {{{0x01, 0x1E, 0x1F, 0x06, 0x02, 0x26},
       {0x02, 0x22, 0x1F, 0x06, 0x02, 0x26},
       {0x01, 0x04, 0x1F, 0x04, 0x02, 0x27},
       {0x01, 0x04, 0x1F, 0x04, 0x02, 0x27}}}},
    // Electric piano: a high modulator that dies away.
    {4,
     3,
     {{{0x07, 0x2A, 0x1F, 0x0E, 0x06, 0x48},
       {0x01, 0x28, 0x1F, 0x0A, 0x04, 0x48},
       {0x01, 0x06, 0x1F, 0x08, 0x04, 0x47},
       {0x01, 0x08, 0x1F, 0x08, 0x04, 0x47}}}},
    // Bass: one chain of four with feedback.
    {0,
     6,
     {{{0x00, 0x1C, 0x1F, 0x0A, 0x03, 0x38},
       {0x01, 0x20, 0x1F, 0x0C, 0x03, 0x38},
       {0x01, 0x24, 0x1F, 0x0A, 0x03, 0x38},
       {0x01, 0x04, 0x1F, 0x06, 0x03, 0x39}}}},
    // Bell: four carriers at harmonic multiples.
    {7,
     0,
     {{{0x01, 0x12, 0x1F, 0x0C, 0x05, 0x55},
       {0x02, 0x18, 0x1F, 0x0E, 0x05, 0x55},
       {0x04, 0x1C, 0x1F, 0x10, 0x06, 0x55},
       {0x03, 0x1A, 0x1F, 0x10, 0x06, 0x55}}}},
}};

// A register write at a sample position; `order` keeps writes of one
// instant in the order they were made.
struct Write {
    long long sample;
    int order;
    std::vector<std::uint8_t> bytes;
};

// Collects register writes in whatever time order the channels make them; commands() then turns
// them into one stream. Adding a write costs nothing in the file until then.
class VgmBuilder {
public:
    explicit VgmBuilder(int tempo) : samplesPerTick_(SecondsPerTick(tempo) * vgmRate) {}

    // Converts the absolute tick instead of adding up rounded steps, so rounding errors don't
    // build up over a song. At tempo 150 a tick is 1470 samples, and tick 10 falls on 14700.
    long long sampleAt(long long tick) const { return std::llround(static_cast<double>(tick) * samplesPerTick_); }

    // 0x52 is the VGM command for the YM2612's first register bank, which holds FM channels 1-3;
    // 0x50 is the PSG write.
    void fm(long long sample, std::uint8_t address, std::uint8_t value) { add(sample, {0x52, address, value}); }
    void psg(long long sample, std::uint8_t value) { add(sample, {0x50, value}); }

    void fmPatch(long long sample, int channel, const FmPatch& patch, int volume) {
        // Operator registers lie four apart, with the channel number added. Slot 2 of channel 1
        // gives 0x08 + 1 = 0x09, so its total level goes to register 0x49.
        static const std::uint8_t slots[4] = {0x00, 0x04, 0x08, 0x0C};
        for (int slot = 0; slot < 4; ++slot) {
            const FmPatch::Operator& op = patch.operators[static_cast<std::size_t>(slot)];
            const auto at = static_cast<std::uint8_t>(slots[slot] + channel);
            fm(sample, static_cast<std::uint8_t>(0x30 + at), op.detuneMultiple);
            fm(sample, static_cast<std::uint8_t>(0x40 + at), totalLevel(patch, slot, volume));
            fm(sample, static_cast<std::uint8_t>(0x50 + at), op.attack);
            fm(sample, static_cast<std::uint8_t>(0x60 + at), op.decay);
            fm(sample, static_cast<std::uint8_t>(0x70 + at), op.sustainRate);
            fm(sample, static_cast<std::uint8_t>(0x80 + at), op.sustainRelease);
            fm(sample, static_cast<std::uint8_t>(0x90 + at), 0x00);
        }
        // Feedback sits above the three algorithm bits: the bass patch, 6 and 0, gives 0x30.
        fm(sample, static_cast<std::uint8_t>(0xB0 + channel),
           static_cast<std::uint8_t>(patch.feedback << 3 | patch.algorithm));
        fm(sample, static_cast<std::uint8_t>(0xB4 + channel), 0xC0); // both speakers
    }

    // A quieter note raises the carriers' attenuation, 2.25 dB a step.
    static std::uint8_t totalLevel(const FmPatch& patch, int slot, int volume) {
        // For the bell's first operator, 0x12 (18), volume 10 adds 5 * 3 and gives 33. The
        // register holds seven bits, hence the cap at 127.
        const int level = patch.operators[static_cast<std::size_t>(slot)].totalLevel +
                          (IsCarrier(patch.algorithm, slot) ? (15 - volume) * 3 : 0);
        return static_cast<std::uint8_t>(std::min(level, 127));
    }

    // The commands in time order with waits between them, up to `endSample`;
    // `loopOffset` is where the first note starts when loopSample is 0.
    std::vector<std::uint8_t> commands(long long loopSample, long long endSample, std::size_t& loopOffset) {
        // The channels were queued one after another, so the list isn't in time order yet. Within
        // one sample the order matters: a key off, patch and pitch have to reach the chip before
        // the key on.
        std::stable_sort(writes_.begin(), writes_.end(), [](const Write& a, const Write& b) {
            return a.sample != b.sample ? a.sample < b.sample : a.order < b.order;
        });
        std::vector<std::uint8_t> out;
        long long now = 0;
        loopOffset = 0;
        // A negative loopSample means no loop; the mark then counts as set and loopOffset stays 0.
        bool loopMarked = loopSample < 0;
        for (const Write& write : writes_) {
            wait(out, write.sample - now);
            now = std::max(now, write.sample);
            // The order test skips the set-up writes, which share sample 0 with the first notes.
            // The offset is taken before the write is appended, so the jump lands on that write
            // and the first notes reload their patches on each pass.
            if (!loopMarked && write.sample >= loopSample && write.order >= firstNoteOrder_) {
                loopOffset = out.size();
                loopMarked = true;
            }
            out.insert(out.end(), write.bytes.begin(), write.bytes.end());
        }
        // Pads the stream from the last write to the song's full length, so rests at the end keep
        // their time.
        wait(out, endSample - now);
        return out;
    }

private:
    static void wait(std::vector<std::uint8_t>& out, long long samples) {
        while (samples > 0) {
            // One wait command holds at most 65535 samples, so longer gaps are split: 70000
            // becomes 65535 and 4465.
            const auto step = static_cast<int>(std::min<long long>(samples, 65535));
            if (step <= 16) {
                // Waits of 1 to 16 samples fit in a single byte, 0x70 to 0x7F. Longer ones take
                // three: 0x61 and the count, low byte first, so 4465 (0x1171) is 61 71 11.
                out.push_back(static_cast<std::uint8_t>(0x70 + step - 1));
            } else {
                out.insert(out.end(), {0x61, static_cast<std::uint8_t>(step), static_cast<std::uint8_t>(step >> 8)});
            }
            samples -= step;
        }
    }

public:
    // Writes made from here on belong to the notes, after the loop point.
    void startNotes() { firstNoteOrder_ = order_; }

private:
    void add(long long sample, std::vector<std::uint8_t> bytes) {
        // order_ counts up across both chips and all channels, which gives each write a unique
        // place for the sort.
        writes_.push_back({sample, order_++, std::move(bytes)});
    }

    double samplesPerTick_;
    std::vector<Write> writes_;
    int order_ = 0;
    int firstNoteOrder_ = 0;
};

void FmChannel(VgmBuilder& vgm, int channel, const std::vector<TimedNote>& notes) {
    // No note has these values, so the first one loads its patch. Later notes reload it when duty
    // or volume changes, because volume is part of the operators' total levels.
    int patch = -1;
    int volume = -1;
    for (const TimedNote& note : notes) {
        const long long start = vgm.sampleAt(note.start);
        vgm.fm(start, 0x28, static_cast<std::uint8_t>(channel)); // key off
        if (note.note < 0)
            continue;
        if (note.duty != patch || note.volume != volume) {
            patch = note.duty;
            volume = note.volume;
            vgm.fmPatch(start, channel, patches[static_cast<std::size_t>(patch)], volume);
        }
        // The smallest block that holds the frequency number gives the most precise pitch.
        const double frequency = NoteFrequency(note.note);
        // Each higher block halves the number. For A4 it runs 17323, 8662, 4331, 2165 and then
        // 1083 at block 4, the first below 0x800.
        int block = 0;
        long number = 0;
        for (; block < 8; ++block) {
            number = std::lround(frequency * 1048576.0 / (fmClock / 144.0) / std::ldexp(1.0, block - 1));
            if (number < 0x800)
                break;
        }
        number = std::min(number, 0x7FFL);
        // The high byte goes first: the chip holds it back until the low byte is written, then
        // takes both together. A4 on channel 0 writes 0x24 and then 0x3B.
        vgm.fm(start, static_cast<std::uint8_t>(0xA4 + channel), static_cast<std::uint8_t>(block << 3 | number >> 8));
        vgm.fm(start, static_cast<std::uint8_t>(0xA0 + channel), static_cast<std::uint8_t>(number & 0xFF));
        vgm.fm(start, 0x28, static_cast<std::uint8_t>(0xF0 | channel)); // key on, all operators
        // One sample before the note's end, the key off sorts ahead of the next note's writes,
        // which start at the end itself.
        vgm.fm(vgm.sampleAt(note.start + note.ticks) - 1, 0x28, static_cast<std::uint8_t>(channel));
    }
}

// A PSG note holds its level or decays by one step (2 dB) every `decay`
// ticks, as the duty says; the noise channel always decays fast.
void PsgChannel(VgmBuilder& vgm, int channel, const std::vector<TimedNote>& notes) {
    // Builds the PSG's volume byte, where 0 is loudest and 15 is silent. Channel 2 at level 3
    // gives 0xD3.
    const auto attenuation = [&](long long sample, int level) {
        vgm.psg(sample, static_cast<std::uint8_t>(0x90 | channel << 5 | std::clamp(level, 0, 15)));
    };
    for (const TimedNote& note : notes) {
        const long long start = vgm.sampleAt(note.start);
        if (note.note < 0) {
            // The PSG has no key off, so a rest has to mute the channel; otherwise the last level
            // would sound on.
            attenuation(start, 15);
            continue;
        }
        if (channel == 3) {
            // Duties 0 to 2 pick the chip's fixed noise rates. The cap keeps out 3, which would
            // tie the noise to the third tone channel's pitch.
            vgm.psg(start, static_cast<std::uint8_t>(0xE4 | std::min(note.duty, 2))); // white noise
        } else {
            // The period register has ten bits. A4 gives 254, sent as a low nibble with the
            // channel (0x8E on channel 0) and then the upper six bits (0x0F). Notes below about
            // 109 Hz are held at 1023.
            const long period = std::clamp(std::lround(psgClock / (32.0 * NoteFrequency(note.note))), 1L, 1023L);
            vgm.psg(start, static_cast<std::uint8_t>(0x80 | channel << 5 | (period & 0x0F)));
            vgm.psg(start, static_cast<std::uint8_t>(period >> 4));
        }
        const int base = 15 - note.volume;
        attenuation(start, base);
        // Indexed by duty, 0 to 3; the 0 entry means the level holds. Noise doesn't use the table.
        static const int decayTicks[4] = {0, 4, 2, 1};
        const int decay = channel == 3 ? 1 : decayTicks[note.duty];
        // A tone fades by at most six steps, while noise may fall to silence. With volume 12 and
        // duty 2, base is 3 and the level drops every second tick until it reaches 9 at tick 12.
        const int floor = channel == 3 ? 15 : std::min(15, base + 6);
        // Testing decay first keeps a held note, with decay 0, away from the divisions.
        for (int tick = 1; decay && tick < note.ticks && base + tick / decay <= floor; ++tick) {
            if (tick % decay == 0)
                attenuation(vgm.sampleAt(note.start + tick), base + tick / decay);
        }
    }
}

// Stores the value low byte first, over bytes that have to exist already: the vector isn't
// extended.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> Gd3Tag(const PackTexts& texts, int number) {
    const auto title = [number](const std::map<int, std::string>& titles) {
        const auto found = titles.find(number);
        return found == titles.end() ? std::string() : found->second;
    };
    // GD3 readers tell the fields apart by position alone, so the order is fixed and a missing
    // title is passed on as an empty text, not skipped.
    const std::string fields[11] = {title(texts.titles),  title(texts.titlesJapanese), texts.tag("game"),
                                    texts.tag("game-jp"), texts.tag("system"),         texts.tag("system-jp"),
                                    texts.tag("author"),  texts.tag("author-jp"),      texts.tag("date"),
                                    texts.tag("ripper"),  texts.tag("notes")};
    std::vector<std::uint8_t> body;
    for (const std::string& field : fields) {
        const std::vector<std::uint8_t> text = Utf16LittleEndianText(field);
        body.insert(body.end(), text.begin(), text.end());
    }
    std::vector<std::uint8_t> tag{'G', 'd', '3', ' ', 0, 0, 0, 0, 0, 0, 0, 0};
    Put32(tag, 4, 0x100);
    // The length covers the texts alone, without the 12 bytes of mark, version and length in
    // front.
    Put32(tag, 8, static_cast<std::uint32_t>(body.size()));
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

} // namespace

std::vector<std::uint8_t> WriteVgmSong(const m1::SongData& song, const PackTexts& texts, int number) {
    const std::vector<std::vector<TimedNote>> channels = SongTimeline(song);
    VgmBuilder vgm(song.tempo);
    vgm.fm(0, 0x22, 0x00); // LFO off
    vgm.fm(0, 0x27, 0x00); // channel 3 in normal mode
    vgm.fm(0, 0x2B, 0x00); // DAC off
    for (int channel = 0; channel < 4; ++channel)
        vgm.psg(0, static_cast<std::uint8_t>(0x9F | channel << 5)); // PSG silent
    vgm.startNotes();
    // Song channels 3 to 5 become PSG tones 0 to 2, and channel 6 becomes the noise channel, 3.
    for (std::size_t channel = 0; channel < channels.size() && channel < 7; ++channel) {
        if (channel < 3)
            FmChannel(vgm, static_cast<int>(channel), channels[channel]);
        else
            PsgChannel(vgm, channel == 6 ? 3 : static_cast<int>(channel) - 3, channels[channel]);
    }
    const long long totalSamples = vgm.sampleAt(TimelineTicks(channels));
    std::size_t loopOffset = 0;
    std::vector<std::uint8_t> data = vgm.commands(song.loops ? 0 : -1, totalSamples, loopOffset);
    // Marks the end of the sound data; a player then jumps to the loop point or stops.
    data.push_back(0x66);

    std::vector<std::uint8_t> file(headerSize, 0);
    file[0] = 'V', file[1] = 'g', file[2] = 'm', file[3] = ' ';
    Put32(file, 0x08, 0x150);
    Put32(file, 0x0C, psgClock);
    Put32(file, 0x18, static_cast<std::uint32_t>(totalSamples));
    Put32(file, 0x24, 60);
    file[0x28] = 0x09; // the Sega PSG's noise feedback and shift register width
    file[0x2A] = 16;
    Put32(file, 0x2C, fmClock);
    // VGM offsets count from the field that holds them, so each one has its own address
    // subtracted: here 0x100 - 0x34 = 0xCC.
    Put32(file, 0x34, static_cast<std::uint32_t>(headerSize - 0x34));
    if (song.loops) {
        Put32(file, 0x1C, static_cast<std::uint32_t>(headerSize + loopOffset - 0x1C));
        // The loop starts at sample 0, so its length equals the whole song's.
        Put32(file, 0x20, static_cast<std::uint32_t>(totalSamples));
    }
    file.insert(file.end(), data.begin(), data.end());
    // At this moment the file ends where the tag will begin, so this has to come before the tag is
    // appended. The end-of-file offset below has to come after it.
    Put32(file, 0x14, static_cast<std::uint32_t>(file.size() - 0x14));
    const std::vector<std::uint8_t> tag = Gd3Tag(texts, number);
    file.insert(file.end(), tag.begin(), tag.end());
    Put32(file, 0x04, static_cast<std::uint32_t>(file.size() - 0x04));
    return file;
}

} // namespace vornel::demo
