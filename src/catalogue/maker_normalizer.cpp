#include "catalogue/maker_normalizer.h"

namespace vornel {

namespace {

struct MakerReplacement {
    const char16_t* find;
    const char16_t* replacement;
};

// Applied in this order; earlier rules may feed later ones.
constexpr MakerReplacement kReplacements[] = {
    {u"Video System Co.", u"Video System"},
    {u"V-System Co.", u"Video System"},
    {u"Data East Corporation", u"Data East"},
    {u"Data East Pinball", u"Data East"},
    {u"Sega / Coreland", u"Coreland / Sega"},
    {u"Taito America Corp.", u"Taito America"},
    {u"Taito America Corporation", u"Taito America"},
    {u"Taito Corporation Japan", u"Taito"},
    {u"Taito Corporation", u"Taito"},
    {u"Taito Europe Corporation", u"Taito Europe"},
    {u"Alpha Denshi Co.", u"Alpha Denshi"},
    {u"Hi Tech Exp", u"Hi-Tech Exp"},
    {u"BreezaSoft", u"BrezzaSoft"},
};

void ReplaceIgnoringCase(QString& text, QStringView find, QStringView replacement) {
    text.replace(find.toString(), replacement.toString(), Qt::CaseInsensitive);
}

// The rules that depend on the maker text alone.
QString NormalizeMakerText(const QString& maker) {
    QString result = maker;
    ReplaceIgnoringCase(result, u"/", u" / ");
    // Repeated until none is left, so that a slash with any number of blanks
    // around it ends up with exactly one on each side.
    while (result.contains(u"  /  "))
        ReplaceIgnoringCase(result, u"  /  ", u" / ");

    if (result.contains(u"Technos") && !result.contains(u"Technos Japan") && !result.contains(u"Technosoft"))
        ReplaceIgnoringCase(result, u"Technos", u"Technos Japan");
    if (result.contains(u"Seibu") && !result.contains(u"Seibu Kaihatsu"))
        ReplaceIgnoringCase(result, u"Seibu", u"Seibu Kaihatsu");

    for (const MakerReplacement& rule : kReplacements)
        ReplaceIgnoringCase(result, rule.find, rule.replacement);

    if (result == u"Whiteboard")
        result = QStringLiteral("White Board");
    if (result == u"Techno Soft")
        result = QStringLiteral("Technosoft");
    return result;
}

// One game's maker is fixed whatever the engine says.
const QString& MakerText(const QString& maker, const QString& romName) {
    static const QString kTigerHeliMaker = QStringLiteral("[Toaplan] Taito");
    return romName == u"tigerh" ? kTigerHeliMaker : maker;
}

} // namespace

QString NormalizeMaker(const QString& maker, const QString& romName) {
    return NormalizeMakerText(MakerText(maker, romName));
}

QString MakerNormalizer::Normalize(const QString& maker, const QString& romName) {
    const QString& text = MakerText(maker, romName);
    auto found = byMaker_.constFind(text);
    if (found == byMaker_.constEnd())
        found = byMaker_.insert(text, NormalizeMakerText(text));
    return *found;
}

} // namespace vornel
