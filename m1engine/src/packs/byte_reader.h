#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vornel::m1::packs {

// Little-endian reads that never pass the end of the bytes: a value that
// would is read as 0. Pure functions, any thread.
inline std::uint16_t ReadLittle16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 2)
        return 0;
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline std::uint32_t ReadLittle32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return 0;
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// True when the bytes at offset spell the four-letter tag.
inline bool HasTag(std::span<const std::uint8_t> bytes, std::size_t offset, const char (&tag)[5]) {
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (bytes[offset + i] != static_cast<std::uint8_t>(tag[i]))
            return false;
    return true;
}

} // namespace vornel::m1::packs
