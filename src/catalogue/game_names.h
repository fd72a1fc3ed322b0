#pragma once

#include "common/rom_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vornel {

struct CatalogueState;

// Splits line at every TAB into fields (not trimmed) and returns their
// number: no TAB gives one field, a trailing TAB a final empty field.
int SplitTabs(const QString& line, QStringList& fields);

// Applies the bytes of a localized title file (vm1.txt) to the catalogue:
// RomName TAB title [TAB sort title] per line, "//" comments, blank lines
// allowed, the last line for a game wins. Returns false, changing nothing,
// when the bytes do not start with the UTF-8 byte-order mark.
bool ApplyGameNames(const QByteArray& bytes, RomCatalogue& catalogue);

// Reads programFolder + ListFolder + "vm1.txt" into the catalogue. Returns
// true when the file is missing or was read, false when it exists without
// the UTF-8 byte-order mark (an outdated 8-bit file, left unused).
bool LoadGameNames(CatalogueState& state, const QString& programFolder);

// The catalogue's titles in the title file's layout: RomName TAB GameTitle
// TAB SortTitle CR LF per game, in catalogue order (the browser's hidden
// export to the clipboard).
QString TitleTableText(const RomCatalogue& catalogue);

} // namespace vornel
