#include "engine/level_rings.h"

#include <gtest/gtest.h>

#include <vector>

namespace vornel {
namespace {

std::vector<std::uint8_t> Block(int left, int right, int frames = 16) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < frames; ++i) {
        const int l = i == frames / 2 ? left : 0;
        const int r = i == frames / 2 ? right : 0;
        bytes.push_back(static_cast<std::uint8_t>(l & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((l >> 8) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(r & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((r >> 8) & 0xFF));
    }
    return bytes;
}

TEST(LevelRingsTest, PeakToLevel) {
    const struct {
        int sample;
        int level;
    } cases[] = {{-32768, 48}, {32767, 48}, {32766, 47}, {16384, 38}, {1000, 8}, {-1000, 8}, {0, 0}};
    for (const auto& c : cases) {
        LevelRings rings;
        const auto block = Block(c.sample, 0);
        rings.MeasureBlock(block.data(), 16);
        // The measured level sits in the slot just written; read it back after
        // a full turn of the ring.
        for (int i = 0; i < LevelRings::LevelRingLength - 2; ++i)
            rings.MeasureBlock(Block(0, 0).data(), 16);
        rings.MeasureBlock(Block(0, 0).data(), 16);
        EXPECT_EQ(rings.DelayedLevelL(), c.level) << "sample " << c.sample;
    }
}

TEST(LevelRingsTest, LevelsAppear47BlocksLaterAndClipIsReported) {
    LevelRings rings;
    EXPECT_FALSE(rings.MeasureBlock(Block(-32768, 1000).data(), 16));
    for (int block = 1; block < 47; ++block) {
        EXPECT_FALSE(rings.MeasureBlock(Block(0, 0).data(), 16)) << block;
        EXPECT_EQ(rings.DelayedLevelL(), 0) << block;
    }
    EXPECT_TRUE(rings.MeasureBlock(Block(0, 0).data(), 16));
    EXPECT_EQ(rings.DelayedLevelL(), 48);
    EXPECT_EQ(rings.DelayedLevelR(), 8);
}

TEST(LevelRingsTest, EmptyAndSilentBlocksGiveZeroAndClearEmptiesTheRings) {
    LevelRings rings;
    for (int i = 0; i < 60; ++i)
        rings.MeasureBlock(Block(20000, 20000).data(), 16);
    EXPECT_GT(rings.DelayedLevelL(), 0);
    rings.Clear();
    EXPECT_EQ(rings.DelayedLevelL(), 0);
    rings.MeasureBlock(nullptr, 0);
    EXPECT_EQ(rings.DelayedLevelL(), 0);
    EXPECT_EQ(rings.DelayedLevelR(), 0);
}

} // namespace
} // namespace vornel
