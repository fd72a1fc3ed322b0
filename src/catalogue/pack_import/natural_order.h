#pragma once

#include <QString>

namespace vornel::packs {

// Orders names as people number their files: runs of digits compare by
// value ("Track 2" before "Track 10"), the rest ignoring letter case, and
// names equal that way by their exact text, so the order is total.
bool NaturalLess(const QString& left, const QString& right);

} // namespace vornel::packs
