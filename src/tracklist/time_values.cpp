#include "tracklist/time_values.h"

#include "common/text_helpers.h"

#include <cstdint>
#include <limits>

namespace vornel {

namespace {

constexpr std::int64_t MillisecondsPerMinute = 60000;
constexpr std::int64_t LongestTime = 3600000; // one hour
constexpr std::int64_t ClampedTime = 3599000; // 59:59

} // namespace

int ParseTime(const QString& text) {
    QString rest = TrimText(text);
    if (rest.isEmpty())
        return 0;

    std::int64_t total = 0;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const std::optional<int> minutes = ParseInteger(rest.left(colon));
        if (!minutes)
            return -1;
        total += std::int64_t(*minutes) * MillisecondsPerMinute;
        rest = rest.mid(colon + 1);
    }

    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        QString hundredthsText = rest.mid(dot + 1, 2);
        // ".5" means half a second, not five hundredths.
        if (hundredthsText.size() == 1)
            hundredthsText += QLatin1Char('0');
        const std::optional<int> hundredths = ParseInteger(hundredthsText);
        if (!hundredths)
            return -1;
        total += std::int64_t(*hundredths) * 10;
        rest = rest.left(dot);
    }

    const std::optional<int> seconds = ParseInteger(rest);
    if (!seconds)
        return -1;
    total += std::int64_t(*seconds) * 1000;

    // A total outside 32 bits cannot be a meant time; it is invalid rather
    // than clamped so that garbage such as 99999999:00 is reported.
    if (total > std::numeric_limits<int>::max() || total < std::numeric_limits<int>::min())
        return -1;
    if (total >= LongestTime)
        total = ClampedTime;
    return static_cast<int>(total);
}

QString FormatTime(int ms) {
    if (ms <= 0)
        return {};
    const int minutes = ms / 60000;
    const int seconds = (ms % 60000) / 1000;
    const int hundredths = (ms % 1000) / 10;
    const QString base = QString::number(minutes) + QLatin1Char(':') + QString::number(seconds).rightJustified(2, u'0');
    if (hundredths == 0)
        return base;
    if (hundredths % 10 == 0)
        return base + QLatin1Char('.') + QString::number(hundredths / 10);
    return base + QLatin1Char('.') + QString::number(hundredths).rightJustified(2, u'0');
}

} // namespace vornel
