#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct zip;

namespace vornel {

// The central directory of one ZIP archive, read with libzip: every entry's
// CRC32 as the directory records it, nothing decompressed. One archive at a
// time; GUI thread (or a tool's only thread).
class ZipDirectory {
public:
    enum class Search { Found, NotFound, Failed };

    ZipDirectory() = default;
    ~ZipDirectory();
    ZipDirectory(const ZipDirectory&) = delete;
    ZipDirectory& operator=(const ZipDirectory&) = delete;

    // Opens the archive and reads the CRC32 of every entry. False when it
    // cannot be opened (missing, not a ZIP archive, damaged directory).
    bool Open(const QString& path);
    // Closes the archive if it is open.
    void Close();

    // Goes through the entries from the first and stops at the first whose
    // CRC32 equals `crc`. Failed when an entry could not be read before a
    // match was found.
    Search FindCrc(std::uint32_t crc) const;

    // Looks up the entry named `name` (whole path inside the archive, letter
    // case ignored) and gives its CRC32.
    Search FindName(const QString& name, std::uint32_t& crc) const;

private:
    zip* archive_ = nullptr;
    std::vector<std::uint32_t> crcs_; // entries read, in directory order
    bool readFailed_ = false;         // an entry after crcs_ could not be read
};

} // namespace vornel
