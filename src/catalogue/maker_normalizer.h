#pragma once

#include <QString>

namespace vornel {

// Cleans up the engine's manufacturer text of the game romName: every slash
// reads " / ", a few company names are spelled one way, and some makers are
// fixed for particular games. Replacements ignore letter case; the tests
// that decide whether a rule applies are case-sensitive.
QString NormalizeMaker(const QString& maker, const QString& romName);

} // namespace vornel
