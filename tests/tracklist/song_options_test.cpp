#include "common/text_helpers.h"
#include "tracklist/song_options.h"

#include <gtest/gtest.h>

namespace vornel {
namespace {

struct OptionsCase {
    const char* block;
    int playTime;
    int fadeMode;
    int fadeLength;
    const char* error;
};

TEST(ParseSongOptions, AppliesTimeFadeoutAndFadeLength) {
    const OptionsCase cases[] = {
        {"<time=\"1:00\">", 60000, 1, 0, ""},
        {"<time=\"0:00\">", 0, 2, 0, ""},   // zero is ignored
        {"<time=\"-5\">", 0, 2, 0, ""},     // so is a negative time
        {"<fadeout=\"YES\">", 0, 0, 0, ""}, // no time, fade mode still set
        {"<time=\"1:00\" fadeout=\"no\">", 60000, 1, 0, ""},
        {"<time=\"1:00\" fadeout=\"Yes\">", 60000, 0, 0, ""}, // fadeout overrides the mode set by time
        {"<fadeout=\"maybe\">", 0, 2, 0, ""},
        {"<time=\"2:00\" fadeoutlength=\"2\">", 120000, 1, 2000, ""},
        {"<fadeoutlength=\"60\">", 0, 2, 60000, ""},
        {"<fadeoutlength=\"\">", 0, 2, 0, ""},
        {"<time=\"\" fadeout=\"\">", 0, 2, 0, ""},
        {"", 0, 2, 0, ""},
        {"<time=\"1:xx\">", 0, 2, 0, "Invalid time setting."},
        {"<fadeoutlength=\"1\">", 0, 2, 0, "Fadeout length must be between 2 and 60 seconds."},
        {"<fadeoutlength=\"61\">", 0, 2, 0, "Fadeout length must be between 2 and 60 seconds."},
        {"<fadeoutlength=\"x\">", 0, 2, 0, "Invalid fadeout length."},
        // The first error ends the block; what came before it stays applied.
        {"<time=\"1:00\" fadeout=\"yes\" fadeoutlength=\"99\">", 60000, 0, 0,
         "Fadeout length must be between 2 and 60 seconds."},
        {"<time=\"bad\" fadeoutlength=\"5\">", 0, 2, 0, "Invalid time setting."},
        // Attribute names are case-sensitive.
        {"<TIME=\"1:00\">", 0, 2, 0, ""},
    };
    for (const OptionsCase& c : cases) {
        TTrackList entry;
        const QString error = ParseSongOptions(QString::fromLatin1(c.block), entry);
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.block;
        EXPECT_EQ(entry.PlayTime, c.playTime) << c.block;
        EXPECT_EQ(entry.FadeMode, c.fadeMode) << c.block;
        EXPECT_EQ(entry.FadeLength, c.fadeLength) << c.block;
    }
}

TEST(GetAttribute, FindsQuotedValues) {
    struct Case {
        const char* name;
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"time", "<time=\"1:00\">", "1:00"},
        {"time", "<a time=\"1:00\" fadeout=\"no\">", "1:00"},
        {"fadeout", "<time=\"1:00\" fadeout=\"no\">", "no"},
        {"fadeout", "<fadeoutlength=\"5\">", ""}, // "fadeout=" is not in the text
        {"time", "<time=1:00>", ""},              // no closing quote
        {"time", "<time=", ""},
        {"time", "<time='1:00\">", "1:00"},        // any opening character is skipped
        {"time", "xtime=\"5\"", ""},               // needs a blank or "<" before the name
        {"time", "<xtime=\"5\" time=\"7\">", "5"}, // the first "time=" gives the value
        {"Time", "<time=\"1:00\">", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAttribute(QString::fromLatin1(c.name), QString::fromLatin1(c.text)), QString::fromLatin1(c.value))
            << c.name << " in " << c.text;
}

TEST(ParseInteger, ReadsDecimalAndHexadecimal) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"007", 7},
        {"  12", 12},
        {"-5", -5},
        {"+5", 5},
        {"$1A", 26},
        {"x1a", 26},
        {"X1A", 26},
        {"0x1A", 26},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12 ", std::nullopt},
        {"1A", std::nullopt},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"1.5", std::nullopt},
        {"\t5", std::nullopt},
        {"0X1A", std::nullopt},
        {"$x1A", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInteger(QString::fromLatin1(c.text)), c.value) << c.text;
}

} // namespace
} // namespace vornel
