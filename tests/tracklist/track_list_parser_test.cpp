#include "tracklist/track_list_parser.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vornel {
namespace {

TrackListResult Parse(const char* text, int language = 0) {
    return ParseTrackList(QByteArray(text), language);
}

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

// The player's message texts, spelled out here so a changed text is caught.
QString InvalidNumber(int line) {
    return Text("Found an error in the list file.   \n\rInvalid Number - Line : ") + QString::number(line) + Text("  ");
}
QString LargestNumber(int line) {
    return Text("Error found in the list file.   \n\r\n\rThe largest song number is 9999999. - Line: ") +
           QString::number(line) + Text("  ");
}
const char* const EndMissing = "An error found in the list file.   \n\r\n\r\"$end\" is missing.   ";
const char* const Empty = "List file is empty.  ";

TEST(ParseTrackList, ReadsHeaderSectionsAndEntries) {
    const TrackListResult result = Parse("// Star list\n"
                                         "$default=3\n"
                                         "$songmax=20\n"
                                         "$fixed_volume=80\n"
                                         "$main\n"
                                         "Stage 1\n"
                                         "#1 Opening <time=\"1:30\" fadeout=\"yes\" fadeoutlength=\"5\">\n"
                                         "// a comment inside the section\n"
                                         "\n"
                                         "$0A Boss\n"
                                         "$end\n");
    EXPECT_TRUE(result.Loaded);
    EXPECT_TRUE(result.Messages.isEmpty());
    EXPECT_EQ(result.DefaultSong, 3);
    EXPECT_EQ(result.SongMax, 20);
    EXPECT_EQ(result.FixedVolume, 80);
    EXPECT_EQ(result.Version, 2);
    ASSERT_EQ(result.Entries.size(), 4);

    EXPECT_EQ(result.Entries[0].Number, -1);
    EXPECT_EQ(result.Entries[0].Title, Text("Stage 1"));
    EXPECT_EQ(result.Entries[0].FadeMode, 2);

    const TTrackList& opening = result.Entries[1];
    EXPECT_EQ(opening.Number, 1);
    EXPECT_EQ(opening.NumberText, Text("1"));
    EXPECT_EQ(opening.Title, Text("Opening"));
    EXPECT_EQ(opening.PlayTime, 90000);
    EXPECT_EQ(opening.FadeMode, 0);
    EXPECT_EQ(opening.FadeLength, 5000);

    // An empty line is an empty, unplayable entry.
    EXPECT_EQ(result.Entries[2].Number, -1);
    EXPECT_TRUE(result.Entries[2].Title.isEmpty());

    EXPECT_EQ(result.Entries[3].Number, 10);
    EXPECT_EQ(result.Entries[3].NumberText, Text("010"));
    EXPECT_EQ(result.Entries[3].Title, Text("Boss"));
    EXPECT_EQ(result.Entries[3].PlayTime, 0);
}

TEST(ParseTrackList, FileWithoutSettingsLeavesDefaults) {
    const TrackListResult result = Parse("$main\n#0 A\n$end\n");
    EXPECT_TRUE(result.Loaded);
    EXPECT_FALSE(result.DefaultSong.has_value());
    EXPECT_EQ(result.SongMax, -1);
    EXPECT_EQ(result.FixedVolume, -1);
}

TEST(ParseTrackList, SongNumberForms) {
    struct Case {
        const char* line;
        int number;
        const char* numberText;
    };
    const Case cases[] = {
        {"$1A Title", 26, "026"},  {"#007 Title", 7, "007"},  {"#0x1A Title", 26, "0x1A"},
        {"$FF Title", 255, "255"}, {"#$1A Title", 26, "$1A"}, {"#9999999 Title", 9999999, "9999999"},
        {"$0 Title", 0, "000"},    {"#12 ", 12, "12"},
    };
    for (const Case& c : cases) {
        const TrackListResult result = Parse(QByteArray(QByteArray("$main\n") + c.line + "\n$end\n").constData());
        ASSERT_TRUE(result.Loaded) << c.line;
        ASSERT_EQ(result.Entries.size(), 1) << c.line;
        EXPECT_EQ(result.Entries[0].Number, c.number) << c.line;
        EXPECT_EQ(result.Entries[0].NumberText, Text(c.numberText)) << c.line;
    }
}

TEST(ParseTrackList, TitlesKeepSpacingUnlessAnOptionBlockFollows) {
    const TrackListResult result = Parse("$main\n"
                                         "#01   Title\n"
                                         "#02   Title   <time=\"1:00\">  tail\n"
                                         "#03 a &LT;b&gt; c &amp; d\n"
                                         "Heading &lt;x&Gt;\n"
                                         "#04 Broken <time=\"1:00\"\n"
                                         "#05 a > b <time=\"0:30\">\n"
                                         "$end\n");
    ASSERT_TRUE(result.Loaded);
    ASSERT_EQ(result.Entries.size(), 6);
    EXPECT_EQ(result.Entries[0].Title, Text("  Title"));
    EXPECT_EQ(result.Entries[1].Title, Text("Title"));
    EXPECT_EQ(result.Entries[1].PlayTime, 60000);
    EXPECT_EQ(result.Entries[2].Title, Text("a <b> c &amp; d"));
    EXPECT_EQ(result.Entries[3].Title, Text("Heading <x>"));
    // Without a ">" the block is empty and changes nothing in version 2.
    EXPECT_EQ(result.Entries[4].Title, Text("Broken"));
    EXPECT_EQ(result.Entries[4].PlayTime, 0);
    EXPECT_EQ(result.Entries[4].FadeMode, 2);
    // A ">" before the "<" belongs to the title; the block ends at the first ">" after the "<".
    EXPECT_EQ(result.Entries[5].Title, Text("a > b"));
    EXPECT_EQ(result.Entries[5].PlayTime, 30000);
}

TEST(ParseTrackList, HeaderKeywordRules) {
    // "//" hides a keyword but not "$main"; keywords match anywhere in a line.
    const TrackListResult result = Parse("//$songmax=5\n"
                                         "abc $songmax=20\n"
                                         "$default=$0A\n"
                                         "//$main\n"
                                         "#1 A\n"
                                         "$end\n");
    EXPECT_TRUE(result.Loaded);
    EXPECT_EQ(result.SongMax, 20);
    EXPECT_EQ(result.DefaultSong, 10);
    ASSERT_EQ(result.Entries.size(), 1);
}

TEST(ParseTrackList, FatalErrorsStopWithTheirMessage) {
    struct Case {
        const char* text;
        QString message;
        int entriesKept;
    };
    const Case cases[] = {
        {"$songmax=20 \n$main\n#1 A\n$end\n", InvalidNumber(1), 0},
        {"x\n$default=\n", InvalidNumber(2), 0},
        {"$fixed_volume=loud\n", InvalidNumber(1), 0},
        {"$version=two\n", InvalidNumber(1), 0},
        // Only the first matching keyword applies: its value is the rest of the line.
        {"$default=1 $songmax=5\n", InvalidNumber(1), 0},
        {"$songmax=10000000\n", LargestNumber(1), 0},
        {"$songmax=$FFFFFFFF\n", LargestNumber(1), 0},
        {"$main\n#1 A\n#01\n#2 B\n$end\n", InvalidNumber(3), 1},
        {"$main\n#1 A\n# 01 Title\n$end\n", InvalidNumber(3), 1},
        {"$main\n#1A Title\n$end\n", InvalidNumber(2), 0},
        {"$main\nHead\n$main\n$end\n", InvalidNumber(3), 1},
        {"$main\n#10000000 A\n$end\n", LargestNumber(2), 0},
        {"$main\n$FFFFFFFF A\n$end\n", LargestNumber(2), 0},
        // Above the limit however large: also beyond 32 bits, in either base.
        {"$songmax=4294967296\n", LargestNumber(1), 0},
        {"$songmax=x100000000\n", LargestNumber(1), 0},
        {"$main\n#1 A\n#99999999999999999999999999 B\n$end\n", LargestNumber(3), 1},
        {"$main\n$123456789ABCDEF0123 A\n$end\n", LargestNumber(2), 0},
        {"$main\n#0x80000000 A\n$end\n", LargestNumber(2), 0},
        // Only "$", "x", "X" and "0x" start a hexadecimal number.
        {"$main\n#0X1A A\n$end\n", InvalidNumber(2), 0},
        {"$default=0X10\n", InvalidNumber(1), 0},
        {"$main\n#1 A\n#2 B <time=\"1:xx\">\n$end\n",
         Text("Error found in the track list.   \n\r\n\rInvalid time setting.\n\rLine: 3  "), 1},
        {"$main\n#2 B <fadeoutlength=\"61\">\n$end\n",
         Text("Error found in the track list.   \n\r\n\rFadeout length must be between 2 and 60 seconds.\n\rLine: 2  "),
         0},
        {"$main\n#2 B <fadeoutlength=\"x\">\n$end\n",
         Text("Error found in the track list.   \n\r\n\rInvalid fadeout length.\n\rLine: 2  "), 0},
        {"$version=1\n$main\n#1 A <0:00.25>\n$end\n",
         Text("Error found in the list file.   \n\r\n\rPlay time has to be longer than 0.3 second. - Line: 3  "), 0},
        {"$version=1\n$main\n#1 A <time=\"1:00\">\n$end\n",
         Text("Error found in the list file.   \n\r\n\rPlay time is not valid - Line: 3  "), 0},
        {"$version=1\n$main\n#1 A <1:00\n$end\n",
         Text("Error found in the list file.   \n\r\n\rPlay time has to be longer than 0.3 second. - Line: 3  "), 0},
        {"$version=3\n$main\nHead\n#1 A <1:00>\n$end\n",
         Text("Unknown list version.   \n\r\n\rList format version: 3    "), 1},
    };
    for (const Case& c : cases) {
        const TrackListResult result = Parse(c.text);
        EXPECT_FALSE(result.Loaded) << c.text;
        EXPECT_EQ(result.Messages, QStringList{c.message}) << c.text;
        EXPECT_EQ(result.Entries.size(), c.entriesKept) << c.text;
    }
}

TEST(ParseTrackList, VersionOnePlayTimes) {
    const TrackListResult result = Parse("$version=1\n$main\n#1 A <0:00.30>\n#2 B < 2:10.5 >\n#3 C\n$end\n");
    ASSERT_TRUE(result.Loaded);
    EXPECT_EQ(result.Version, 1);
    ASSERT_EQ(result.Entries.size(), 3);
    EXPECT_EQ(result.Entries[0].PlayTime, 300);
    EXPECT_EQ(result.Entries[0].FadeMode, 1);
    EXPECT_EQ(result.Entries[1].PlayTime, 130500);
    EXPECT_EQ(result.Entries[1].Title, Text("B"));
    EXPECT_EQ(result.Entries[2].FadeMode, 2);
}

TEST(ParseTrackList, UnknownVersionIsHarmlessWithoutOptionBlocks) {
    const TrackListResult result = Parse("$version=7\n$main\n#1 A\n$end\n");
    EXPECT_TRUE(result.Loaded);
    EXPECT_EQ(result.Version, 7);
}

TEST(ParseTrackList, LastLineIsNeverAnEntryUnlessItEnds) {
    struct Case {
        const char* text;
        bool loaded;
        int entries;
        QStringList messages;
    };
    const Case cases[] = {
        {"$main\n#1 A\n#2 B\n", true, 1, {Text(EndMissing)}},
        {"$main\n#1 A\n#2 B", true, 1, {Text(EndMissing)}},
        {"$main\r\n#1 A\r\n#2 B\r\n", true, 1, {Text(EndMissing)}},
        {"$main\n#1 A\n#2 B\n$end", true, 2, {}},
        // The line right after "$main" is the last: dropped without the "$end" message.
        {"$main\n#1 A\n", false, 0, {Text(Empty)}},
        {"$main\n#1 A\n\n", true, 1, {Text(EndMissing)}}, // a blank last line still lacks "$end"
        {"$main\n", false, 0, {Text(Empty)}},
        {"$main\n#1 A\n$end\n$main\n#2 B\n", true, 1, {}},
    };
    for (const Case& c : cases) {
        const TrackListResult result = Parse(c.text);
        EXPECT_EQ(result.Loaded, c.loaded) << c.text;
        EXPECT_EQ(result.Entries.size(), c.entries) << c.text;
        EXPECT_EQ(result.Messages, c.messages) << c.text;
    }
}

TEST(ParseTrackList, EmptyListMessage) {
    for (const char* text : {"", "$songmax=5\n$default=2\n", "$main\nHeading\n\nAnother\n$end\n", "#1 A\n#2 B\n"}) {
        const TrackListResult result = Parse(text);
        EXPECT_FALSE(result.Loaded) << text;
        EXPECT_EQ(result.Messages, QStringList{Text(Empty)}) << text;
    }
}

TEST(ParseTrackList, SecondSectionAppendsAndHeaderResumesAfterEnd) {
    const TrackListResult result = Parse("$main\n#1 A\n$end\n"
                                         "$fixed_volume=70\n"
                                         "ignored header text\n"
                                         "$main\n#2 B\nthe $end of it\n");
    ASSERT_TRUE(result.Loaded);
    EXPECT_EQ(result.FixedVolume, 70);
    ASSERT_EQ(result.Entries.size(), 2);
    EXPECT_EQ(result.Entries[1].Number, 2);
}

TEST(ParseTrackList, Utf8WithByteOrderMark) {
    const QByteArray bytes =
        QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("$songmax=3\n$main\n#1 星の海\n$end\n").toUtf8();
    for (int language : {0, 1}) {
        const TrackListResult result = ParseTrackList(bytes, language);
        ASSERT_TRUE(result.Loaded);
        EXPECT_EQ(result.SongMax, 3); // the mark does not hide the first keyword
        ASSERT_EQ(result.Entries.size(), 1);
        EXPECT_EQ(result.Entries[0].Title, QString::fromUtf8("星の海"));
    }
}

TEST(ParseTrackList, ShiftJisListReadsWithJapaneseLanguage) {
    QStringEncoder encoder("CP932");
    ASSERT_TRUE(encoder.isValid());
    // Half-width katakana pairs such as "ﾃｽ" are also valid UTF-8 on their
    // own, so the code page must be chosen for the whole file, not per line.
    const QString text = QString::fromUtf8("$main\nステージ１\n#1 ﾃｽ\n#2 龍の伝説 <time=\"0:08\">\n$end\n");
    const QByteArray bytes = encoder.encode(text);
    ASSERT_FALSE(encoder.hasError());

    const TrackListResult result = ParseTrackList(bytes, 1);
    ASSERT_TRUE(result.Loaded);
    ASSERT_EQ(result.Entries.size(), 3);
    EXPECT_EQ(result.Entries[0].Title, QString::fromUtf8("ステージ１"));
    EXPECT_EQ(result.Entries[1].Title, QString::fromUtf8("ﾃｽ"));
    EXPECT_EQ(result.Entries[2].Title, QString::fromUtf8("龍の伝説"));
    EXPECT_EQ(result.Entries[2].PlayTime, 8000);

    // The English code page reads the same bytes without losing lines.
    EXPECT_EQ(ParseTrackList(bytes, 0).Entries.size(), 3);
}

TEST(ParseTrackList, TruncatedLegacyCharacterDoesNotSwallowTheLineEnd) {
    // 0x82 starts a two-byte CP932 character, but a line feed follows.
    const TrackListResult result = ParseTrackList(QByteArray("$main\n#1 A\x82\n#2 B\n$end\n"), 1);
    ASSERT_TRUE(result.Loaded);
    ASSERT_EQ(result.Entries.size(), 2);
    EXPECT_EQ(result.Entries[1].Title, Text("B"));
}

TEST(DecodeTrackListLines, SplitsAtLineFeedAndCarriageReturnLineFeed) {
    EXPECT_EQ(DecodeTrackListLines("a\r\nb\nc", 0), (QStringList{Text("a"), Text("b"), Text("c")}));
    EXPECT_EQ(DecodeTrackListLines("a\n\n", 0), (QStringList{Text("a"), Text("")}));
    EXPECT_EQ(DecodeTrackListLines("a\rb\n", 0), QStringList{Text("a\rb")}); // a lone CR does not end a line
    EXPECT_EQ(DecodeTrackListLines("\xEF\xBB\xBF", 0), QStringList{});
}

TEST(LoadTrackList, ReadsFilesAndTreatsMissingOnesSilently) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("game.lst"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("$default=2\n$main\n#2 Song\n$end\n");
    }
    const TrackListResult loaded = LoadTrackList(path, 0);
    EXPECT_TRUE(loaded.Loaded);
    EXPECT_EQ(loaded.DefaultSong, 2);

    for (const QString& missing : {folder.filePath(QStringLiteral("none.lst")), folder.path()}) {
        const TrackListResult result = LoadTrackList(missing, 0);
        EXPECT_FALSE(result.Loaded);
        EXPECT_TRUE(result.Messages.isEmpty());
        EXPECT_TRUE(result.Entries.isEmpty());
        EXPECT_EQ(result.SongMax, -1);
        EXPECT_EQ(result.FixedVolume, -1);
    }
}

} // namespace
} // namespace vornel
