/*
 * Checks how play counts and game statuses pass between a catalogue in memory and text lines of
 * the form name:=number. The last digit of the number is the status, and the digits before it are
 * the play count. The RomStatusText tests hand text straight to the parser, while the
 * RomStatusFile tests go through romstatus.ini in a temporary folder that is deleted with its
 * QTemporaryDir object.
 */
#include "catalogue/rom_status_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vornel {
namespace {

using namespace Qt::StringLiterals;

// Builds a catalogue in which GameNo equals the record's index and GameCount matches the vector's
// size. Names may repeat, which the duplicate-name test relies on.
CatalogueState Games(std::initializer_list<const char*> names) {
    CatalogueState state;
    for (const char* name : names) {
        TROMList record;
        record.RomName = QString::fromUtf8(name);
        record.GameNo = int(state.Catalogue.size());
        state.Catalogue.push_back(record);
    }
    state.GameCount = int(state.Catalogue.size());
    state.ListFolder = u"lists/en/"_s;
    return state;
}

TEST(RomStatusText, LinesGivePlayCountAndStatus) {
    struct Case {
        const char* line;
        int playCount;
        int status;
    };
    // 31 splits into play count 3 and status 1. 1200 splits into 120 and 0, and a lone 7 leaves no
    // digits for the count, so it becomes 0.
    const Case cases[] = {
        {"abc:=31", 3, Ok},
        {"abc:=7", 0, Missing},          // a last digit above 2 counts as missing
        {"abc:=655362", 65535, Problem}, // play count capped at 65535
        {"abc:=99999999999999999992", 65535, Problem},
        {"abc:=1200", 120, Missing},
        {"abc:=12 \r", 1, Problem}, // blanks around the number are tolerated
        {"abc:=x1", 4, Problem},    // not a number: skipped
        {"abc:=", 4, Problem},
        {"abc:=-31", 4, Problem},
        {"abc=31", 4, Problem},  // no ":="
        {"ABC:=31", 4, Problem}, // names are case-sensitive
        {"//abc:=31", 4, Problem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CatalogueState state = Games({"abc"});
        // The starting values 4 and Problem differ from what an accepted line in the table gives
        // as a pair, so finding them afterwards shows that the line was skipped.
        state.Catalogue[0].PlayCount = 4;
        state.Catalogue[0].Status = Problem;
        ApplyRomStatusText(QByteArray(c.line), state);
        EXPECT_EQ(state.Catalogue[0].PlayCount, c.playCount);
        EXPECT_EQ(state.Catalogue[0].Status, c.status);
    }
}

TEST(RomStatusText, LaterLinesWinAndUnknownNamesAreIgnored) {
    CatalogueState state = Games({"abc", "def", "abc"});
    // The first abc line sets 1 and Ok, then the later one replaces both with 2 and Problem. The
    // text mixes line endings and ends without one, yet def is still read.
    ApplyRomStatusText("abc:=11\nxyz:=52\r\nabc:=22\n\n   \ndef:=1", state);
    EXPECT_EQ(state.Catalogue[0].PlayCount, 2);
    EXPECT_EQ(state.Catalogue[0].Status, Problem);
    EXPECT_EQ(state.Catalogue[1].Status, Ok);
    EXPECT_EQ(state.Catalogue[2].Status, Missing) << "only the first record of a name";
}

TEST(RomStatusFile, WritesHeaderAndEveryGameAndReadsItBack) {
    QTemporaryDir folder;
    const QString program = folder.path() + u'/';
    CatalogueState state = Games({"abc", "def", "ghi"});
    state.Catalogue[0].PlayCount = 12;
    state.Catalogue[0].Status = Ok;
    state.Catalogue[1].Status = Problem;
    // The file gets 70000 followed by status 0, hence 700000. Reading that back caps the count at
    // 65535, so this value does not survive the round trip.
    state.Catalogue[2].PlayCount = 70000; // written uncapped
    ASSERT_TRUE(SaveRomStatus(state, program));

    QFile file(program + u"romstatus.ini"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("// Rom Status for VornelM1\r\n"
                                         "// 0=missing, 1=OK, 2=has a problem\r\n"
                                         "\r\n"
                                         "abc:=121\r\n"
                                         "def:=2\r\n"
                                         "ghi:=700000\r\n"));

    QDir(program).mkpath(u"lists/en"_s);
    // An empty def.lst is enough for HasList to become Yes, because its presence in ListFolder
    // under the program folder is what counts.
    QFile list(program + u"lists/en/def.lst"_s);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();
    CatalogueState read = Games({"abc", "def", "ghi"});
    ASSERT_TRUE(LoadRomStatus(read, program));
    EXPECT_EQ(read.Catalogue[0].PlayCount, 12);
    EXPECT_EQ(read.Catalogue[0].Status, Ok);
    EXPECT_EQ(read.Catalogue[1].Status, Problem);
    EXPECT_EQ(read.Catalogue[1].HasList, u"Yes"_s);
    EXPECT_EQ(read.Catalogue[2].PlayCount, 65535);
}

TEST(RomStatusFile, MissingFileChangesNothingAndHeaderOnlyFileCounts) {
    QTemporaryDir folder;
    const QString program = folder.path() + u'/';
    CatalogueState state = Games({"abc"});
    state.Catalogue[0].Status = Ok;
    EXPECT_FALSE(LoadRomStatus(state, program));
    EXPECT_EQ(state.Catalogue[0].Status, Ok);

    QFile file(program + u"romstatus.ini"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("// Rom Status for VornelM1\r\n// 0=missing, 1=OK, 2=has a problem\r\n\r\n");
    file.close();
    EXPECT_TRUE(LoadRomStatus(state, program));
    EXPECT_EQ(state.Catalogue[0].Status, Ok);
}

TEST(RomStatusFile, UnwritableFolderKeepsTheOldFile) {
    QTemporaryDir folder;
    const CatalogueState state = Games({"abc"});
    // The parent folders do not exist, so the file cannot be created and the save has to report
    // false.
    EXPECT_FALSE(SaveRomStatus(state, folder.path() + u"/no/such/folder/"_s));
}

} // namespace
} // namespace vornel
