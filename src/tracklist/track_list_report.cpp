#include "tracklist/track_list_report.h"

#include "tracklist/time_values.h"

#include <QJsonArray>

namespace vornel {

QJsonObject TrackListToJson(const QString& file, const TrackListResult& result) {
    QJsonArray entries;
    for (const TTrackList& entry : result.Entries) {
        entries.append(QJsonObject{
            {QStringLiteral("number"), entry.Number},
            {QStringLiteral("number_text"), entry.NumberText},
            {QStringLiteral("title"), entry.Title},
            {QStringLiteral("play_time"), entry.PlayTime},
            {QStringLiteral("fade_mode"), int(entry.FadeMode)},
            {QStringLiteral("fade_length"), entry.FadeLength},
        });
    }
    return QJsonObject{
        {QStringLiteral("file"), file},
        {QStringLiteral("loaded"), result.Loaded},
        {QStringLiteral("version"), result.Version},
        {QStringLiteral("default_song"), result.DefaultSong ? QJsonValue(*result.DefaultSong) : QJsonValue()},
        {QStringLiteral("song_max"), result.SongMax},
        {QStringLiteral("fixed_volume"), result.FixedVolume},
        {QStringLiteral("messages"), QJsonArray::fromStringList(result.Messages)},
        {QStringLiteral("entries"), entries},
    };
}

QString DescribeEntry(const TTrackList& entry) {
    if (entry.Number == -1 && entry.NumberText.isEmpty())
        return QLatin1String("text   ") + entry.Title;
    QString line = QLatin1String("song   #") + entry.NumberText.leftJustified(4) + QLatin1String(" (") +
                   QString::number(entry.Number) + QLatin1String(")  ") + entry.Title;
    QStringList options;
    if (entry.PlayTime > 0)
        options.append(QLatin1String("time ") + FormatTime(entry.PlayTime));
    if (entry.FadeMode == 0)
        options.append(QStringLiteral("fade out"));
    else if (entry.FadeMode == 1)
        options.append(QStringLiteral("no fade-out"));
    if (entry.FadeLength > 0)
        options.append(QLatin1String("fade length ") + QString::number(entry.FadeLength / 1000) + QLatin1String(" s"));
    if (!options.isEmpty())
        line += QLatin1String("  [") + options.join(QLatin1String(", ")) + QLatin1Char(']');
    return line;
}

QString DescribeTrackList(const QString& file, const TrackListResult& result) {
    const auto valueOrNone = [](int value, const char* none) {
        return value == -1 ? QLatin1String(none) : QString::number(value);
    };
    QString text = file + QLatin1String(result.Loaded ? ": loaded" : ": not loaded") + QLatin1Char('\n');
    text += QLatin1String("  version:      ") + QString::number(result.Version) + QLatin1Char('\n');
    text += QLatin1String("  default song: ") +
            (result.DefaultSong ? QString::number(*result.DefaultSong) : QStringLiteral("(engine default)")) +
            QLatin1Char('\n');
    text += QLatin1String("  song max:     ") + valueOrNone(result.SongMax, "(engine)") + QLatin1Char('\n');
    text += QLatin1String("  fixed volume: ") + valueOrNone(result.FixedVolume, "(none)") + QLatin1Char('\n');
    text += QLatin1String("  entries:      ") + QString::number(result.Entries.size()) + QLatin1Char('\n');
    for (const TTrackList& entry : result.Entries)
        text += QLatin1String("    ") + DescribeEntry(entry) + QLatin1Char('\n');
    for (const QString& message : result.Messages)
        text += QLatin1String("  VornelM1 : Error\n") + message + QLatin1Char('\n');
    return text;
}

} // namespace vornel
