#pragma once

#include <QString>

namespace vornel {

// The name of the single-instance lock that a running player holds; also the
// main window's caption while no WAV logging runs. Tools that must not run
// beside the player look for the same lock.
inline const QString kInstanceLockName = QStringLiteral("Vornel v0.60a14");

} // namespace vornel
