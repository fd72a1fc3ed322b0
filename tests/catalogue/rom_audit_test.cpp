#include "catalogue/rom_audit.h"
#include "engine/engine_library.h"
#include "support/rom_sets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace vornel {
namespace {

using namespace Qt::StringLiterals;

using testing::Crc32;
using testing::FakeSet;
using testing::FakeSetEngine;
using testing::ZipEntry;

const QByteArray kRomA = "first rom image";
const QByteArray kRomB = "second rom image";
const QByteArray kOther = "something else entirely";

std::uint32_t CrcOf(const QByteArray& bytes) {
    return Crc32(bytes);
}

// A program folder with two ROM folders, "roms" and "more".
class RomAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        folders_.ProgramFolder = folder_.path() + u'/';
        folders_.RomDirs = {QStringLiteral("roms"), QStringLiteral("more")};
        QDir(folder_.path()).mkpath(QStringLiteral("roms"));
        QDir(folder_.path()).mkpath(QStringLiteral("more"));
    }
    QString PathOf(const QString& dir, const QString& set) const {
        return folders_.ProgramFolder + dir + u'/' + set + QStringLiteral(".zip");
    }
    void Zip(const QString& dir, const QString& set, const std::vector<ZipEntry>& entries) {
        ASSERT_TRUE(testing::WriteZip(PathOf(dir, set), entries));
    }
    void Damage(const QString& dir, const QString& set) {
        QFile file(PathOf(dir, set));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes.chop(bytes.size() / 3); // the central directory is gone
        file.resize(0);
        file.write(bytes);
    }
    // Both audits of game 0; they must agree on the status.
    RomAudit Audit(int game = 0) {
        const RomAudit audit = AuditRomSet(FakeSetEngine::Api(), folders_, game);
        EXPECT_EQ(QuickAudit(FakeSetEngine::Api(), folders_, game), audit.Status) << "quick and full audit differ";
        return audit;
    }
    static QStringList Texts(const RomAudit& audit) {
        QStringList texts;
        for (const TRomInfo& file : audit.Files)
            texts.append(file.StatusText);
        return texts;
    }

    QTemporaryDir folder_;
    RomFolders folders_;
};

FakeSet Set(const char* rom, const char* parent, std::vector<testing::FakeRomFile> files) {
    FakeSet set;
    set.rom = rom;
    set.parent = parent;
    set.files = std::move(files);
    return set;
}

TEST_F(RomAuditTest, FilesMatchByCrcWhateverTheirNames) {
    FakeSetEngine::Install({Set("abc", "", {{"a.rom", CrcOf(kRomA), 15}, {"b.rom", CrcOf(kRomB), 16}})});
    Zip(u"roms"_s, u"abc"_s, {{u"renamed/x.bin"_s, kRomB}, {u"y.bin"_s, kRomA}});

    const RomAudit audit = Audit();
    EXPECT_EQ(Texts(audit), QStringList({u"OK"_s, u"OK"_s}));
    EXPECT_EQ(audit.Status, Ok);
    EXPECT_EQ(audit.RomName, u"abc"_s);
    EXPECT_EQ(audit.ParentLabel, u"None"_s);
    EXPECT_EQ(audit.MainPathText, PathOf(u"roms"_s, u"abc"_s));
    EXPECT_TRUE(audit.ParentPathText.isEmpty());
    EXPECT_TRUE(audit.Warning.isEmpty());
    ASSERT_EQ(audit.Files.size(), 2);
    EXPECT_EQ(audit.Files.at(1).FileName, u"b.rom"_s);
    EXPECT_EQ(audit.Files.at(1).Size, 16);
    EXPECT_TRUE(audit.Files.at(1).Found);
}

TEST_F(RomAuditTest, WrongCrcShowsTheEntrysCrcFoundByNameIgnoringCase) {
    const QByteArray wrong = "0123";
    FakeSetEngine::Install({Set("abc", "", {{"a.rom", CrcOf(kRomA), 15}, {"b.rom", CrcOf(kRomB), 16}})});
    Zip(u"roms"_s, u"abc"_s, {{u"A.ROM"_s, wrong}, {u"b.rom"_s, kRomB}});

    const RomAudit audit = Audit();
    EXPECT_EQ(Texts(audit), QStringList({u"Wrong CRC: "_s + CrcText(CrcOf(wrong)), u"OK"_s}));
    EXPECT_FALSE(audit.Files.at(0).Found);
    EXPECT_EQ(audit.Status, Problem);
}

TEST_F(RomAuditTest, CrcTextHasEightUpperCaseDigits) {
    EXPECT_EQ(CrcText(0x12ABCD), u"0012ABCD"_s);
    EXPECT_EQ(CrcText(0), u"00000000"_s);
    EXPECT_EQ(CrcText(0xFFFFFFFF), u"FFFFFFFF"_s);
}

TEST_F(RomAuditTest, CloneTakesFilesFromItsParent) {
    const QByteArray wrong = "bad";
    struct Case {
        const char* name;
        std::vector<ZipEntry> own;    // empty: no own archive
        std::vector<ZipEntry> parent; // empty: no parent archive
        QStringList texts;
        RomSetStatus status;
    };
    const std::vector<Case> cases = {
        {"only the parent archive",
         {},
         {{u"p1"_s, kRomA}, {u"p2"_s, kRomB}},
         {u"OK in parent"_s, u"OK in parent"_s},
         Ok},
        {"wrong CRC at home, right one in the parent",
         {{u"a.rom"_s, wrong}, {u"b.rom"_s, kRomB}},
         {{u"zz"_s, kRomA}},
         {u"OK in parent"_s, u"OK"_s},
         Ok},
        {"wrong CRC in both",
         {{u"a.rom"_s, wrong}, {u"b.rom"_s, kRomB}},
         {{u"A.rom"_s, kOther}},
         {u"Wrong CRC: "_s + CrcText(CrcOf(kOther)) + u" in parent"_s, u"OK"_s},
         Problem},
        {"a file in neither", {{u"b.rom"_s, kRomB}}, {{u"zz"_s, kOther}}, {u"Not found"_s, u"OK"_s}, Problem},
        {"no archive at all", {}, {}, {u"Not found"_s, u"Not found"_s}, Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);

        FakeSetEngine::Install(
            {Set("par", "", {}), Set("abc", "par", {{"a.rom", CrcOf(kRomA), 15}, {"b.rom", CrcOf(kRomB), 16}})});
        QFile::remove(PathOf(u"roms"_s, u"abc"_s));
        QFile::remove(PathOf(u"more"_s, u"par"_s));
        if (!c.own.empty())
            Zip(u"roms"_s, u"abc"_s, c.own);
        if (!c.parent.empty())
            Zip(u"more"_s, u"par"_s, c.parent);

        const RomAudit audit = Audit(1);
        EXPECT_EQ(Texts(audit), c.texts);
        EXPECT_EQ(audit.Status, c.status);
        EXPECT_EQ(audit.ParentLabel, u"par"_s);
        EXPECT_EQ(audit.MainPathText, c.own.empty() ? u"Not found"_s : PathOf(u"roms"_s, u"abc"_s));
        EXPECT_EQ(audit.ParentPathText, c.parent.empty() ? u"Not found"_s : PathOf(u"more"_s, u"par"_s));
    }
}

TEST_F(RomAuditTest, CrcZeroIsAcceptedByNameInEitherArchive) {
    FakeSetEngine::Install({Set("par", "", {}), Set("abc", "par", {{"nvram.bin", 0, 8}, {"b.rom", CrcOf(kRomB), 16}})});
    Zip(u"roms"_s, u"abc"_s, {{u"b.rom"_s, kRomB}});
    Zip(u"roms"_s, u"par"_s, {{u"NVRAM.BIN"_s, kOther}});
    EXPECT_EQ(Texts(Audit(1)), QStringList({u"OK"_s, u"OK"_s}));
    EXPECT_EQ(Audit(1).Status, Ok);

    Zip(u"roms"_s, u"par"_s, {{u"other.bin"_s, kOther}});
    EXPECT_EQ(Texts(Audit(1)), QStringList({u"Not found"_s, u"OK"_s}));
    EXPECT_EQ(Audit(1).Status, Problem);
}

TEST_F(RomAuditTest, GameWithoutFilesIsOkOnceAnArchiveExists) {
    FakeSetEngine::Install({Set("abc", "", {})});
    EXPECT_EQ(Audit().Status, Missing);
    Zip(u"more"_s, u"abc"_s, {{u"readme"_s, kOther}});
    EXPECT_EQ(Audit().Status, Ok);
}

TEST_F(RomAuditTest, FirstFolderWins) {
    FakeSetEngine::Install({Set("abc", "", {{"a.rom", CrcOf(kRomA), 15}})});
    Zip(u"roms"_s, u"abc"_s, {{u"a.rom"_s, kOther}});
    Zip(u"more"_s, u"abc"_s, {{u"a.rom"_s, kRomA}});
    const RomAudit audit = Audit();
    EXPECT_EQ(audit.MainPathText, PathOf(u"roms"_s, u"abc"_s));
    EXPECT_EQ(audit.Status, Problem);
    EXPECT_EQ(FindSetZip(folders_, u"abc.zip"_s), PathOf(u"roms"_s, u"abc"_s));
    EXPECT_TRUE(FindSetZip(folders_, u"none.zip"_s).isEmpty());

    // The folders' snapshot of a rescan finds the same archives.
    Zip(u"more"_s, u"def"_s, {{u"a.rom"_s, kRomA}});
    QDir(folder_.path()).mkpath(u"roms/dir.zip"_s); // a folder is no archive
    folders_.RomDirs.append(u"missing"_s);
    const RomFolders indexed = IndexRomFolders(folders_);
    for (const QString& name : {u"abc.zip"_s, u"def.zip"_s, u"dir.zip"_s, u"none.zip"_s, u"ABC.zip"_s})
        EXPECT_EQ(FindSetZip(indexed, name), FindSetZip(folders_, name)) << name.toStdString();
    EXPECT_EQ(QuickAudit(FakeSetEngine::Api(), indexed, 0), Problem);
}

TEST_F(RomAuditTest, DamagedArchivesAreReportedByTheirBareNames) {
    FakeSetEngine::Install({Set("par", "", {}), Set("abc", "par", {{"a.rom", CrcOf(kRomA), 15}})});
    std::vector<ZipEntry> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({u"f%1"_s.arg(i), kOther + QByteArray::number(i)});
    Zip(u"roms"_s, u"abc"_s, many);
    Damage(u"roms"_s, u"abc"_s);

    RomAudit audit = Audit(1);
    EXPECT_EQ(audit.Warning, u"abc.zip may be corrupted!!"_s);
    EXPECT_EQ(Texts(audit), QStringList({u"Not found"_s}));
    EXPECT_EQ(audit.Status, Problem);

    // A sound parent still supplies the file; a damaged one replaces the warning.
    Zip(u"roms"_s, u"par"_s, {{u"a.rom"_s, kRomA}});
    audit = Audit(1);
    EXPECT_EQ(Texts(audit), QStringList({u"OK in parent"_s}));
    EXPECT_EQ(audit.Status, Ok);
    Zip(u"roms"_s, u"par"_s, many);
    Damage(u"roms"_s, u"par"_s);
    EXPECT_EQ(Audit(1).Warning, u"par.zip may be corrupted!!"_s);

    // Not a ZIP archive at all.
    QFile junk(PathOf(u"roms"_s, u"abc"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write("PK\x03\x04 not really");
    junk.close();
    EXPECT_EQ(Audit(1).Warning, u"par.zip may be corrupted!!"_s);
}

TEST_F(RomAuditTest, PresenceScanLooksForEitherArchiveWithoutOpeningIt) {
    FakeSetEngine::Install({Set("par", "", {}), Set("abc", "par", {}), Set("solo", "", {}), Set("gone", "", {})});
    Zip(u"more"_s, u"par"_s, {{u"x"_s, kOther}});
    QFile junk(PathOf(u"roms"_s, u"solo"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an archive");
    junk.close();
    QDir(folder_.path()).mkpath(QStringLiteral("lists/en"));
    QFile list(folders_.ProgramFolder + QStringLiteral("lists/en/solo.lst"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();

    CatalogueState state;
    BuildCatalogue(FakeSetEngine::Api(), state);
    state.ListFolder = u"lists/en/"_s;
    state.Catalogue[3].Status = Problem;
    ScanPresence(state, folders_);
    EXPECT_EQ(state.Catalogue[0].Status, Ok);
    EXPECT_EQ(state.Catalogue[1].Status, Ok); // by its parent
    EXPECT_EQ(state.Catalogue[2].Status, Ok); // presence only
    EXPECT_EQ(state.Catalogue[3].Status, Missing);
    EXPECT_EQ(state.Catalogue[2].HasList, u"Yes"_s);
    EXPECT_TRUE(state.Catalogue[0].HasList.isEmpty());
}

TEST_F(RomAuditTest, ApplyingAnAuditSetsStatusAndListFlag) {
    FakeSetEngine::Install({Set("abc", "", {{"a.rom", CrcOf(kRomA), 15}})});
    CatalogueState state;
    BuildCatalogue(FakeSetEngine::Api(), state);
    state.ListFolder = u"lists/en/"_s;
    QDir(folder_.path()).mkpath(QStringLiteral("lists/en"));
    QFile list(folders_.ProgramFolder + QStringLiteral("lists/en/abc.lst"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();
    Zip(u"roms"_s, u"abc"_s, {{u"a.rom"_s, kRomA}});

    ApplyAuditResult(state, Audit(), folders_.ProgramFolder);
    EXPECT_EQ(state.Catalogue[0].Status, Ok);
    EXPECT_EQ(state.Catalogue[0].HasList, u"Yes"_s);
}

// Both audits over every set of the demo content, with the built-in engine.
TEST(RomAuditDemo, QuickAndFullAuditAgreeOnEveryDemoSet) {
    const QString program = QStringLiteral(VORNEL_PROGRAM_FOLDER "/");
    if (!QFile::exists(program + QStringLiteral("m1drivers.ini")))
        GTEST_SKIP() << "demo content not built";
    setenv("M1ENGINE_DRIVER_LIST", (program + QStringLiteral("m1drivers.ini")).toUtf8().constData(), 1);
    const EngineApi engine = EngineLibrary::BuiltIn();
    ASSERT_NE(engine.init(0, [](void*, int, void*, int) { return 0; }), 0);
    const RomFolders folders{{QStringLiteral("roms")}, program, nullptr};
    const int games = engine.get_info_int(ENGINE_INFO_GAME_COUNT, 0);
    ASSERT_GT(games, 0);
    QSet<int> seen;
    bool sawWarning = false;
    for (int game = 0; game < games; ++game) {
        const RomAudit audit = AuditRomSet(engine, folders, game);
        SCOPED_TRACE(audit.RomName.toStdString());
        EXPECT_EQ(QuickAudit(engine, folders, game), audit.Status);
        seen.insert(audit.Status);
        sawWarning = sawWarning || !audit.Warning.isEmpty();
    }
    engine.shutdown();
    unsetenv("M1ENGINE_DRIVER_LIST");
    EXPECT_EQ(seen, QSet<int>({Missing, Ok, Problem})) << "the demo content shows every state";
    EXPECT_TRUE(sawWarning) << "the demo content has a damaged archive";
}

} // namespace
} // namespace vornel
