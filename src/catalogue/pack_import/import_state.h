#pragma once

#include "catalogue/pack_import/pack_description.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>
#include <map>

namespace vornel::packs {

// What the import wrote for one pack, kept between imports so that an
// unchanged pack need not be read again and keeps its set name.
struct ImportedPack {
    QString sourcePath;
    PackDescription::Kind kind = PackDescription::Kind::Archive;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    QString setName;
    QString title;
    QString titleJapanese;
    QString gameSection;          // the pack's section of m1packs.ini
    QMap<QString, QString> lists; // track list (relative to the program folder) -> hash of what was written
};

// The import's state: the packs by source path. Pure data, any thread.
struct ImportState {
    std::map<QString, ImportedPack> packs;
};

// The state file, below the program folder.
QString ImportStatePath(const QString& programFolder);

// Parses the state file's bytes. A damaged file, or a damaged entry, is
// left out (the packs are then read again): never more than what the file
// holds intact. Set names and list paths that the import could not have
// written are refused, so that the state never points outside its files.
ImportState ParseImportState(const QByteArray& bytes);

QByteArray ImportStateBytes(const ImportState& state);

// The relative path of a pack's track list: "lists/en/<set>.lst" or
// "lists/jp/<set>.lst".
QString TrackListPath(const QString& setName, bool japanese);

} // namespace vornel::packs
