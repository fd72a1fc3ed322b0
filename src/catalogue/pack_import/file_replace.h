#pragma once

#include <QByteArray>
#include <QString>

namespace vornel::packs {

// Replaces the file at `path` with `bytes` atomically (its folder made when
// missing), or leaves it untouched when it already holds exactly these
// bytes. Returns false when it could not be written; the old file then
// stays as it was. Any thread.
bool ReplaceFileIfChanged(const QString& path, const QByteArray& bytes);

// The bytes of the file at `path`; empty when it is missing or unreadable.
QByteArray ReadWholeFile(const QString& path);

// A hash of written bytes, to tell later whether a file was changed since.
QString ContentHash(const QByteArray& bytes);

} // namespace vornel::packs
