#include "catalogue/maker_normalizer.h"

#include <gtest/gtest.h>

namespace vornel {
namespace {

TEST(NormalizeMaker, RulesInOrder) {
    struct Case {
        const char* maker;
        const char* rom;
        const char* expected;
    } cases[] = {
        // Slashes read " / " whatever the blanks around them.
        {"Sega/Coreland", "x", "Coreland / Sega"},
        {"SEGA/CORELAND", "x", "Coreland / Sega"},
        {"Atari / Midway", "x", "Atari / Midway"},
        {"Atari  /  Midway", "x", "Atari / Midway"},
        {"A/B/C", "x", "A / B / C"},
        // Company names.
        {"Seibu", "x", "Seibu Kaihatsu"},
        {"Seibu Kaihatsu", "x", "Seibu Kaihatsu"},
        {"seibu", "x", "seibu"},
        {"Technos", "x", "Technos Japan"},
        {"Technos Japan", "x", "Technos Japan"},
        {"Technosoft", "x", "Technosoft"},
        {"TECHNOS", "x", "TECHNOS"},
        {"Video System Co.", "x", "Video System"},
        {"V-System Co.", "x", "Video System"},
        {"Data East Corporation", "x", "Data East"},
        {"DATA EAST CORPORATION", "x", "Data East"},
        {"Data East Pinball", "x", "Data East"},
        {"Taito America Corp.", "x", "Taito America"},
        {"Taito America Corporation", "x", "Taito America"},
        {"Taito Corporation Japan", "x", "Taito"},
        {"Taito Corporation", "x", "Taito"},
        {"Taito Europe Corporation", "x", "Taito Europe"},
        {"Alpha Denshi Co.", "x", "Alpha Denshi"},
        {"Hi Tech Expressions", "x", "Hi-Tech Expressions"},
        {"BreezaSoft", "x", "BrezzaSoft"},
        {"Data East Corporation/Taito Corporation", "x", "Data East / Taito"},
        // Whole-text rules.
        {"Whiteboard", "x", "White Board"},
        {"Whiteboard Inc", "x", "Whiteboard Inc"},
        {"Techno Soft", "x", "Technosoft"},
        {"", "x", ""},
        // One game's maker is fixed whatever the engine says.
        {"Toaplan", "tigerh", "[Toaplan] Taito"},
        {"", "tigerh", "[Toaplan] Taito"},
        {"Toaplan", "TIGERH", "Toaplan"},
    };
    // One normaliser remembers each maker: the second round, and the game
    // whose maker is fixed, must not be answered from a wrong entry.
    MakerNormalizer normalizer;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.maker);
            const QString maker = QString::fromUtf8(c.maker);
            const QString rom = QString::fromUtf8(c.rom);
            EXPECT_EQ(NormalizeMaker(maker, rom), QString::fromUtf8(c.expected));
            EXPECT_EQ(normalizer.Normalize(maker, rom), QString::fromUtf8(c.expected));
        }
    }
}

} // namespace
} // namespace vornel
