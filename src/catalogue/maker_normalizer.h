#pragma once

#include <QHash>
#include <QString>

namespace vornel {

// Cleans up the engine's manufacturer text of the game romName: every slash
// reads " / ", a few company names are spelled one way, and some makers are
// fixed for particular games. Replacements ignore letter case; the tests
// that decide whether a rule applies are case-sensitive.
QString NormalizeMaker(const QString& maker, const QString& romName);

// NormalizeMaker with each distinct maker text worked out once: a catalogue
// names a few hundred makers across many thousand games, and the games of
// one maker then share one string.
class MakerNormalizer {
public:
    QString Normalize(const QString& maker, const QString& romName);

private:
    QHash<QString, QString> byMaker_;
};

} // namespace vornel
