#include "catalogue/pack_import/set_names.h"

#include <QList>

#include <array>
#include <iterator>

namespace vornel::packs {

namespace {

// Katakana from U+30A1 (small a) to U+30F6 (small ke); hiragana is the
// same table 0x60 code points lower.
constexpr std::array<const char*, 86> kKana = {
    "a",  "a",  "i",  "i",  "u",   "u",  "e",  "e",  "o",  "o",  "ka", "ga", "ki", "gi", "ku",  "gu", "ke", "ge",
    "ko", "go", "sa", "za", "shi", "ji", "su", "zu", "se", "ze", "so", "zo", "ta", "da", "chi", "ji", "",   "tsu",
    "zu", "te", "de", "to", "do",  "na", "ni", "nu", "ne", "no", "ha", "ba", "pa", "hi", "bi",  "pi", "fu", "bu",
    "pu", "he", "be", "pe", "ho",  "bo", "po", "ma", "mi", "mu", "me", "mo", "ya", "ya", "yu",  "yu", "yo", "yo",
    "ra", "ri", "ru", "re", "ro",  "wa", "wa", "i",  "e",  "o",  "n",  "vu", "ka", "ke"};

// Lowercase Cyrillic from U+0430 to U+044F.
constexpr std::array<const char*, 32> kCyrillic = {"a",  "b",  "v",  "g",    "d", "e", "zh", "z", "i",  "y", "k",
                                                   "l",  "m",  "n",  "o",    "p", "r", "s",  "t", "u",  "f", "kh",
                                                   "ts", "ch", "sh", "shch", "",  "y", "",   "e", "yu", "ya"};

// Lowercase Greek from U+03B1 to U+03C9 (final sigma included).
constexpr std::array<const char*, 25> kGreek = {"a", "v", "g", "d", "e", "z", "i", "th", "i", "k",  "l",  "m", "n",
                                                "x", "o", "p", "r", "s", "s", "t", "y",  "f", "ch", "ps", "o"};

QString LatinSpecial(char16_t c) {
    switch (c) {
    case u'ß':
        return QStringLiteral("ss");
    case u'æ':
        return QStringLiteral("ae");
    case u'œ':
        return QStringLiteral("oe");
    case u'ø':
        return QStringLiteral("o");
    case u'ð':
    case u'đ':
        return QStringLiteral("d");
    case u'þ':
        return QStringLiteral("th");
    case u'ł':
        return QStringLiteral("l");
    case u'ı':
        return QStringLiteral("i");
    default:
        return {};
    }
}

QString FromTable(char16_t c, char16_t first, const auto& table) {
    if (c < first || c >= first + std::size(table))
        return {};
    return QString::fromLatin1(table[c - first]);
}

bool IsAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// The ASCII letters one letter of another script stands for.
QString FromScripts(char16_t code) {
    if (QString cyrillic = FromTable(code, u'\u0430', kCyrillic); !cyrillic.isEmpty())
        return cyrillic;
    if (QString greek = FromTable(code, u'\u03B1', kGreek); !greek.isEmpty())
        return greek;
    return LatinSpecial(code);
}

// The ASCII letters and digits one character stands for (lowercase input).
QString Transliterate(QChar c) {
    const char16_t code = c.unicode();
    // Kana are read whole: decomposed, a voiced one would lose its mark.
    if (code >= 0x30A1 && code <= 0x30F6)
        return FromTable(code, u'\u30A1', kKana);
    if (code >= 0x3041 && code <= 0x3096)
        return FromTable(char16_t(code + 0x60), u'\u30A1', kKana);
    // Accented letters and full-width forms: the base letter of the
    // decomposition, the marks dropped.
    QString letters;
    for (const QChar part : QString(c).normalized(QString::NormalizationForm_KD)) {
        const QChar lower = part.toLower();
        letters += IsAsciiLetterOrDigit(lower) ? QString(lower) : FromScripts(lower.unicode());
    }
    return letters;
}

} // namespace

QString SetNameBase(const QString& packName) {
    // Composed first, so that half-width kana and voiced kana are one
    // character each.
    const QString text = packName.normalized(QString::NormalizationForm_KC).toLower();
    QString name;
    bool doubleConsonant = false;
    for (const QChar c : text) {
        if (c.isSurrogate())
            continue;
        // A small tsu doubles the consonant that follows it.
        if (c == u'\u30C3' || c == u'\u3063') {
            doubleConsonant = true;
            continue;
        }
        QString letters = Transliterate(c);
        if (doubleConsonant && !letters.isEmpty() && !QStringLiteral("aeiou").contains(letters.front()))
            letters.prepend(letters.front());
        doubleConsonant = false;
        name += letters;
        if (name.size() >= kMaxSetNameLength)
            break;
    }
    name.truncate(kMaxSetNameLength);
    return name.isEmpty() ? QStringLiteral("pack") : name;
}

QString UniqueSetName(const QString& base, const QSet<QString>& taken) {
    if (!taken.contains(base))
        return base;
    for (int number = 2;; ++number) {
        const QString suffix = QString::number(number);
        const QString name = base.left(kMaxSetNameLength - suffix.size()) + suffix;
        if (!taken.contains(name))
            return name;
    }
}

bool IsPackSetName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxSetNameLength)
        return false;
    for (const QChar c : name)
        if (!IsAsciiLetterOrDigit(c))
            return false;
    return true;
}

QSet<QString> DriverListSetNames(const QByteArray& text) {
    QSet<QString> names;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith("[game ") && line.endsWith(']'))
            names.insert(QString::fromUtf8(line.mid(6, line.size() - 7).trimmed()));
    }
    return names;
}

} // namespace vornel::packs
