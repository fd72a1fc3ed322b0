#include "app/cli_commands.h"
#include "app/cli_engine.h"
#include "app/settings_file.h"
#include "catalogue/catalogue.h"
#include "catalogue/rom_audit.h"
#include "common/settings.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace vornel {

namespace {

int VerifyUsage() {
    QTextStream(stderr) << "usage: vornel-cli verify [--json] [--full] [SET...]\n";
    return 2;
}

QString StatusWord(RomSetStatus status) {
    switch (status) {
    case Ok:
        return QStringLiteral("ok");
    case Problem:
        return QStringLiteral("problem");
    default:
        return QStringLiteral("missing");
    }
}

// One audited set: the full audit with --full, else the quick audit and
// where its archives are.
struct VerifiedSet {
    QString rom;
    RomSetStatus status = Missing;
    QString mainPath;
    QString parentPath;
    QString warning;
    QList<TRomInfo> files;
};

VerifiedSet Verify(const EngineApi& engine, const RomFolders& folders, const TROMList& game, bool full) {
    VerifiedSet set;
    set.rom = game.RomName;
    if (full) {
        const RomAudit audit = AuditRomSet(engine, folders, game.GameNo);
        set.status = audit.Status;
        set.mainPath = audit.MainPath;
        set.parentPath = audit.ParentPath;
        set.warning = audit.Warning;
        set.files = audit.Files;
        return set;
    }
    set.status = QuickAudit(engine, folders, game.GameNo);
    set.mainPath = FindSetZip(folders, game.RomName + QStringLiteral(".zip"));
    if (engine.get_info_int(ENGINE_INFO_HAS_PARENT, game.GameNo) == 1)
        set.parentPath = FindSetZip(folders, game.ParentName + QStringLiteral(".zip"));
    return set;
}

QJsonValue PathOrNull(const QString& path) {
    return path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(path);
}

QByteArray VerifyJson(const QList<VerifiedSet>& sets, bool full) {
    QJsonArray array;
    for (const VerifiedSet& set : sets) {
        QJsonObject object;
        object.insert(QStringLiteral("rom"), set.rom);
        object.insert(QStringLiteral("status"), StatusWord(set.status));
        object.insert(QStringLiteral("main"), PathOrNull(set.mainPath));
        object.insert(QStringLiteral("parent"), PathOrNull(set.parentPath));
        // Only the full audit looks for damaged archives; after the quick
        // audit the warning is unknown rather than empty.
        object.insert(QStringLiteral("warning"), full ? QJsonValue(set.warning) : QJsonValue(QJsonValue::Null));
        if (full) {
            QJsonArray files;
            for (const TRomInfo& file : set.files) {
                QJsonObject entry;
                entry.insert(QStringLiteral("name"), file.FileName);
                entry.insert(QStringLiteral("size"), file.Size);
                entry.insert(QStringLiteral("crc"), CrcText(file.Crc));
                entry.insert(QStringLiteral("status"), file.StatusText);
                files.append(entry);
            }
            object.insert(QStringLiteral("files"), files);
        }
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QString VerifyText(const QList<VerifiedSet>& sets) {
    QString text;
    for (const VerifiedSet& set : sets) {
        text += set.rom + u'\t' + StatusWord(set.status) + u'\n';
        for (const TRomInfo& file : set.files)
            text += QStringLiteral("  ") + AuditRowTexts(file).join(u'\t') + u'\n';
        if (!set.warning.isEmpty())
            text += QStringLiteral("  ") + set.warning + u'\n';
    }
    return text;
}

QString SummaryLine(const QList<VerifiedSet>& sets) {
    int counts[3] = {0, 0, 0};
    for (const VerifiedSet& set : sets)
        ++counts[set.status];
    return QStringLiteral("%1 OK, %2 with a problem, %3 missing\n")
        .arg(counts[Ok])
        .arg(counts[Problem])
        .arg(counts[Missing]);
}

} // namespace

int RunVerify(const QStringList& arguments, const ProgramFolders& programFolders) {
    const QString& programFolder = programFolders.program;
    bool json = false;
    bool full = false;
    QStringList names;
    for (const QString& argument : arguments) {
        if (argument == u"--json")
            json = true;
        else if (argument == u"--full")
            full = true;
        else if (argument.startsWith(u'-'))
            return VerifyUsage();
        else
            names.append(argument);
    }

    Settings settings;
    ReadSettings(programFolder, settings);
    const RomFolders folders{settings.RomDirs, programFolder, nullptr};
    const CliEngine engine(programFolders);
    if (!engine.started())
        return 1;
    CatalogueState state;
    BuildCatalogue(engine.api(), state);

    QList<const TROMList*> chosen;
    if (names.isEmpty()) {
        for (const TROMList& game : std::as_const(state.Catalogue))
            chosen.append(&game);
    } else {
        QHash<QString, const TROMList*> byName;
        for (auto game = state.Catalogue.crbegin(); game != state.Catalogue.crend(); ++game)
            byName.insert(game->RomName, &*game); // the first game of a name wins
        for (const QString& name : std::as_const(names)) {
            const TROMList* game = byName.value(name);
            if (!game) {
                QTextStream(stderr) << "vornel-cli: no game has the ROM set " << name << '\n';
                return 2;
            }
            chosen.append(game);
        }
    }

    QList<VerifiedSet> sets;
    for (const TROMList* game : std::as_const(chosen))
        sets.append(Verify(engine.api(), folders, *game, full));

    if (json) {
        const QByteArray bytes = VerifyJson(sets, full);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    } else {
        QTextStream(stdout) << VerifyText(sets) << SummaryLine(sets);
    }
    std::fflush(stdout);
    const bool allOk = std::all_of(sets.cbegin(), sets.cend(), [](const VerifiedSet& set) { return set.status == Ok; });
    return allOk ? 0 : 1;
}

} // namespace vornel
