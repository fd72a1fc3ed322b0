// Feeds arbitrary bytes as a clone's own archive and as its parent's to the
// full and the quick audit; both must finish and agree on the status.
#include "catalogue/rom_audit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Game 0 "par" without files; game 1 "abc", a clone of "par", whose first
// file's CRC comes from the input.
std::uint32_t gFirstCrc = 0;

int InfoInt(int code, int arg) {
    const int game = arg & 0xFFFF;
    const int file = arg >> 16;
    switch (code) {
    case ENGINE_INFO_HAS_PARENT:
        return game == 1 ? 1 : 0;
    case ENGINE_INFO_ROM_FILE_COUNT:
        return game == 1 ? 3 : 0;
    case ENGINE_INFO_ROM_FILE_CRC:
        return file == 0 ? static_cast<int>(gFirstCrc) : (file == 1 ? 0 : -1);
    case ENGINE_INFO_ROM_FILE_SIZE:
        return 1024;
    default:
        return 0;
    }
}

const char* InfoText(int code, int arg) {
    static const char* const files[] = {"a.rom", "b.rom", "c/d.rom"};
    switch (code) {
    case ENGINE_INFO_SET_NAME:
        return arg == 1 ? "abc" : "par";
    case ENGINE_INFO_PARENT:
        return arg == 1 ? "par" : "";
    case ENGINE_INFO_ROM_FILE_NAME:
        return files[(arg >> 16) % 3];
    default:
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    static const QString roms = folder.path() + QStringLiteral("/roms/");
    static const bool made = QDir().mkpath(roms);
    (void)made;
    if (size >= 4)
        std::memcpy(&gFirstCrc, data, 4);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char* name : {"abc.zip", "par.zip"}) {
        QFile file(roms + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }

    vornel::EngineApi engine;
    engine.get_info_int = &InfoInt;
    engine.get_info_str = &InfoText;
    const vornel::RomFolders folders{{QStringLiteral("roms")}, folder.path() + QLatin1Char('/'), nullptr};
    const vornel::RomAudit audit = vornel::AuditRomSet(engine, folders, 1);
    if (vornel::QuickAudit(engine, folders, 1) != audit.Status)
        std::abort();
    return 0;
}
