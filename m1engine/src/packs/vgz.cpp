#include "packs/vgz.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vornel::m1::packs {

bool IsGzip(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

UnpackResult UnpackGzip(std::span<const std::uint8_t> packed, std::size_t maximumBytes) {
    UnpackResult result;
    maximumBytes = std::min(maximumBytes, std::numeric_limits<std::size_t>::max() - 1);
    if (!IsGzip(packed)) {
        result.error = "not gzip data";
        return result;
    }
    z_stream stream{};
    // 16 + window bits: read the gzip wrapper, not a bare zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        result.error = "cannot start unpacking";
        return result;
    }
    constexpr std::size_t chunk = 64 * 1024;
    // zlib counts in 32-bit units; feed it at most that much at a time.
    constexpr std::size_t largestFeed = 1u << 30;
    std::size_t consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0 && consumed < packed.size()) {
            const std::size_t feed = std::min(largestFeed, packed.size() - consumed);
            stream.next_in = const_cast<Bytef*>(packed.data() + consumed);
            stream.avail_in = static_cast<uInt>(feed);
            consumed += feed;
        }
        // Room for one byte past the limit tells data that fills it
        // exactly from data that goes on.
        const std::size_t written = result.bytes.size();
        if (written > maximumBytes)
            break;
        const std::size_t room = std::min(chunk, maximumBytes + 1 - written);
        result.bytes.resize(written + room);
        stream.next_out = result.bytes.data() + written;
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        result.bytes.resize(written + room - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && consumed == packed.size()) {
            result.error = "the packed data is truncated";
            break;
        }
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            result.error = "the packed data is damaged";
            break;
        }
    }
    inflateEnd(&stream);
    if (result.ok() && result.bytes.size() > maximumBytes)
        result.error = "the unpacked data is larger than " + std::to_string(maximumBytes) + " bytes";
    if (!result.ok())
        result.bytes.clear();
    return result;
}

} // namespace vornel::m1::packs
