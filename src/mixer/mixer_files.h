#pragma once

#include "common/mixer_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vornel {

// Reading and writing the per-game mixer files (m1cfg/<RomName>.cfg) and
// reading the hand-written m1cfg/default.cfg. Plain functions, no widgets;
// the file functions run on the GUI thread. No function here throws or shows
// a message: unreadable or malformed input gives fewer entries, a file that
// cannot be written or removed is logged and reported by the return value.

// "&" -> "&amp;", then "<" -> "&lt;", ">" -> "&gt;", '"' -> "&quot;".
QString XmlEscape(const QString& text);

// "yes" or "no".
QString YesNo(bool value);

// False when the lower-cased text contains "no"; true otherwise (also for an
// empty value).
bool IsEnabledText(const QString& text);

// The folder of the mixer files: programFolder + "m1cfg".
QString MixerFolder(const QString& programFolder);

// The path of a game's mixer file, or empty when romName cannot name a file
// inside the mixer folder (empty, a path separator, "." or "..").
QString MixerFilePath(const QString& programFolder, const QString& romName);

// The bytes of a game's mixer file for `channels` (only the first
// MaxMixerChannels entries count): only the channels that differ from "on at
// the default volume" are written. Empty when nothing differs.
QByteArray MixerFileBytes(const QString& romName, const QList<TMixer>& channels);

// Both readers take the language in use (0 English, 1 Japanese): a file
// without the UTF-8 byte-order mark that is not valid UTF-8 is read in that
// language's legacy code page.

// The stream entries of a game's mixer file, in file order. Name stays empty
// and DefVolume 0; Volume -1 means the file gave no volume.
QList<TMixer> ParseMixerFile(const QByteArray& bytes, int language);

// The default volumes of default.cfg, in file order.
QList<TDefMixer> ParseDefaultMixer(const QByteArray& bytes, int language);

// Writes the game's mixer file atomically, or removes it when nothing
// differs. The caller does not call this when no game is loaded. Returns
// false (after logging) when the folder, the file or its removal failed.
bool SaveMixerFile(const QString& programFolder, const QString& romName, const QList<TMixer>& channels);

// The saved entries of the game's mixer file; empty when there is none.
QList<TMixer> LoadMixerFile(const QString& programFolder, const QString& romName, int language);

// The entries of default.cfg; empty when there is none.
QList<TDefMixer> LoadDefaultMixer(const QString& programFolder, int language);

} // namespace vornel
