#include "catalogue/rom_audit.h"

#include "catalogue/folder_listing.h"
#include "catalogue/zip_directory.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace vornel {

namespace {

using Search = ZipDirectory::Search;

const QString kOkText = QStringLiteral("OK");
const QString kNotFoundText = QStringLiteral("Not found");

// The archives of a game's set: its own and, for a clone, its parent's.
struct SetArchives {
    QString romName;
    QString parentName;
    bool hasParent = false;
    QString mainPath;   // empty when not found
    QString parentPath; // empty when not found or no parent
};

SetArchives LocateArchives(const EngineApi& engine, const RomFolders& folders, int game) {
    SetArchives set;
    set.romName = engine.text(ENGINE_INFO_SET_NAME, game);
    set.parentName = engine.text(ENGINE_INFO_PARENT, game);
    set.hasParent = engine.get_info_int(ENGINE_INFO_HAS_PARENT, game) == 1;
    set.mainPath = FindSetZip(folders, set.romName + QStringLiteral(".zip"));
    if (set.hasParent)
        set.parentPath = FindSetZip(folders, set.parentName + QStringLiteral(".zip"));
    return set;
}

int FileKey(int file, int game) {
    return file * 65536 + game;
}

// The full audit's pass over one archive: marks the files it holds by CRC
// and gives the texts of files found only by name. Returns false when the
// archive failed; files after the failure keep their texts.
bool AuditArchive(const QString& path, bool parent, QList<TRomInfo>& files, int& remaining) {
    ZipDirectory archive;
    if (!archive.Open(path))
        return false;
    for (TRomInfo& file : files) {
        if (parent && file.Found)
            continue;
        const Search byCrc = archive.FindCrc(file.Crc);
        if (byCrc == Search::Failed)
            return false;
        if (byCrc == Search::Found) {
            file.Found = true;
            file.StatusText = parent ? QStringLiteral("OK in parent") : kOkText;
            if (!parent)
                --remaining;
            continue;
        }
        std::uint32_t entryCrc = 0;
        const Search byName = archive.FindName(file.FileName, entryCrc);
        if (byName == Search::Failed)
            return false;
        if (byName == Search::NotFound)
            continue;
        if (file.Crc == 0)
            file.StatusText = kOkText;
        else
            file.StatusText =
                QStringLiteral("Wrong CRC: ") + CrcText(entryCrc) + (parent ? QStringLiteral(" in parent") : QString());
    }
    return true;
}

// The quick audit's pass over one archive: marks found files by CRC, or by
// name when the expected CRC is 0. Failures end the pass silently.
void QuickAuditArchive(const EngineApi& engine, const QString& path, int game, std::vector<bool>& found,
                       int& remaining) {
    ZipDirectory archive;
    if (!archive.Open(path))
        return;
    for (int file = 0; file < int(found.size()); ++file) {
        if (found[std::size_t(file)])
            continue;
        const auto crc = static_cast<std::uint32_t>(engine.get_info_int(ENGINE_INFO_ROM_FILE_CRC, FileKey(file, game)));
        Search search = archive.FindCrc(crc);
        if (search == Search::NotFound && crc == 0) {
            std::uint32_t entryCrc = 0;
            search = archive.FindName(engine.text(ENGINE_INFO_ROM_FILE_NAME, FileKey(file, game)), entryCrc);
        }
        if (search == Search::Failed)
            return;
        if (search == Search::Found) {
            found[std::size_t(file)] = true;
            --remaining;
        }
    }
}

} // namespace

QString FindSetZip(const RomFolders& folders, const QString& fileName) {
    if (folders.index && !fileName.contains(u'/')) {
        const RomFolderIndex& index = *folders.index;
        for (qsizetype dir = 0; dir < index.files.size(); ++dir) {
            if (index.files.at(dir).contains(fileName))
                return index.absoluteDirs.at(dir) + fileName;
        }
        return {};
    }
    const QDir base(folders.ProgramFolder);
    for (const QString& dir : folders.RomDirs) {
        const QString candidate = dir + QLatin1Char('/') + fileName;
        const QFileInfo info(QDir::isAbsolutePath(candidate) ? candidate : base.filePath(candidate));
        if (info.isFile())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

RomFolders IndexRomFolders(RomFolders folders) {
    auto index = std::make_shared<RomFolderIndex>();
    const QDir base(folders.ProgramFolder);
    for (const QString& dir : std::as_const(folders.RomDirs)) {
        // The same folder as FindSetZip's candidates: dir + "/" + name.
        const QString path = QDir::isAbsolutePath(dir + u'/') ? dir + u'/' : base.filePath(dir + u'/');
        const QDir folder(path);
        QString absolute = QDir::cleanPath(folder.absolutePath());
        if (!absolute.endsWith(u'/'))
            absolute += u'/';
        index->absoluteDirs.append(absolute);
        index->files.append(FileNamesIn(path));
    }
    folders.index = std::move(index);
    return folders;
}

RomAudit AuditRomSet(const EngineApi& engine, const RomFolders& folders, int game) {
    const SetArchives set = LocateArchives(engine, folders, game);
    RomAudit audit;
    audit.Game = game;
    audit.RomName = set.romName;
    audit.HasParent = set.hasParent;
    audit.ParentLabel = set.hasParent ? set.parentName : QStringLiteral("None");
    audit.MainPath = set.mainPath;
    audit.MainPathText = set.mainPath.isEmpty() ? kNotFoundText : set.mainPath;
    audit.ParentPath = set.parentPath;
    if (set.hasParent)
        audit.ParentPathText = set.parentPath.isEmpty() ? kNotFoundText : set.parentPath;

    const int count = std::max(0, engine.get_info_int(ENGINE_INFO_ROM_FILE_COUNT, game));
    for (int file = 0; file < count; ++file) {
        TRomInfo info;
        info.FileName = engine.text(ENGINE_INFO_ROM_FILE_NAME, FileKey(file, game));
        info.Crc = static_cast<std::uint32_t>(engine.get_info_int(ENGINE_INFO_ROM_FILE_CRC, FileKey(file, game)));
        info.Size = engine.get_info_int(ENGINE_INFO_ROM_FILE_SIZE, FileKey(file, game));
        info.StatusText = kNotFoundText;
        audit.Files.append(info);
    }
    int remaining = count;
    if (!set.mainPath.isEmpty() && !AuditArchive(set.mainPath, false, audit.Files, remaining))
        audit.Warning = set.romName + QStringLiteral(".zip may be corrupted!!");
    if (remaining != 0 && !set.parentPath.isEmpty() && !AuditArchive(set.parentPath, true, audit.Files, remaining))
        audit.Warning = set.parentName + QStringLiteral(".zip may be corrupted!!");

    audit.Status = Ok;
    for (const TRomInfo& file : audit.Files) {
        if (!file.StatusText.contains(kOkText))
            audit.Status = Problem;
    }
    if (set.mainPath.isEmpty() && set.parentPath.isEmpty())
        audit.Status = Missing;
    return audit;
}

RomSetStatus QuickAudit(const EngineApi& engine, const RomFolders& folders, int game) {
    const SetArchives set = LocateArchives(engine, folders, game);
    if (set.mainPath.isEmpty() && set.parentPath.isEmpty())
        return Missing;
    const int count = std::max(0, engine.get_info_int(ENGINE_INFO_ROM_FILE_COUNT, game));
    std::vector<bool> found(std::size_t(count), false);
    int remaining = count;
    if (!set.mainPath.isEmpty())
        QuickAuditArchive(engine, set.mainPath, game, found, remaining);
    if (remaining == 0)
        return Ok;
    if (!set.parentPath.isEmpty())
        QuickAuditArchive(engine, set.parentPath, game, found, remaining);
    return remaining == 0 ? Ok : Problem;
}

void ScanPresence(CatalogueState& state, const RomFolders& romFolders) {
    RefreshListFlags(state, romFolders.ProgramFolder);
    // One read of each folder instead of two look-ups per game: a first
    // start with a large catalogue would otherwise wait on the disk.
    const RomFolders folders = romFolders.index ? romFolders : IndexRomFolders(romFolders);
    // Either archive in any folder counts, which is the same as looking for
    // both folder by folder.
    for (TROMList& record : state.Catalogue) {
        const bool present = (!record.ParentName.isEmpty() &&
                              !FindSetZip(folders, record.ParentName + QStringLiteral(".zip")).isEmpty()) ||
                             !FindSetZip(folders, record.RomName + QStringLiteral(".zip")).isEmpty();
        record.Status = present ? Ok : Missing;
    }
}

void ApplyAuditResult(CatalogueState& state, const RomAudit& audit, const QString& programFolder) {
    if (audit.Game < 0 || audit.Game >= std::ssize(state.Catalogue))
        return;
    TROMList& record = state.Catalogue[audit.Game];
    record.Status = audit.Status;
    RefreshListFlag(record, programFolder, state.ListFolder);
}

QString CrcText(std::uint32_t crc) {
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

QStringList AuditRowTexts(const TRomInfo& file) {
    return {file.FileName, QString::number(file.Size), CrcText(file.Crc), file.StatusText};
}

QString AuditClipboardText(const QList<TRomInfo>& files) {
    QString text;
    for (const TRomInfo& file : files)
        text += AuditRowTexts(file).join(u'\t') + QStringLiteral("\r\n");
    return text;
}

} // namespace vornel
