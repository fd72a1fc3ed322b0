#include "display/core/program_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>

namespace vornel {

// Debian's fonts-wine ships a Tahoma that fontconfig does not search. Only
// its regular face is registered: the bold file beside it has
// regular-weight outlines with wider spacing and a wide "/", so bold
// captions did not look bold and "Genesis/MegaDrive" read
// "Genesis/ MegaDrive". Without it, bold Tahoma is drawn by emboldening
// the regular face.
void RegisterProgramFonts() {
    const QString file = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (QFile::exists(file))
        QFontDatabase::addApplicationFont(file);
}

} // namespace vornel
