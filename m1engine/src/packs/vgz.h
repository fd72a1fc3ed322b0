#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vornel::m1::packs {

// A VGM file is rarely larger than a few megabytes; its packed form may
// not unpack to more than this.
constexpr std::size_t maximumUnpackedVgmBytes = 64 * 1024 * 1024;

struct UnpackResult {
    std::vector<std::uint8_t> bytes;
    std::string error; // empty when the data unpacked
    bool ok() const { return error.empty(); }
};

// True when the bytes start with the gzip signature (a .vgz file).
bool IsGzip(std::span<const std::uint8_t> bytes);

// Unpacks gzip data (a .vgz file). Fails cleanly on damaged or truncated
// data and stops as soon as the output would pass the limit, so a small
// file that unpacks to gigabytes costs no more than the limit. Pure
// function, any thread.
UnpackResult UnpackGzip(std::span<const std::uint8_t> packed, std::size_t maximumBytes = maximumUnpackedVgmBytes);

} // namespace vornel::m1::packs
