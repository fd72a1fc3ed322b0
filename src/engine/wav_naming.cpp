#include "engine/wav_naming.h"

#include <QDir>

namespace vornel {

namespace {

// Longest file name stem kept, in characters and in UTF-8 bytes: with ".wav"
// appended the name stays within the 255-byte limit of common file systems.
constexpr qsizetype MaxStemLength = 250;

QString ThreeDigits(int value) {
    return QString::asprintf("%.3d", value);
}

// Position of the current song among the song entries of the list, from 1.
QString ListOrder(const WavNameInputs& inputs) {
    if (inputs.CurIndex < 0)
        return QStringLiteral("---");
    const qsizetype last = qMin<qsizetype>(inputs.CurIndex, inputs.TrackList.size() - 1);
    int order = 0;
    for (qsizetype i = 0; i <= last; ++i) {
        if (inputs.TrackList.at(i).Number != -1)
            ++order;
    }
    return ThreeDigits(order);
}

// Characters that cannot stand in a file name on the original desktop, plus
// NUL, which would cut the name short.
QString ReplaceUnsafeCharacters(QString name) {
    static const QString unsafe = QStringLiteral("\\/:<>*\"|?");
    for (QChar& c : name) {
        if (unsafe.contains(c) || c.isNull())
            c = QLatin1Char('_');
    }
    return name;
}

// The first MaxStemLength characters, shortened further (at a character
// boundary) while the UTF-8 form is longer than MaxStemLength bytes.
QString CutName(const QString& name) {
    qsizetype end = qMin(name.size(), MaxStemLength);
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char32_t c = name.at(i).unicode();
        int size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        qsizetype next = i + 1;
        if (name.at(i).isHighSurrogate() && next < name.size() && name.at(next).isLowSurrogate()) {
            size = 4;
            ++next;
        }
        if (bytes + size > MaxStemLength || next > end) {
            end = i;
            break;
        }
        bytes += size;
        i = next - 1;
    }
    return name.left(end);
}

QString SchemeName(const WavNameInputs& inputs) {
    QString name = inputs.WavFilenameFormat;
    // Each replacement sees the result of the earlier ones.
    name.replace(QStringLiteral("%ZIP"), inputs.RomName);
    name.replace(QStringLiteral("%GDSC"), inputs.GameTitle);
    name.replace(QStringLiteral("%TNUM"), ThreeDigits(inputs.CurSong));
    name.replace(QStringLiteral("%SDSC"), inputs.SongTitle);
    name.replace(QStringLiteral("%ORDR"), ListOrder(inputs));
    return CutName(ReplaceUnsafeCharacters(name));
}

} // namespace

QString BuildWavPath(const WavNameInputs& inputs) {
    const QString name = inputs.UserWavFilename && inputs.ListLoaded
                             ? SchemeName(inputs)
                             : ReplaceUnsafeCharacters(inputs.SetName) + QLatin1Char('-') + ThreeDigits(inputs.CurSong);
    // An empty WAV_PATH means the program folder, never the file system root.
    const QString folder = QDir(inputs.ProgramFolder).absoluteFilePath(inputs.WavPath);
    return QDir::cleanPath(folder + QLatin1Char('/') + name + QStringLiteral(".wav"));
}

QString WavLoggingCaption(bool recording) {
    return recording ? QStringLiteral("Vornel v0.60a14 - [Wave Logging]") : QStringLiteral("Vornel v0.60a14");
}

} // namespace vornel
