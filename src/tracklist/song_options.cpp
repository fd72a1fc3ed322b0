#include "tracklist/song_options.h"

#include "common/text_helpers.h"
#include "tracklist/time_values.h"

namespace vornel {

QString ParseSongOptions(const QString& block, TTrackList& entry) {
    const int time = ParseTime(GetAttribute(QStringLiteral("time"), block));
    if (time == -1)
        return QLatin1String(InvalidTimeSetting);
    // Zero (absent or empty) and other negative times leave the entry alone.
    if (time > 0) {
        entry.PlayTime = time;
        entry.FadeMode = 1;
    }

    // Read after the time, so it overrides the mode that a time sets.
    const QString fadeout = GetAttribute(QStringLiteral("fadeout"), block);
    if (fadeout.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        entry.FadeMode = 0;
    else if (fadeout.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        entry.FadeMode = 1;

    const QString lengthText = GetAttribute(QStringLiteral("fadeoutlength"), block);
    if (!lengthText.isEmpty()) {
        const std::optional<int> seconds = ParseInteger(lengthText);
        if (!seconds)
            return QLatin1String(InvalidFadeLength);
        if (*seconds < 2 || *seconds > 60)
            return QLatin1String(FadeLengthOutOfRange);
        entry.FadeLength = *seconds * 1000;
    }
    return {};
}

} // namespace vornel
