#pragma once

#include <QString>

namespace vornel::packs {

// The kinds of file a music pack holds, told by the file name's extension
// (letter case ignored).
enum class MusicFormat { None, Vgm, Vgz, Gym, Spc, Nsf, Nsfe, Gbs, Hes, Kss, Ay, Sap };

// The format of a file name, or None for anything that is not music.
MusicFormat MusicFormatOfName(const QString& name);

// Formats whose files hold many tracks (NSF, NSFE, GBS, HES, KSS, AY, SAP);
// the others hold one.
bool IsMultiTrack(MusicFormat format);

// VGM and VGZ: the formats whose header names the chips and their clocks.
bool IsVgm(MusicFormat format);

// Formats whose data ends by itself unless it loops (VGM, VGZ, GYM); the
// others play on until they are faded.
bool ReportsItsEnd(MusicFormat format);

// An .m3u playlist.
bool IsPlaylistName(const QString& name);

// The sound chips of a format whose files do not name them: "SPC700, S-DSP"
// for SPC, "Game Boy APU" for GBS, ... Empty for VGM, VGZ, NSF and NSFE,
// whose headers tell.
QString FormatHardware(MusicFormat format);

} // namespace vornel::packs
