#include "display/song_text.h"

#include "tracklist/time_values.h"

namespace vornel {

namespace {

QString HexNumber(int number) {
    return QStringLiteral("0x%1 ").arg(static_cast<uint>(number), 2, 16, QLatin1Char('0'));
}

} // namespace

SongText BuildSongText(const PlayerState& player, int number, bool hexadecimal, const QString& romName) {
    SongText result;
    const bool hasEntry = player.ListLoaded && player.CurIndex >= 0 && player.CurIndex < player.TrackList.size();
    if (!hasEntry) {
        result.trayTip = hexadecimal ? QString(romName + QStringLiteral(": ") + HexNumber(number))
                                     : QString(romName + QStringLiteral(": #") + QString::number(number));
        return result;
    }
    const TTrackList& entry = player.TrackList.at(player.CurIndex);
    QString text = hexadecimal ? QString(HexNumber(entry.Number) + entry.Title)
                               : QString(QStringLiteral("#") + entry.NumberText + QLatin1Char(' ') + entry.Title);
    result.trayTip = text;
    if (player.ListMode && entry.PlayTime != 0) {
        text += (entry.FadeMode == 0 ? QStringLiteral(" <..") : QStringLiteral(" <")) + FormatTime(entry.PlayTime) +
                QLatin1Char('>');
    }
    result.line2 = text;
    return result;
}

} // namespace vornel
