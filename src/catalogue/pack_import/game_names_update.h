#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

namespace vornel::packs {

// The localized-title file (lists/jp/vm1.txt: UTF-8 with byte-order mark,
// "set TAB title [TAB sort title]" per line, "//" comments) with the lines
// of the import's packs brought up to date: for each set name in `managed`
// its line becomes "set TAB title" when `titles` has one and goes
// otherwise. Every other line stays as it was. A set new to the file gets
// a line at its end. Pure function, any thread.
QByteArray UpdatedGameNames(const QByteArray& current, const QMap<QString, QString>& titles,
                            const QSet<QString>& managed);

} // namespace vornel::packs
