#include "catalogue/browser_choices.h"

#include "common/text_helpers.h"

#include <QSet>

#include <algorithm>

namespace vornel {

namespace {

// Gathers texts sorted without regard to letter case; a text equal to one
// already gathered (letter case ignored) is dropped.
class ChoiceGatherer {
public:
    void Add(const QString& text) {
        if (seen_.contains(text.toCaseFolded()))
            return;
        seen_.insert(text.toCaseFolded());
        texts_.append(text);
    }
    QStringList Sorted() {
        std::stable_sort(texts_.begin(), texts_.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        return texts_;
    }

private:
    QSet<QString> seen_;
    QStringList texts_;
};

struct Replacement {
    const char16_t* from;
    const char16_t* to;
};

// Whole-text replacements of the maker list; the first that applies only.
constexpr Replacement kWholeMakerReplacements[] = {
    {u"Video System Co.", u"Video System"},
    {u"Irem America", u"Irem"},
    {u"Data East USA", u"Data East"},
    {u"Data East Pinball", u"Data East"},
    {u"Disney Interactive Studios", u"Disney"},
    {u"Mitchell, distributed by Capcom", u"Mitchell"},
    {u"Banpresto/Dynamic Pl. Toei Animation", u"Banpresto"},
    {u"ATW USA, Inc.", u"ATW"},
};

QString TextBefore(const QString& text, const QString& marker) {
    return text.left(text.indexOf(marker));
}

void AddMakerNames(QString m, ChoiceGatherer& names) {
    for (const Replacement& replacement : kWholeMakerReplacements) {
        if (m == QStringView(replacement.from)) {
            m = QString::fromUtf16(replacement.to);
            break;
        }
    }
    const QString america = QStringLiteral("America");
    const QString corp = QStringLiteral("Corp.");
    const QString corporation = QStringLiteral("Corporation");
    if (m.contains(QStringLiteral("America Corporation")) || m.contains(QStringLiteral("America Corp.")))
        m = TextBefore(m, america);
    else if (m.contains(corp))
        m = TextBefore(m, corp);
    else if (m.contains(corporation))
        m = TextBefore(m, corporation);

    if (m.contains(u'(') && m.contains(u')'))
        m = TextBefore(m, QStringLiteral("(")).trimmed();
    if (m.startsWith(u'['))
        m.remove(0, 1);
    const qsizetype bracket = m.indexOf(u']');
    if (bracket >= 0 && bracket == m.size() - 1)
        m.chop(1);
    else
        m.replace(u']', u'/');
    for (const char16_t* separator : {u" / ", u" + ", u", supported by ", u", distributed by "})
        m.replace(QString::fromUtf16(separator), QStringLiteral("/"));

    const qsizetype first = m.indexOf(u'/');
    if (first >= 0) {
        const qsizetype second = m.indexOf(u'/', first + 1);
        if (second >= 0) {
            names.Add(m.mid(second + 1).trimmed());
            names.Add(m.mid(first + 1, second - first - 1).trimmed());
        } else {
            names.Add(m.mid(first + 1).trimmed());
        }
        m = m.left(first);
    }
    if (!m.isEmpty())
        names.Add(m.trimmed());
}

} // namespace

QStringList BuildMakerList(const RomCatalogue& catalogue) {
    ChoiceGatherer names;
    for (const TROMList& record : catalogue)
        AddMakerNames(record.Maker, names);
    return names.Sorted();
}

QStringList BuildChipList(const RomCatalogue& catalogue) {
    ChoiceGatherer chips;
    QStringList pieces;
    for (const TROMList& record : catalogue) {
        QString hardware = record.Hardware;
        hardware.replace(QStringLiteral(" or "), QStringLiteral(","), Qt::CaseInsensitive);
        SplitCommaList(hardware, pieces);
        for (const QString& piece : std::as_const(pieces))
            chips.Add(TextBefore(piece, QStringLiteral("(")).trimmed());
    }
    return chips.Sorted();
}

const QStringList& SystemChoices() {
    static const QStringList choices = [] {
        static constexpr const char16_t* kSystems[] = {
            u"--",
            u"Asterix",
            u"Atari System 1",
            u"Atari System 2",
            u"Bally/Midway Super Sound I/O",
            u"Baraduke",
            u"Big Run",
            u"CPS-1",
            u"Capcom QSound",
            u"Crude Buster",
            u"DECO32",
            u"DECO8",
            u"Do! Run Run",
            u"Double Dragon",
            u"Equites Sound Board",
            u"F3/Super Z/JC Systems",
            u"GX400",
            u"Galaga",
            u"Gauntlet",
            u"Ghosts and Goblins",
            u"Gottlieb System 3",
            u"Gunbird",
            u"ITech32",
            u"Irem M62",
            u"Irem M72/M81/M83/M97/M99",
            u"Irem M92",
            u"ITech32",
            u"Jaleco Mega System 1",
            u"Jaleco Mega System 32",
            u"JSA-1",
            u"JSA-2",
            u"JSA-3",
            u"Konami Hornet",
            u"Legion",
            u"M1 HLE driver",
            u"Mappy",
            u"Midway DCS95",
            u"Midway Digital Compressed Sound",
            u"Mitchel",
            u"Model 1/2",
            u"Model 2A/2B/2C",
            u"Model 3",
            u"Mystic Warrior",
            u"Namco NA-1/2",
            u"Namco ND-1",
            u"Namco System 1",
            u"Namco System 2",
            u"Namco System 12",
            u"Namco System 21",
            u"Namco System 22",
            u"Namco System 86",
            u"Namco Super System 22",
            u"Neo Geo",
            u"Ninja Gaiden",
            u"OutRun",
            u"Parodius",
            u"Psycho Soldier",
            u"Raiden",
            u"Raizing",
            u"Rastan",
            u"Robocop",
            u"Round Up 5",
            u"Salamander",
            u"Scramble / Super Cobra",
            u"Sega Digital Sound Board",
            u"Sega Genesis/MegaDrive",
            u"Sega System 1/2",
            u"Seibu SPI",
            u"Side Arms",
            u"Sonic Wings",
            u"System 16",
            u"System 18",
            u"System 32",
            u"System GX",
            u"Taito AIR/B/Dual68k/H/F2 Systems",
            u"Taito SJ System",
            u"Taito Sound Board '84",
            u"Taito FX-1 System",
            u"Taito Z System",
            u"Tattoo Assassins",
            u"Tecmo",
            u"Terra Cresta",
            u"The New Zealand Story",
            u"Thunder Cross",
            u"Toaplan1",
            u"Twin16",
            u"Williams Y-Unit",
            u"Xexex",
            u"X Board",
            u"Y Board",
        };
        QStringList list;
        for (const char16_t* system : kSystems)
            list.append(QString::fromUtf16(system));
        return list;
    }();
    return choices;
}

} // namespace vornel
