#include "engine/wav_naming.h"

#include <gtest/gtest.h>

namespace vornel {
namespace {

TTrackList Entry(int number, const char* title) {
    TTrackList entry;
    entry.Number = number;
    entry.Title = QString::fromUtf8(title);
    return entry;
}

// A loaded list with the scheme on: headings at 0 and 3, song 12 at index 4,
// which is the third song entry.
WavNameInputs SchemeInputs() {
    WavNameInputs inputs;
    inputs.UserWavFilename = true;
    inputs.ListLoaded = true;
    inputs.WavFilenameFormat = QStringLiteral("%ORDR %GDSC (%ZIP) [#%TNUM] %SDSC");
    inputs.WavPath = QStringLiteral("/music/waves");
    inputs.ProgramFolder = QStringLiteral("/opt/vornel/");
    inputs.RomName = QStringLiteral("abc");
    inputs.GameTitle = QStringLiteral("Game: One");
    inputs.SetName = QStringLiteral("abcset");
    inputs.CurSong = 12;
    inputs.SongTitle = QStringLiteral("Intro?");
    inputs.CurIndex = 4;
    inputs.TrackList = {Entry(-1, "Stage 1"), Entry(3, "Start"),   Entry(5, "Boss"),
                        Entry(-1, "Stage 2"), Entry(12, "Intro?"), Entry(13, "Ending")};
    return inputs;
}

TEST(BuildWavPath, SchemeGivesTheDocumentedName) {
    EXPECT_EQ(BuildWavPath(SchemeInputs()), QStringLiteral("/music/waves/003 Game_ One (abc) [#012] Intro_.wav"));
}

TEST(BuildWavPath, FixedPatternWithoutListOrScheme) {
    WavNameInputs inputs = SchemeInputs();
    inputs.ListLoaded = false;
    EXPECT_EQ(BuildWavPath(inputs), QStringLiteral("/music/waves/abcset-012.wav"));

    inputs = SchemeInputs();
    inputs.UserWavFilename = false;
    inputs.CurSong = 1234;
    EXPECT_EQ(BuildWavPath(inputs), QStringLiteral("/music/waves/abcset-1234.wav"));

    // A set name cannot add folders to the path.
    inputs.SetName = QStringLiteral("../up");
    inputs.CurSong = 0;
    EXPECT_EQ(BuildWavPath(inputs), QStringLiteral("/music/waves/.._up-000.wav"));
}

TEST(BuildWavPath, OrderPlaceholder) {
    const struct {
        int curIndex;
        const char* expected;
    } cases[] = {{-1, "---"}, {0, "000"}, {1, "001"}, {4, "003"}, {5, "004"}, {99, "004"}};
    for (const auto& c : cases) {
        WavNameInputs inputs = SchemeInputs();
        inputs.WavFilenameFormat = QStringLiteral("%ORDR");
        inputs.CurIndex = c.curIndex;
        EXPECT_EQ(BuildWavPath(inputs),
                  QStringLiteral("/music/waves/") + QLatin1String(c.expected) + QStringLiteral(".wav"))
            << c.curIndex;
    }
}

TEST(BuildWavPath, ReplacementsRunInOrderOverEarlierResults) {
    WavNameInputs inputs = SchemeInputs();
    inputs.WavFilenameFormat = QStringLiteral("%GDSC|%SDSC|%zip");
    inputs.GameTitle = QStringLiteral("T %TNUM %ZIP");  // %TNUM comes later, so it is replaced; %ZIP is not
    inputs.SongTitle = QStringLiteral("S %ORDR %GDSC"); // %ORDR comes later; %GDSC does not
    EXPECT_EQ(BuildWavPath(inputs), QStringLiteral("/music/waves/T 012 %ZIP_S 003 %GDSC_%zip.wav"));

    inputs.WavFilenameFormat = QStringLiteral("a\\b/c:d<e>f*g\"h|i?j");
    EXPECT_EQ(BuildWavPath(inputs), QStringLiteral("/music/waves/a_b_c_d_e_f_g_h_i_j.wav"));
}

TEST(BuildWavPath, LongNamesAreCutBeforeTheExtension) {
    WavNameInputs inputs = SchemeInputs();
    inputs.WavFilenameFormat = QString(300, QLatin1Char('a'));
    EXPECT_EQ(BuildWavPath(inputs),
              QStringLiteral("/music/waves/") + QString(250, QLatin1Char('a')) + QStringLiteral(".wav"));

    inputs.WavFilenameFormat = QString(249, QLatin1Char('a')) + QStringLiteral("%TNUM");
    EXPECT_EQ(BuildWavPath(inputs),
              QStringLiteral("/music/waves/") + QString(249, QLatin1Char('a')) + QStringLiteral("0.wav"));

    // Non-ASCII names also stay within 250 bytes, cut at whole characters.
    inputs.WavFilenameFormat = QString(200, QChar(0x00E9));
    QString name = BuildWavPath(inputs).section(QLatin1Char('/'), -1);
    EXPECT_EQ(name, QString(125, QChar(0x00E9)) + QStringLiteral(".wav"));

    // A cut at 250 UTF-16 units would also split a surrogate pair here.
    inputs.WavFilenameFormat = QStringLiteral("abc");
    for (int i = 0; i < 130; ++i)
        inputs.WavFilenameFormat += QStringLiteral("\U0001F3B5");
    name = BuildWavPath(inputs).section(QLatin1Char('/'), -1);
    EXPECT_EQ(name.toUtf8().size(), 3 + 61 * 4 + 4);
    EXPECT_TRUE(name.chopped(4).isValidUtf16());
}

TEST(BuildWavPath, RelativeFoldersCountFromTheProgramFolder) {
    const struct {
        const char* wavPath;
        const char* expected;
    } cases[] = {
        {"waves", "/opt/vornel/waves/abcset-012.wav"},
        {"waves/", "/opt/vornel/waves/abcset-012.wav"},
        {"../w", "/opt/w/abcset-012.wav"},
        {"", "/opt/vornel/abcset-012.wav"},
        {"/data/wav/", "/data/wav/abcset-012.wav"},
    };
    for (const auto& c : cases) {
        WavNameInputs inputs = SchemeInputs();
        inputs.ListLoaded = false;
        inputs.WavPath = QString::fromLatin1(c.wavPath);
        EXPECT_EQ(BuildWavPath(inputs), QString::fromLatin1(c.expected)) << c.wavPath;
    }
}

TEST(WavLoggingCaption, OnAndOff) {
    EXPECT_EQ(WavLoggingCaption(true), QStringLiteral("Vornel v0.60a14 - [Wave Logging]"));
    EXPECT_EQ(WavLoggingCaption(false), QStringLiteral("Vornel v0.60a14"));
}

} // namespace
} // namespace vornel
