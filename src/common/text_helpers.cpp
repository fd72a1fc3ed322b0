#include "common/text_helpers.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vornel {

std::optional<WideInteger> ParseWideInteger(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    bool hexadecimal = false;
    if (i < n && (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
        hexadecimal = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0') && text.at(i + 1) == QLatin1Char('x')) {
        hexadecimal = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    const int base = hexadecimal ? 16 : 10;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool isDecimal = c >= '0' && c <= '9';
        const bool isHex = isDecimal || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!(hexadecimal ? isHex : isDecimal))
            return std::nullopt;
        const int digit = isDecimal ? c - u'0' : (c >= u'a' ? c - u'a' + 10 : c - u'A' + 10);
        // Any number of digits is read; the value stops growing at the cap.
        value = std::min(value * base + digit, WideIntegerCap);
    }
    return WideInteger{negative ? -value : value, hexadecimal};
}

std::optional<int> ParseInteger(const QString& text) {
    const std::optional<WideInteger> wide = ParseWideInteger(text);
    if (!wide)
        return std::nullopt;
    const qint64 value = wide->value;
    if (wide->hexadecimal) {
        // Hexadecimal up to FFFFFFFF, taken as the signed 32-bit pattern.
        if (value > qint64(0xFFFFFFFF) || value < -qint64(0xFFFFFFFF))
            return std::nullopt;
        return static_cast<int>(static_cast<std::uint32_t>(value));
    }
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

QString GetAttribute(const QString& name, const QString& text) {
    const QString assignment = name + QLatin1Char('=');
    if (!text.contains(QLatin1Char(' ') + assignment) && !text.contains(QLatin1Char('<') + assignment))
        return {};
    const qsizetype at = text.indexOf(assignment);
    const qsizetype start = at + assignment.size() + 1; // skip the opening quote, whatever it is
    if (start > text.size())
        return {};
    const qsizetype end = text.indexOf(QLatin1Char('"'), start);
    if (end < 0)
        return {};
    return text.mid(start, end - start);
}

QString TrimText(const QString& text) {
    const auto isTrimmed = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString DecodeLegacyText(const QByteArray& bytes, int language) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeCodePage(bytes, language);
}

QString DecodeCodePage(const QByteArray& bytes, int language) {
    QStringDecoder legacy(language == 1 ? "CP932" : "windows-1252");
    if (!legacy.isValid())
        return QString::fromLatin1(bytes);
    return legacy.decode(bytes);
}

bool IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes); // the decoding runs when the result is taken
    return !utf8.hasError();
}

bool HasUtf8Mark(const QByteArray& bytes) {
    return bytes.startsWith("\xEF\xBB\xBF");
}

QList<QByteArray> SplitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        qsizetype stop = end;
        if (!last && stop > start && bytes.at(stop - 1) == '\r')
            --stop;
        lines.append(bytes.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

int SplitCommaList(const QString& text, QStringList& list) {
    list.clear();
    if (text.isEmpty())
        return 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (true) {
        if (i < n && text.at(i) == u'"') {
            QString item;
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == u'"') {
                    if (j + 1 < n && text.at(j + 1) == u'"') {
                        item += u'"';
                        j += 2;
                        continue;
                    }
                    ++j; // the closing quote
                    break;
                }
                item += text.at(j);
                ++j;
            }
            list.append(item);
            if (j < n)
                ++j; // the separator after the quoted item
            i = j;
            continue;
        }
        const qsizetype comma = text.indexOf(u',', i);
        if (comma < 0)
            break;
        list.append(text.mid(i, comma - i));
        i = comma + 1;
    }
    list.append(text.mid(i));
    return int(list.size());
}

} // namespace vornel
