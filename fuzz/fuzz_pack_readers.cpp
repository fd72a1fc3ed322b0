// Feeds arbitrary bytes to every reader of music pack files, and gzipped
// input once more after unpacking it, and checks that what they hand back
// stays inside the input.
#include "packs/gd3_tag.h"
#include "packs/m3u_playlist.h"
#include "packs/nsf_header.h"
#include "packs/nsfe.h"
#include "packs/text_encoding.h"
#include "packs/vgm_header.h"
#include "packs/vgz.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

using namespace vornel::m1::packs;

// Bounds the unpacked size so one run stays small.
constexpr std::size_t maximumUnpacked = 4 * 1024 * 1024;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Runs on the raw input and again on gunzipped bytes, so a compressed file gets the same checks as
// a plain one.
void ReadAsVgm(std::span<const std::uint8_t> bytes) {
    const VgmHeaderResult vgm = ReadVgmHeader(bytes);
    if (!vgm.ok())
        return;
    // Equality is allowed: the data may start right at the end, leaving no bytes to play.
    Check(vgm.header.dataOffset <= bytes.size());
    // The results of these two calls are dropped; they run only so that a crash on odd header
    // values shows up.
    HardwareText(vgm.header);
    UnsupportedChipsMessage(vgm.header);
    const Gd3TagResult tag = ReadVgmGd3Tag(bytes, vgm.header.gd3Offset);
    if (tag.ok())
        Check(IsValidUtf8(tag.tag.trackTitle) && IsValidUtf8(tag.tag.notes));
}

bool StaysInsideTheFolder(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    // The added slashes let one search find a parent step at either end: "../a" becomes "/../a/"
    // and "a/.." becomes "/a/../", both refused, while "a..b" passes.
    const std::string wrapped = "/" + std::string(path) + "/";
    return wrapped.find("/../") == std::string::npos;
}

void CheckProgram(const NsfHeader& header, std::size_t size) {
    Check(header.songCount >= 1 && header.firstSong >= 1 && header.firstSong <= header.songCount);
    // The offset is compared first because the subtraction is unsigned and would wrap if it
    // exceeded the size. With 200 bytes and offset 128, at most 72 program bytes pass.
    Check(header.programSize > 0 && header.programOffset <= size && header.programSize <= size - header.programOffset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ReadAsVgm(bytes);
    if (IsGzip(bytes)) {
        const UnpackResult unpacked = UnpackGzip(bytes, maximumUnpacked);
        // Checked before ok(), so the limit also binds the bytes left by a failed unpack.
        Check(unpacked.bytes.size() <= maximumUnpacked);
        if (unpacked.ok())
            ReadAsVgm(unpacked.bytes);
    }
    const Gd3TagResult tag = ReadGd3Tag(bytes);
    if (tag.ok())
        YearFromDate(tag.tag.releaseDate);

    if (const NsfHeaderResult nsf = ReadNsfHeader(bytes); nsf.ok()) {
        CheckProgram(nsf.header, size);
        ExpansionChipNames(nsf.header.expansionChips);
    }
    if (const NsfeResult nsfe = ReadNsfe(bytes); nsfe.ok()) {
        CheckProgram(nsfe.nsfe.header, size);
        // Playlist entries count from 0 although firstSong counts from 1: with songCount 5,
        // entries 0 to 4 pass.
        for (const int song : nsfe.nsfe.playlist)
            Check(song >= 0 && song < nsfe.nsfe.header.songCount);
    }

    for (const PlaylistEntry& entry : ReadM3uPlaylist(text)) {
        Check(IsValidUtf8(entry.file) && IsValidUtf8(entry.title));
        Check(StaysInsideTheFolder(entry.file));
        for (const int milliseconds : {entry.timeMilliseconds, entry.loopMilliseconds, entry.fadeMilliseconds})
            Check(milliseconds >= -1 && milliseconds <= maximumPlaylistMilliseconds);
    }
    // Takes the whole input, valid UTF-8 or not, and must return valid UTF-8 either way.
    Check(IsValidUtf8(Utf8OrLatin1(text)));
    return 0;
}
