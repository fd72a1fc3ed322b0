/*
 * Converts UTF-8 text to UTF-16LE bytes, decoding one character at a time and writing each as one
 * or two 16-bit units, with a zero unit at the end even for an empty text.
 */
#include "pack_texts.h"

namespace vornel::demo {

std::vector<std::uint8_t> Utf16LittleEndianText(const std::string& utf8) {
    std::vector<std::uint8_t> out;
    const auto unit = [&out](std::uint32_t value) {
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps only the lead byte's own bits of the code: 0x1F, 0x0F or 0x07 for two,
        // three or four bytes.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length && at + static_cast<std::size_t>(i) < utf8.size(); ++i)
            code = code << 6 | (static_cast<unsigned char>(utf8[at + static_cast<std::size_t>(i)]) & 0x3F);
        at += static_cast<std::size_t>(length);
        // U+1F600 leaves 0xF600 here, whose upper bits give 0xD83D and lower ten bits 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            unit(0xD800 | code >> 10);
            unit(0xDC00 | (code & 0x3FF));
        } else {
            unit(code);
        }
    }
    unit(0);
    return out;
}

} // namespace vornel::demo
