#include "rom_loader.h"

#include "sound_program.h"

#include <zip.h>

#include <cstdio>
#include <memory>
#include <unordered_map>

namespace vornel::m1 {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::string ZipErrorText(int code) {
    zip_error_t detail;
    zip_error_init_with_code(&detail, code);
    std::string text = zip_error_strerror(&detail);
    zip_error_fini(&detail);
    return text;
}

// An open archive with the index of its entries by CRC32, built once.
struct OpenArchive {
    std::unique_ptr<zip_t, ArchiveCloser> handle;
    std::unordered_map<std::uint32_t, zip_uint64_t> byCrc;

    explicit OpenArchive(zip_t* archive) : handle(archive) {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = count - 1; i >= 0; --i) {
            zip_stat_t stat;
            if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_CRC))
                byCrc[stat.crc] = static_cast<zip_uint64_t>(i); // the first entry of a CRC wins
        }
    }
};

struct Found {
    zip_t* archive = nullptr;
    zip_uint64_t index = 0;
    zip_stat_t stat{};
};

bool FindByCrc(const std::vector<OpenArchive>& archives, std::uint32_t crc, Found& found) {
    for (const OpenArchive& archive : archives) {
        const auto entry = archive.byCrc.find(crc);
        if (entry != archive.byCrc.end() && zip_stat_index(archive.handle.get(), entry->second, 0, &found.stat) == 0) {
            found.archive = archive.handle.get();
            found.index = entry->second;
            return true;
        }
    }
    return false;
}

bool FindByName(const std::vector<OpenArchive>& archives, const std::string& name, Found& found) {
    for (const OpenArchive& archive : archives) {
        const zip_int64_t index = zip_name_locate(archive.handle.get(), name.c_str(), ZIP_FL_NOCASE);
        if (index >= 0 && zip_stat_index(archive.handle.get(), static_cast<zip_uint64_t>(index), 0, &found.stat) == 0) {
            found.archive = archive.handle.get();
            found.index = static_cast<zip_uint64_t>(index);
            return true;
        }
    }
    return false;
}

// Reads the whole entry. Damaged data fails part-way or at the end: the
// problem, else an empty text.
std::string ReadEntry(const Found& found, std::uint32_t size, std::vector<std::uint8_t>& data) {
    EntryHandle file(zip_fopen_index(found.archive, found.index, 0));
    if (!file)
        return zip_strerror(found.archive);
    data.assign(size, 0);
    zip_uint64_t done = 0;
    while (done < size) {
        const zip_int64_t part = zip_fread(file.get(), data.data() + done, size - done);
        if (part <= 0)
            break;
        done += static_cast<zip_uint64_t>(part);
    }
    // libzip checks the entry's CRC when a read reaches its end: one more
    // read must find the end, with nothing left over.
    std::uint8_t beyond = 0;
    std::string problem;
    if (done != size || zip_fread(file.get(), &beyond, 1) != 0)
        problem = zip_file_strerror(file.get());
    const int closed = zip_fclose(file.release());
    if (problem.empty() && closed != 0)
        problem = ZipErrorText(closed);
    if (!problem.empty())
        data.clear();
    return problem;
}

} // namespace

RomLoadResult LoadRomFiles(const GameInfo& game, const std::vector<ArchiveLocation>& archives) {
    RomLoadResult result;
    std::vector<OpenArchive> open;
    // Problems with an optional archive count only when a file is missing.
    struct ArchiveProblem {
        std::string text;
        bool required;
    };
    std::vector<ArchiveProblem> archiveProblems;
    for (const ArchiveLocation& location : archives) {
        const auto problem = [&](std::string text) { archiveProblems.push_back({std::move(text), location.required}); };
        if (location.path.empty()) {
            problem(location.name + ": NOT FOUND");
            continue;
        }
        int error = 0;
        zip_t* archive = zip_open(location.path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!archive) {
            problem(location.name + ": damaged archive (" + ZipErrorText(error) + ")");
            continue;
        }
        if (const zip_int64_t entries = zip_get_num_entries(archive, 0); entries > maximumArchiveEntries) {
            zip_discard(archive);
            problem(location.name + ": refused, " + std::to_string(entries) + " entries (at most " +
                    std::to_string(maximumArchiveEntries) + ")");
            continue;
        }
        open.emplace_back(archive);
    }

    bool missing = false;
    for (const RomFileInfo& rom : game.roms) {
        std::vector<std::uint8_t> data;
        Found found;
        const bool located = rom.crc != 0 ? FindByCrc(open, rom.crc, found) || FindByName(open, rom.name, found)
                                          : FindByName(open, rom.name, found);
        if (!located) {
            result.errors.push_back(rom.name + ": NOT FOUND");
            missing = true;
        } else if ((found.stat.valid & ZIP_STAT_SIZE) && found.stat.size != rom.size) {
            result.errors.push_back(rom.name + ": wrong size (expected " + std::to_string(rom.size) + ", found " +
                                    std::to_string(found.stat.size) + ")");
        } else if (const std::string problem = ReadEntry(found, rom.size, data); !problem.empty()) {
            result.errors.push_back(rom.name + ": damaged data (" + problem + ")");
        } else if (const std::uint32_t crc = Crc32(data); rom.crc != 0 && crc != rom.crc) {
            result.errors.push_back(rom.name + ": wrong CRC (expected " + Hex(rom.crc) + ", found " + Hex(crc) + ")");
            data.clear();
        }
        result.files.push_back(std::move(data));
    }
    std::vector<std::string> lines;
    for (ArchiveProblem& problem : archiveProblems) {
        if (problem.required || missing)
            lines.push_back(std::move(problem.text));
    }
    result.errors.insert(result.errors.begin(), lines.begin(), lines.end());
    if (!result.ok())
        result.files.clear();
    return result;
}

} // namespace vornel::m1
