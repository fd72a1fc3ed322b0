#pragma once

#include "catalogue/pack_import/pack_description.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vornel::packs {

// Writes packs in the engine's driver list syntax (m1packs.ini). Pure
// functions, any thread.

// A text as one value of the list: on one line, without the '|' that
// separates fields, trimmed.
QString DriverListValue(const QString& text);

// The names the pack's files have in its game and in an archive of the
// import's own, in the order of pack.files: the file names made safe as
// values and unique.
QStringList RomFileNames(const PackDescription& pack);

// The pack's "[game <set>]" section: title, year, maker, "board = pack",
// system, hardware, default and highest song, its rom and song lines.
QString GameSectionText(const PackDescription& pack, const QString& setName);

// The whole m1packs.ini: a header comment and the given sections.
QByteArray PackListText(const QStringList& sections);

} // namespace vornel::packs
