#include "rom_loader.h"

#include "sound_program.h"

#include <zip.h>

#include <cstdio>
#include <memory>

namespace vornel::m1 {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

struct Found {
    zip_t* archive = nullptr;
    zip_uint64_t index = 0;
    zip_stat_t stat{};
};

bool FindByCrc(const std::vector<ArchiveHandle>& archives, std::uint32_t crc, Found& found) {
    for (const ArchiveHandle& archive : archives) {
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) == 0 &&
                (stat.valid & ZIP_STAT_CRC) && stat.crc == crc) {
                found = {archive.get(), static_cast<zip_uint64_t>(i), stat};
                return true;
            }
        }
    }
    return false;
}

bool FindByName(const std::vector<ArchiveHandle>& archives, const std::string& name, Found& found) {
    for (const ArchiveHandle& archive : archives) {
        const zip_int64_t index = zip_name_locate(archive.get(), name.c_str(), ZIP_FL_NOCASE);
        zip_stat_t stat;
        if (index >= 0 && zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0) {
            found = {archive.get(), static_cast<zip_uint64_t>(index), stat};
            return true;
        }
    }
    return false;
}

// Reads the whole entry; a damaged entry fails part-way and gives false.
bool ReadEntry(const Found& found, std::uint32_t size, std::vector<std::uint8_t>& data) {
    zip_file_t* file = zip_fopen_index(found.archive, found.index, 0);
    if (!file)
        return false;
    data.assign(size, 0);
    zip_uint64_t done = 0;
    while (done < size) {
        const zip_int64_t part = zip_fread(file, data.data() + done, size - done);
        if (part <= 0)
            break;
        done += static_cast<zip_uint64_t>(part);
    }
    const bool complete = done == size && zip_fclose(file) == 0;
    if (!complete)
        data.clear();
    return complete;
}

} // namespace

RomLoadResult LoadRomFiles(const GameInfo& game, const std::vector<ArchiveLocation>& archives) {
    RomLoadResult result;
    std::vector<ArchiveHandle> open;
    for (const ArchiveLocation& location : archives) {
        if (location.path.empty()) {
            result.errors.push_back(location.name + ": NOT FOUND");
            continue;
        }
        int error = 0;
        zip_t* archive = zip_open(location.path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!archive) {
            zip_error_t detail;
            zip_error_init_with_code(&detail, error);
            result.errors.push_back(location.name + ": damaged archive (" + zip_error_strerror(&detail) + ")");
            zip_error_fini(&detail);
            continue;
        }
        open.emplace_back(archive);
    }

    for (const RomFileInfo& rom : game.roms) {
        std::vector<std::uint8_t> data;
        Found found;
        const bool located = rom.crc != 0 ? FindByCrc(open, rom.crc, found) || FindByName(open, rom.name, found)
                                          : FindByName(open, rom.name, found);
        if (!located) {
            result.errors.push_back(rom.name + ": NOT FOUND");
        } else if ((found.stat.valid & ZIP_STAT_SIZE) && found.stat.size != rom.size) {
            result.errors.push_back(rom.name + ": wrong size (expected " + std::to_string(rom.size) + ", found " +
                                    std::to_string(found.stat.size) + ")");
        } else if (!ReadEntry(found, rom.size, data)) {
            result.errors.push_back(rom.name + ": read error (damaged data)");
        } else if (const std::uint32_t crc = Crc32(data); rom.crc != 0 && crc != rom.crc) {
            result.errors.push_back(rom.name + ": wrong CRC (expected " + Hex(rom.crc) + ", found " + Hex(crc) + ")");
            data.clear();
        }
        result.files.push_back(std::move(data));
    }
    if (!result.ok())
        result.files.clear();
    return result;
}

} // namespace vornel::m1
