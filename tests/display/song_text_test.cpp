#include "display/song_text.h"

#include <gtest/gtest.h>

namespace vornel {
namespace {

TEST(SongTextTest, EntriesShowNumberTitleAndListTime) {
    PlayerState player;
    player.ListLoaded = true;
    player.ListMode = true;
    TTrackList entry;
    entry.Number = 26;
    entry.NumberText = QStringLiteral("026");
    entry.Title = QStringLiteral("Intro");
    entry.PlayTime = 90000;
    entry.FadeMode = 0;
    player.TrackList = {entry};
    player.CurIndex = 0;

    const struct {
        bool hexadecimal;
        bool listMode;
        int fadeMode;
        QString line2;
        QString tip;
    } cases[] = {
        {false, true, 0, QStringLiteral("#026 Intro <..1:30>"), QStringLiteral("#026 Intro")},
        {false, true, 1, QStringLiteral("#026 Intro <1:30>"), QStringLiteral("#026 Intro")},
        {true, true, 0, QStringLiteral("0x1a Intro <..1:30>"), QStringLiteral("0x1a Intro")},
        {false, false, 0, QStringLiteral("#026 Intro"), QStringLiteral("#026 Intro")},
    };
    for (const auto& c : cases) {
        player.ListMode = c.listMode;
        player.TrackList[0].FadeMode = static_cast<std::uint8_t>(c.fadeMode);
        const SongText text = BuildSongText(player, 26, c.hexadecimal, QStringLiteral("abc"));
        EXPECT_EQ(text.line2, c.line2);
        EXPECT_EQ(text.trayTip, c.tip);
    }
}

TEST(SongTextTest, WithoutAnEntryOnlyTheTrayTipNamesTheSong) {
    PlayerState player;
    EXPECT_EQ(BuildSongText(player, 5, false, QStringLiteral("abc")).trayTip, QStringLiteral("abc: #5"));
    EXPECT_EQ(BuildSongText(player, 31, true, QStringLiteral("abc")).trayTip, QStringLiteral("abc: 0x1f "));
    EXPECT_TRUE(BuildSongText(player, 5, false, QStringLiteral("abc")).line2.isEmpty());
}

} // namespace
} // namespace vornel
