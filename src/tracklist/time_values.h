#pragma once

#include <QString>

namespace vornel {

// Reads a play time written as [minutes:]seconds[.hundredths] into
// milliseconds. Empty text gives 0; text that is not such a time, or whose
// total does not fit 32 bits, gives -1. Totals of an hour or more become
// 59:59. Pure function, any thread.
int ParseTime(const QString& text);

// The display form of a time in milliseconds: m:ss, m:ss.t or m:ss.cc
// (milliseconds below 10 are dropped); empty for 0 or less. Pure function.
QString FormatTime(int ms);

} // namespace vornel
