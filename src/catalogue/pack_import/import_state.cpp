#include "catalogue/pack_import/import_state.h"

#include "catalogue/pack_import/pack_import.h"
#include "catalogue/pack_import/set_names.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <optional>

namespace vornel::packs {

namespace {

const QString kSource = QStringLiteral("source");
const QString kKind = QStringLiteral("kind");
const QString kSize = QStringLiteral("size");
const QString kModified = QStringLiteral("modified");
const QString kSet = QStringLiteral("set");
const QString kTitle = QStringLiteral("title");
const QString kTitleJapanese = QStringLiteral("titleJapanese");
const QString kSection = QStringLiteral("section");
const QString kLists = QStringLiteral("lists");

QString KindWord(PackDescription::Kind kind) {
    switch (kind) {
    case PackDescription::Kind::Folder:
        return QStringLiteral("folder");
    case PackDescription::Kind::SingleFile:
        return QStringLiteral("file");
    default:
        return QStringLiteral("archive");
    }
}

std::optional<PackDescription::Kind> KindFromWord(const QString& word) {
    for (const auto kind :
         {PackDescription::Kind::Archive, PackDescription::Kind::Folder, PackDescription::Kind::SingleFile})
        if (KindWord(kind) == word)
            return kind;
    return std::nullopt;
}

std::optional<ImportedPack> PackFromJson(const QJsonObject& object) {
    ImportedPack pack;
    pack.sourcePath = object.value(kSource).toString();
    pack.setName = object.value(kSet).toString();
    const auto kind = KindFromWord(object.value(kKind).toString());
    if (pack.sourcePath.isEmpty() || !IsPackSetName(pack.setName) || !kind)
        return std::nullopt;
    pack.kind = *kind;
    // Sizes and times are kept as text: a double would round them.
    pack.size = object.value(kSize).toString().toLongLong();
    pack.modified = object.value(kModified).toString().toLongLong();
    pack.title = object.value(kTitle).toString();
    pack.titleJapanese = object.value(kTitleJapanese).toString();
    pack.gameSection = object.value(kSection).toString();
    const QJsonObject lists = object.value(kLists).toObject();
    for (auto list = lists.begin(); list != lists.end(); ++list) {
        const bool known =
            list.key() == TrackListPath(pack.setName, false) || list.key() == TrackListPath(pack.setName, true);
        if (known)
            pack.lists.insert(list.key(), list.value().toString());
    }
    return pack;
}

QJsonObject PackToJson(const ImportedPack& pack) {
    QJsonObject lists;
    for (auto list = pack.lists.cbegin(); list != pack.lists.cend(); ++list)
        lists.insert(list.key(), list.value());
    return QJsonObject{{kSource, pack.sourcePath},
                       {kKind, KindWord(pack.kind)},
                       {kSize, QString::number(pack.size)},
                       {kModified, QString::number(pack.modified)},
                       {kSet, pack.setName},
                       {kTitle, pack.title},
                       {kTitleJapanese, pack.titleJapanese},
                       {kSection, pack.gameSection},
                       {kLists, lists}};
}

} // namespace

QString ImportStatePath(const QString& programFolder) {
    return PackArchiveFolder(programFolder) + QStringLiteral("/import-state.json");
}

ImportState ParseImportState(const QByteArray& bytes) {
    ImportState state;
    const QJsonArray packs = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("packs")).toArray();
    QSet<QString> setNames;
    for (const QJsonValue& value : packs) {
        std::optional<ImportedPack> pack = PackFromJson(value.toObject());
        if (!pack || setNames.contains(pack->setName) || state.packs.count(pack->sourcePath))
            continue;
        setNames.insert(pack->setName);
        state.packs.emplace(pack->sourcePath, std::move(*pack));
    }
    return state;
}

QByteArray ImportStateBytes(const ImportState& state) {
    QJsonArray packs;
    for (const auto& [source, pack] : state.packs)
        packs.append(PackToJson(pack));
    return QJsonDocument(QJsonObject{{QStringLiteral("packs"), packs}}).toJson(QJsonDocument::Indented);
}

QString TrackListPath(const QString& setName, bool japanese) {
    return (japanese ? QStringLiteral("lists/jp/") : QStringLiteral("lists/en/")) + setName + QStringLiteral(".lst");
}

} // namespace vornel::packs
