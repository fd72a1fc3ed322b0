#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace vornel::packs {

// Set names of imported packs: at most this many lowercase ASCII letters
// and digits, so that they work as file names everywhere and as ROM set
// names of the engine. Pure functions, any thread.
inline constexpr int kMaxSetNameLength = 16;

// The set name a pack's name suggests: letters of other scripts written in
// ASCII where a simple rule knows them (accented Latin, Greek, Cyrillic,
// kana), everything else dropped, cut to the maximum length. "pack" when
// nothing is left.
QString SetNameBase(const QString& packName);

// `base` itself when it is not taken, else base + "2", "3", ... (the base
// cut so that the name stays within the maximum length), the first that
// is not taken.
QString UniqueSetName(const QString& base, const QSet<QString>& taken);

// Whether `name` has the form of a set name made by SetNameBase and
// UniqueSetName (so that it is safe in a file name).
bool IsPackSetName(const QString& name);

// The set names of the "[game <name>]" sections of a driver list.
QSet<QString> DriverListSetNames(const QByteArray& text);

} // namespace vornel::packs
