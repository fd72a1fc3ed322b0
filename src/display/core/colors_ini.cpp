#include "display/core/colors_ini.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace vornel {

namespace {

// The keys in the order in which a line is tested against them.
enum class ColorsKey {
    MW_FRAMECOLOR,
    TB_DESCCOLOR,
    TB_SONGCOLOR,
    IB_LABELCOLOR,
    IB_DESCCOLOR,
    LW_FONTCOLOR,
    LW_BGCOLOR,
    LW_PLAYINGCOLOR,
    LW_SELCOLOR,
    DIGIT_WIDTH,
    COLON_WIDTH
};

struct KeyName {
    ColorsKey key;
    const char* name;
};

constexpr KeyName kKeys[] = {
    {ColorsKey::MW_FRAMECOLOR, "MW_FRAMECOLOR"}, {ColorsKey::TB_DESCCOLOR, "TB_DESCCOLOR"},
    {ColorsKey::TB_SONGCOLOR, "TB_SONGCOLOR"},   {ColorsKey::IB_LABELCOLOR, "IB_LABELCOLOR"},
    {ColorsKey::IB_DESCCOLOR, "IB_DESCCOLOR"},   {ColorsKey::LW_FONTCOLOR, "LW_FONTCOLOR"},
    {ColorsKey::LW_BGCOLOR, "LW_BGCOLOR"},       {ColorsKey::LW_PLAYINGCOLOR, "LW_PLAYINGCOLOR"},
    {ColorsKey::LW_SELCOLOR, "LW_SELCOLOR"},     {ColorsKey::DIGIT_WIDTH, "DIGIT_WIDTH"},
    {ColorsKey::COLON_WIDTH, "COLON_WIDTH"},
};

std::optional<ColorsKey> FindKey(const QByteArray& line) {
    for (const KeyName& key : kKeys) {
        if (line.contains(key.name))
            return key.key;
    }
    return std::nullopt;
}

// Spaces and control characters count as blanks at either end of a value.
QByteArray TrimBlanks(const QByteArray& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<unsigned char>(text.at(begin)) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text.at(end - 1)) <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

std::optional<quint32> ReadHexColor(const QByteArray& value) {
    if (value.isEmpty())
        return std::nullopt;
    quint64 number = 0;
    for (const char c : value) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        number = number * 16 + static_cast<quint64>(digit);
        if (number > 0xFFFFFF)
            return std::nullopt;
    }
    return static_cast<quint32>(number);
}

std::optional<int> ReadDecimal(const QByteArray& value) {
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

quint32& ColorField(ThemeValues& values, ColorsKey key) {
    switch (key) {
    case ColorsKey::MW_FRAMECOLOR:
        return values.MW_FRAMECOLOR;
    case ColorsKey::TB_DESCCOLOR:
        return values.TB_DESCCOLOR;
    case ColorsKey::TB_SONGCOLOR:
        return values.TB_SONGCOLOR;
    case ColorsKey::IB_LABELCOLOR:
        return values.IB_LABELCOLOR;
    case ColorsKey::IB_DESCCOLOR:
        return values.IB_DESCCOLOR;
    case ColorsKey::LW_FONTCOLOR:
        return values.LW_FONTCOLOR;
    case ColorsKey::LW_BGCOLOR:
        return values.LW_BGCOLOR;
    case ColorsKey::LW_PLAYINGCOLOR:
        return values.LW_PLAYINGCOLOR;
    case ColorsKey::LW_SELCOLOR:
    default:
        return values.LW_SELCOLOR;
    }
}

// The digit row must fit the display: its longest form ends inside it.
bool DigitRowFits(qint64 digitWidth, qint64 colonWidth) {
    return kDigitRowX + kLongestRowDigitCells * digitWidth + colonWidth <= kDisplayWidth;
}

// The line to blame when the final widths make the digit row too long, 0
// when it fits. The two width lines are taken in reading order, the width
// not yet read keeping its default: the line after which the row no longer
// fits holds the value at fault. So a width too large on its own is blamed
// even when the other width follows it, and when the two only fail
// together the later line, the one that made the row too long, is named.
int RowTooLongLine(const ThemeValues& values, int digitWidthLine, int colonWidthLine) {
    if (DigitRowFits(values.DigitWidth, values.ColonWidth))
        return 0;
    const bool digitFirst = digitWidthLine != 0 && (colonWidthLine == 0 || digitWidthLine < colonWidthLine);
    if (digitFirst && !DigitRowFits(values.DigitWidth, kDefaultColonWidth))
        return digitWidthLine;
    if (!digitFirst && colonWidthLine != 0 && !DigitRowFits(kDefaultDigitWidth, values.ColonWidth))
        return colonWidthLine;
    return std::max(digitWidthLine, colonWidthLine);
}

} // namespace

ColorsIniResult ReadColorsIni(const QByteArray& content) {
    ColorsIniResult result;
    int digitWidthLine = 0;
    int colonWidthLine = 0;
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index) + 1;
        const QByteArray& line = lines.at(index);
        if (line.startsWith("//"))
            continue;
        const std::optional<ColorsKey> key = FindKey(line);
        if (!key)
            continue;
        const qsizetype assign = line.indexOf(":=");
        const QByteArray value = assign < 0 ? QByteArray() : TrimBlanks(line.mid(assign + 2));
        if (*key == ColorsKey::DIGIT_WIDTH || *key == ColorsKey::COLON_WIDTH) {
            const std::optional<int> width = ReadDecimal(value);
            if (!width || *width < 1) {
                result.invalidLine = lineNumber;
                return result;
            }
            if (*key == ColorsKey::DIGIT_WIDTH) {
                result.values.DigitWidth = *width;
                digitWidthLine = lineNumber;
            } else {
                result.values.ColonWidth = *width;
                colonWidthLine = lineNumber;
            }
            continue;
        }
        const std::optional<quint32> color = ReadHexColor(value);
        if (!color) {
            result.invalidLine = lineNumber;
            return result;
        }
        ColorField(result.values, *key) = *color;
    }
    result.invalidLine = RowTooLongLine(result.values, digitWidthLine, colonWidthLine);
    return result;
}

} // namespace vornel
