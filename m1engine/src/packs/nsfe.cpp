/*
 * Walks the chunks of an NSFE file and gathers them into the same header that NSF files fill, plus
 * playlist, times and titles. Each chunk is a length, a four-letter name and its data; the walk
 * ends at NEND or when no further chunk header fits. INFO has to come before DATA, but the other
 * known chunks may stand anywhere before NEND, so checks that compare chunks wait until the walk
 * is over. The first problem ends the reading with an error text.
 */
#include "packs/nsfe.h"

#include "packs/byte_reader.h"
#include "packs/text_encoding.h"

#include <algorithm>
#include <string_view>

namespace vornel::m1::packs {

namespace {

constexpr std::size_t infoMinimumSize = 8;
constexpr std::size_t chunkHeaderSize = 8;

// Zero-terminated texts one after the other; the last may lack its zero.
std::vector<std::string> ZeroTerminatedTexts(std::span<const std::uint8_t> data) {
    std::vector<std::string> texts;
    while (!data.empty()) {
        const std::string_view text = UpToZero(data);
        texts.push_back(Utf8OrLatin1(text));
        // Steps over the zero as well, so every round uses up at least one byte. Two zeros in a
        // row give an empty text, which keeps later titles at their track's index. The min covers
        // a last text without its zero.
        data = data.subspan(std::min(data.size(), text.size() + 1));
    }
    return texts;
}

std::vector<int> Milliseconds(std::span<const std::uint8_t> data) {
    std::vector<int> values;
    // One to three bytes left at the end make no value and are ignored.
    for (std::size_t offset = 0; offset + 4 <= data.size(); offset += 4) {
        const auto value = static_cast<std::int32_t>(ReadLittle32(data, offset));
        values.push_back(value < 0 ? -1 : value);
    }
    return values;
}

// Needs at least infoMinimumSize bytes, which the caller checks; the song count and first song
// after them are optional.
void ReadInfo(std::span<const std::uint8_t> data, NsfHeader& header) {
    header.loadAddress = ReadLittle16(data, 0);
    header.initAddress = ReadLittle16(data, 2);
    header.playAddress = ReadLittle16(data, 4);
    header.region = NsfRegionFromByte(data[6]);
    header.expansionChips = data[7];
    header.songCount = data.size() > 8 ? data[8] : 1;
    // NSFE counts its first song from 0.
    header.firstSong = data.size() > 9 ? data[9] + 1 : 1;
}

void ReadAuthors(std::span<const std::uint8_t> data, Nsfe& nsfe) {
    std::vector<std::string> texts = ZeroTerminatedTexts(data);
    // Missing texts become empty and extra ones are dropped, so the four indexes below are valid.
    texts.resize(4);
    nsfe.header.title = texts[0];
    nsfe.header.artist = texts[1];
    nsfe.header.copyright = texts[2];
    nsfe.ripper = texts[3];
}

} // namespace

NsfeResult ReadNsfe(std::span<const std::uint8_t> bytes) {
    NsfeResult result;
    const auto fail = [&result](const std::string& why) {
        result.error = "bad NSFE file: " + why;
        return result;
    };
    if (!HasTag(bytes, 0, "NSFE"))
        return fail("no \"NSFE\" signature");
    Nsfe& nsfe = result.nsfe;
    bool hasInfo = false;
    bool ended = false;
    std::size_t position = 4;
    // The subtraction cannot wrap: the signature check proves four bytes, and each chunk's length
    // is checked before position moves past it.
    while (bytes.size() - position >= chunkHeaderSize) {
        const std::uint32_t length = ReadLittle32(bytes, position);
        const std::span<const std::uint8_t> id = bytes.subspan(position + 4, 4);
        const std::string name(reinterpret_cast<const char*>(id.data()), 4);
        position += chunkHeaderSize;
        // Compared with what is left, not added to position, so that a huge length cannot
        // overflow.
        if (length > bytes.size() - position)
            return fail("chunk " + Utf8OrLatin1(name) + " runs past the end of the file");
        const std::span<const std::uint8_t> data = bytes.subspan(position, length);
        position += length;
        if (name == "NEND") {
            ended = true;
            break;
        }
        if (name == "INFO") {
            if (data.size() < infoMinimumSize)
                return fail("INFO is too short");
            ReadInfo(data, nsfe.header);
            hasInfo = true;
        } else if (name == "DATA") {
            if (!hasInfo)
                return fail("DATA comes before INFO");
            // data is a view into bytes, so the distance between the two pointers is the program's
            // offset in the file.
            nsfe.header.programOffset = static_cast<std::size_t>(data.data() - bytes.data());
            nsfe.header.programSize = data.size();
        } else if (name == "plst") {
            nsfe.playlist.assign(data.begin(), data.end());
        } else if (name == "time") {
            nsfe.trackMilliseconds = Milliseconds(data);
        } else if (name == "fade") {
            nsfe.fadeMilliseconds = Milliseconds(data);
        } else if (name == "tlbl") {
            nsfe.trackTitles = ZeroTerminatedTexts(data);
        } else if (name == "auth") {
            // A capital first letter marks a chunk that a player must understand, so an unknown
            // one fails below; unknown chunks with other names are skipped.
            ReadAuthors(data, nsfe);
        } else if (name[0] >= 'A' && name[0] <= 'Z') {
            return fail("required chunk " + Utf8OrLatin1(name) + " is not known");
        }
    }
    // A file without NEND is accepted if its last chunk ends exactly at the end; a few stray
    // bytes, too short for a chunk header, fail.
    if (!ended && position != bytes.size())
        return fail("the file ends inside a chunk");
    if (!hasInfo)
        return fail("no INFO chunk");
    // An empty DATA chunk leaves the size at 0 and counts as missing.
    if (nsfe.header.programSize == 0)
        return fail("no DATA chunk");
    if (nsfe.header.songCount < 1)
        return fail("no songs");
    // A stored first song of 9 reads as song 10; in a file of 5 songs that falls back to song 1.
    if (nsfe.header.firstSong > nsfe.header.songCount)
        nsfe.header.firstSong = 1;
    // Playlist songs count from 0, so with 5 songs 4 is the last one kept. Done after the walk
    // because the playlist may come before INFO.
    std::erase_if(nsfe.playlist, [&nsfe](int song) { return song >= nsfe.header.songCount; });
    if (const std::string problem = CheckNsfAddresses(nsfe.header); !problem.empty())
        return fail(problem);
    return result;
}

} // namespace vornel::m1::packs
