#include "tracklist/time_values.h"

#include <gtest/gtest.h>

namespace vornel {
namespace {

struct TimeCase {
    const char* text;
    int ms;
};

TEST(ParseTime, ReadsMinutesSecondsAndHundredths) {
    const TimeCase cases[] = {
        {"", 0},
        {"   ", 0},
        {"90", 90000},
        {"1:30", 90000},
        {"1:30.5", 90500}, // one digit after the dot means tenths
        {"1:30.25", 90250},
        {"1:30.257", 90250}, // digits past the hundredths are ignored
        {"1:75", 135000},    // seconds are not limited to 59
        {"0:00.30", 300},
        {" 2:10.5 ", 130500}, // trimmed
        {"75:00", 3599000},   // an hour or more becomes 59:59
        {"60:00", 3599000},
        {"59:59.99", 3599990},
        {"0:08", 8000},
        {"-5", -5000},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(ParseTime(QString::fromLatin1(c.text)), c.ms) << c.text;
}

TEST(ParseTime, RejectsTextThatIsNotATime) {
    const char* const cases[] = {
        "1:xx",
        "abc",
        "1:",
        ":30",
        "1:30.",
        "1:30.5x",
        "1 :30",
        "1:30 s",
        "1.5.5",
        // totals that do not fit 32 bits
        "35792:00",
        "99999999:00",
        "2147483647",
        "-2147483647:00",
    };
    for (const char* text : cases)
        EXPECT_EQ(ParseTime(QString::fromLatin1(text)), -1) << text;
}

TEST(ParseTime, LargeTotalThatFitsIsClampedNotRejected) {
    EXPECT_EQ(ParseTime(QStringLiteral("35791:00")), 3599000);
}

TEST(FormatTime, ShowsMinutesSecondsAndTheNeededFraction) {
    const TimeCase cases[] = {
        {"", 0},           {"", -1500},        {"1:30", 90005}, // milliseconds below 10 are dropped
        {"1:30.5", 90500}, {"1:30.25", 90250}, {"1:30.05", 90050},
        {"0:00.01", 10},   {"0:00", 9}, // positive but below a hundredth
        {"0:08", 8000},    {"59:59", 3599000}, {"120:00", 7200000},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(FormatTime(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST(FormatTime, RoundTripsThroughParseTime) {
    for (int ms : {10, 300, 8000, 90250, 90500, 3599990})
        EXPECT_EQ(ParseTime(FormatTime(ms)), ms) << ms;
}

} // namespace
} // namespace vornel
