#include "support/rom_sets.h"

#include <QFile>

#include <zip.h>

#include <array>

namespace vornel::testing {

namespace {

std::vector<FakeSet> gSets;
bool gShutDown = false;
int gLateQueries = 0;

const FakeSet* SetOf(int game) {
    if (gShutDown)
        ++gLateQueries;
    return game >= 0 && game < int(gSets.size()) ? &gSets[std::size_t(game)] : nullptr;
}

const FakeRomFile* FileOf(int key) {
    const FakeSet* set = SetOf(key & 0xFFFF);
    const int file = key >> 16;
    return set && file >= 0 && file < int(set->files.size()) ? &set->files[std::size_t(file)] : nullptr;
}

int InfoInt(int code, int arg) {
    switch (code) {
    case ENGINE_INFO_GAME_COUNT:
        return int(gSets.size());
    case ENGINE_INFO_BOARD:
        return arg; // one board per game: its system and hardware
    case ENGINE_INFO_HAS_PARENT: {
        const FakeSet* set = SetOf(arg);
        return set && !set->parent.empty() ? 1 : 0;
    }
    case ENGINE_INFO_ROM_FILE_COUNT: {
        const FakeSet* set = SetOf(arg);
        return set ? int(set->files.size()) : 0;
    }
    case ENGINE_INFO_ROM_FILE_CRC: {
        const FakeRomFile* file = FileOf(arg);
        return file ? static_cast<int>(file->crc) : 0;
    }
    case ENGINE_INFO_ROM_FILE_SIZE: {
        const FakeRomFile* file = FileOf(arg);
        return file ? file->size : 0;
    }
    default:
        return 0;
    }
}

const char* InfoText(int code, int arg) {
    if (code == ENGINE_INFO_VERSION)
        return "0.7.9a1";
    if (code == ENGINE_INFO_ROM_FILE_NAME) {
        const FakeRomFile* file = FileOf(arg);
        return file ? file->name.c_str() : nullptr;
    }
    const FakeSet* set = SetOf(arg);
    if (!set)
        return nullptr;
    switch (code) {
    case ENGINE_INFO_SET_NAME:
        return set->rom.c_str();
    case ENGINE_INFO_PARENT:
        return set->parent.c_str();
    case ENGINE_INFO_TITLE:
        return set->title.empty() ? set->rom.c_str() : set->title.c_str();
    case ENGINE_INFO_YEAR:
        return set->year.c_str();
    case ENGINE_INFO_MAKER:
        return set->maker.c_str();
    case ENGINE_INFO_SYSTEM:
        return set->system.c_str();
    case ENGINE_INFO_HARDWARE:
        return set->hardware.c_str();
    default:
        return nullptr;
    }
}

int Init(int, m1snd_event_handler) {
    gShutDown = false;
    return 1;
}
void Shutdown() {
    gShutDown = true;
}
int Run(int, int) {
    return 0;
}
int SetOption(int, int) {
    return 0;
}
void SetInfoInt(int, int, int, int) {}
void SetInfoStr(int, const char*, int, int, int) {}

} // namespace

std::uint32_t Crc32(const QByteArray& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool WriteZip(const QString& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const ZipEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        if (!source || zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

void FakeSetEngine::Install(std::vector<FakeSet> sets) {
    gSets = std::move(sets);
    gShutDown = false;
    gLateQueries = 0;
}

EngineApi FakeSetEngine::Api() {
    EngineApi api;
    api.init = &Init;
    api.shutdown = &Shutdown;
    api.run = &Run;
    api.setoption = &SetOption;
    api.get_info_int = &InfoInt;
    api.get_info_str = &InfoText;
    api.set_info_int = &SetInfoInt;
    api.set_info_str = &SetInfoStr;
    return api;
}

std::vector<FakeSet>& FakeSetEngine::Sets() {
    return gSets;
}

int FakeSetEngine::QueriesAfterShutdown() {
    return gLateQueries;
}

void FakeSetEngine::ShutDown() {
    gShutDown = true;
}

} // namespace vornel::testing
