/*
 * Turns the little-endian UTF-16 texts of a GD3 tag into UTF-8 fields. ReadVgmGd3Tag only checks
 * the offset and passes the rest of the file to ReadGd3Tag, which limits the data to the stated
 * length and cuts it into fields at each zero unit. YearFromDate stands apart and works on any
 * date text.
 */
#include "packs/gd3_tag.h"

#include "packs/byte_reader.h"
#include "packs/text_encoding.h"

#include <array>

namespace vornel::m1::packs {

namespace {

constexpr std::size_t tagHeaderSize = 12; // signature, version, length

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

Gd3TagResult ReadGd3Tag(std::span<const std::uint8_t> bytes) {
    Gd3TagResult result;
    if (!HasTag(bytes, 0, "Gd3 ")) {
        result.error = "bad GD3 tag: no \"Gd3 \" signature";
        return result;
    }
    if (bytes.size() < tagHeaderSize) {
        result.error = "bad GD3 tag: the tag ends inside its header";
        return result;
    }
    Gd3Tag& tag = result.tag;
    tag.version = ReadLittle32(bytes, 4);
    const std::uint32_t length = ReadLittle32(bytes, 8);
    std::span<const std::uint8_t> data = bytes.subspan(tagHeaderSize);
    if (length < data.size())
        data = data.first(length);
    // The order is that of the texts in the tag. Each pointer takes the next text, so moving one
    // would put texts in the wrong fields.
    const std::array<std::string*, 11> texts{
        &tag.trackTitle, &tag.trackTitleJapanese, &tag.game,        &tag.gameJapanese, &tag.system, &tag.systemJapanese,
        &tag.author,     &tag.authorJapanese,     &tag.releaseDate, &tag.ripper,       &tag.notes};
    std::size_t position = 0;
    for (std::string* text : texts) {
        std::u16string units;
        // A trailing odd byte is no whole code unit and is left out.
        while (position + 2 <= data.size()) {
            const char16_t unit = ReadLittle16(data, position);
            position += 2;
            if (unit == 0)
                break;
            units += unit;
        }
        *text = Utf16ToUtf8(units);
    }
    return result;
}

Gd3TagResult ReadVgmGd3Tag(std::span<const std::uint8_t> vgmFile, std::uint64_t gd3Offset) {
    // Compared in 64 bits, before the offset is narrowed to size_t, and needed because subspan
    // must not start past the end.
    if (gd3Offset == 0 || gd3Offset >= vgmFile.size()) {
        Gd3TagResult result;
        result.error =
            gd3Offset == 0 ? "the file has no GD3 tag" : "bad GD3 tag: its offset is past the end of the file";
        return result;
    }
    return ReadGd3Tag(vgmFile.subspan(static_cast<std::size_t>(gd3Offset)));
}

std::string YearFromDate(std::string_view date) {
    std::size_t i = 0;
    while (i < date.size()) {
        if (!IsDigit(date[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < date.size() && IsDigit(date[i]))
            ++i;
        // A longer run is passed over whole, so "19900512" gives no year.
        if (i - start == 4)
            return std::string(date.substr(start, 4));
    }
    return {};
}

} // namespace vornel::m1::packs
