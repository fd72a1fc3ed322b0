#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vornel {

// The integer reader shared by track lists, mixer files and settings:
// optional leading blanks, an optional sign, then decimal digits, or
// hexadecimal digits after exactly one of "$", "x", "X" or "0x". Nothing may
// follow the digits. Values must fit 32 bits (hexadecimal up to FFFFFFFF,
// taken as the signed 32-bit pattern). Returns nothing for any other text.
std::optional<int> ParseInteger(const QString& text);

// The same reader without the 32-bit limit, for callers that must tell a
// number that is too large from text that is no number at all. Magnitudes
// stop growing at WideIntegerCap, however many digits are written.
struct WideInteger {
    qint64 value;
    bool hexadecimal;
};
inline constexpr qint64 WideIntegerCap = qint64(1) << 48;
std::optional<WideInteger> ParseWideInteger(const QString& text);

// The double-quoted value of attribute `name` in a one-line tag `text`:
// empty unless the text contains " name=" or "<name="; the value starts one
// character after the first "name=" and runs up to the next double quote.
QString GetAttribute(const QString& name, const QString& text);

// Removes spaces and control characters at both ends.
QString TrimText(const QString& text);

// Decodes the bytes of a text file that has no UTF-8 byte-order mark: as
// UTF-8 when they are valid UTF-8, otherwise with the legacy code page of
// the language (0 English: windows-1252, 1 Japanese: CP932).
QString DecodeLegacyText(const QByteArray& bytes, int language);

// Decodes bytes with the legacy code page of the language, whatever they are.
QString DecodeCodePage(const QByteArray& bytes, int language);

// True when the bytes are valid UTF-8.
bool IsValidUtf8(const QByteArray& bytes);

// True when the bytes start with the UTF-8 byte-order mark EF BB BF.
bool HasUtf8Mark(const QByteArray& bytes);

// Splits file bytes into lines ending at LF (a CR before the LF is dropped;
// a lone CR does not end a line). A final line without LF counts; an empty
// final piece after the last LF does not.
QList<QByteArray> SplitLines(const QByteArray& bytes);

// Splits a comma list into items and returns their number. An item that
// starts with a double quote runs to the closing quote, two quotes in a row
// standing for one. The text after the last separator always counts as an
// item, even when empty: "1,2," gives three items, "" gives none.
int SplitCommaList(const QString& text, QStringList& list);

} // namespace vornel
