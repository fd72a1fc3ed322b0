// A thousand damaged archives (truncated, bit flips in the central directory
// and in entry data, wrong entry counts, entry names with path tricks) and
// one of 100,000 empty entries, each audited quickly and fully and booted
// through the game loader: nothing crashes or hangs, the two audits agree,
// a damaged archive is named in the audit's warning, a boot that succeeds
// follows an audit that found the set complete, and every failed boot shows
// the ROM load failure box.
#include "catalogue/rom_audit.h"
#include "catalogue/zip_directory.h"
#include "soak/soak_content.h"
#include "soak/soak_player.h"
#include "soak/soak_support.h"
#include "support/rom_sets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdio>
#include <optional>
#include <random>

namespace vornel::soak {
namespace {

const QString kSet = QStringLiteral("dmgset");
const QString kClone = QStringLiteral("dmgclon");
// The clone is written with dmgset as its parent, so an audit of either set has to name this
// archive, not the clone's own.
const QString kWarning = QStringLiteral("dmgset.zip may be corrupted!!");

// Count is no kind of damage: it bounds the random choice and sizes the tally, so a new kind has
// to go in front of it.
enum class Damage { Truncated, CentralDirectoryFlips, EntryDataFlips, WrongEntryCount, PathTricks, Count };

const char* DamageName(Damage damage) {
    switch (damage) {
    case Damage::Truncated:
        return "truncated";
    case Damage::CentralDirectoryFlips:
        return "central directory bit flips";
    case Damage::EntryDataFlips:
        return "entry data bit flips";
    case Damage::WrongEntryCount:
        return "wrong entry count";
    case Damage::PathTricks:
        return "path tricks in names";
    case Damage::Count:
        break;
    }
    return "";
}

// Reads four bytes with the lowest first, as zip files store numbers: 10 02 00 00 in hex gives
// 0x210, or 528. The cast to an unsigned byte keeps values from 0x80 up from spreading their sign
// over the result. The caller must make sure that four bytes are there.
std::uint32_t ReadU32(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes.at(at + i));
    return value;
}

// Flips one to four random bits in bytes [from, to).
void FlipBits(QByteArray& bytes, qsizetype from, qsizetype to, std::mt19937& random) {
    // An empty range would mean a remainder by zero below.
    if (to <= from)
        return;
    for (int flips = 1 + int(random() % 4); flips > 0; --flips) {
        const qsizetype at = from + qsizetype(random() % std::uint32_t(to - from));
        // The same bit can be drawn twice and flip back, so an archive may come out unchanged. The
        // checks allow for that, since they go by whether the archive opens and not by the damage
        // intended.
        bytes[at] = char(bytes.at(at) ^ (1 << (random() % 8)));
    }
}

// The archive's files under names that try to leave the folder or confuse
// a reader, each holding its real data (so CRCs match).
QByteArray PathTrickArchive(const QString& folder, const std::vector<testing::ZipEntry>& files, std::mt19937& random) {
    // Each %1 in a pattern is replaced by the file name, so the last pattern repeats the name
    // forty times. The one ending in a slash looks like a folder although it carries data.
    static const QStringList tricks = {
        QStringLiteral("../../../../tmp/%1"),
        QStringLiteral("/etc/%1"),
        QStringLiteral("..\\..\\%1"),
        QStringLiteral("a/../../%1"),
        QStringLiteral("C:/%1"),
        QStringLiteral("./././%1"),
        QStringLiteral("%1/"),
        QStringLiteral("dir//%1"),
        QStringLiteral("%1").repeated(40),
    };
    std::vector<testing::ZipEntry> entries;
    for (const testing::ZipEntry& file : files)
        entries.push_back({tricks.at(int(random() % tricks.size())).arg(file.name), file.data});
    const QString path = folder + QStringLiteral("/tricks.zip");
    QFile::remove(path);
    if (!testing::WriteZip(path, entries))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Damaged(const QByteArray& pristine, Damage damage, const QByteArray& tricks, std::mt19937& random) {
    QByteArray bytes = pristine;
    // Finds the record that closes a zip file. The search runs from the back because the same four
    // bytes could also turn up inside entry data. Sixteen bytes into that record stands the offset
    // of the central directory, which splits the file into entry data before it and directory
    // after it.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const qsizetype directory = end >= 0 ? qsizetype(ReadU32(bytes, end + 16)) : 0;
    switch (damage) {
    case Damage::Truncated:
        // The new length is between 0 and one less than the old, so at least one byte is lost and
        // the file can end up empty.
        bytes.truncate(qsizetype(random() % std::uint32_t(bytes.size())));
        break;
    case Damage::CentralDirectoryFlips:
        // The range runs to the end of the file, so the closing record can be hit as well as the
        // directory entries.
        FlipBits(bytes, directory, bytes.size(), random);
        break;
    case Damage::EntryDataFlips:
        FlipBits(bytes, 0, directory, random);
        break;
    case Damage::WrongEntryCount: {
        static const int counts[] = {0, 1, 2, 4, 0xFFFF};
        const int count = counts[random() % std::size(counts)];
        // The closing record holds the count twice, for this disk and in total. Each copy is
        // overwritten with a chance of two in three, so the two may contradict each other. The low
        // byte goes first: 4 is written as 04 00.
        for (qsizetype at : {end + 8, end + 10}) {
            if (random() % 3 != 0) {
                bytes[at] = char(count & 0xFF);
                bytes[at + 1] = char(count >> 8);
            }
        }
        break;
    }
    case Damage::PathTricks:
        bytes = tricks;
        break;
    case Damage::Count:
        break;
    }
    return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every file below `folder`, for seeing that nothing was extracted.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// SetUp writes the sets and starts one player that is used for the whole test. A test then
// replaces the archive at setPath and calls Check, which adds to the counters instead of failing
// at once, so that one run reports everything it met; the test judges the totals at its end.
struct ArchiveSoak : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(WriteSoakContent(folder.path(), {{kSet, {}, 3}, {kClone, kSet, 2}}));
        QFile archive(setPath);
        ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
        // Kept in memory because the file is overwritten in each round; damage starts from these
        // bytes and does not pile up.
        pristine = archive.readAll();
        app = std::make_unique<SoakPlayer>(folder.path() + QLatin1Char('/'),
                                           folder.path() + QStringLiteral("/m1drivers.ini"), QStringList{romFolder});
        app->engine.setoption(ENGINE_OPT_SAMPLE_RATE, 8000);
        app->engine.setoption(ENGINE_OPT_IDLE_FIXED_BLOCKS, 4);
        // The audits must search the same folder that the player was given, or audit and boot
        // would be judging different archives.
        folders.RomDirs = QStringList{romFolder};
        folders.ProgramFolder = folder.path() + QLatin1Char('/');
    }

    // Audits and boots `game` over the archive now in the ROM folder; counts
    // and describes what disagrees with the rules.
    void Check(const QString& rom, const char* what, bool archiveOpens) {
        const int game = app->GameNumber(rom);
        QElapsedTimer timer;
        timer.start();
        // Both audits run before the boot and on the same file, so a difference between them comes
        // from the audits alone.
        const RomSetStatus quick = QuickAudit(app->engine, folders, game);
        const RomAudit full = AuditRomSet(app->engine, folders, game);
        slowestAuditMs = std::max(slowestAuditMs, timer.elapsed());
        // The test must have started the watchdog before calling Check, because an empty optional
        // may not be dereferenced. The beats after the audits and after the boot keep the two
        // apart.
        watchdog->Beat();
        const int boxesBefore = app->view.errorBoxes;
        app->Load(game);
        watchdog->Beat();
        // A boot counts only if the requested game is the current one; a refused boot must leave
        // -1, not the game from an earlier round.
        const bool booted = app->player.CurGame == game;
        booted ? ++boots : ++failedBoots;

        QStringList wrong;
        if (quick != full.Status)
            wrong << QStringLiteral("quick audit %1, full audit %2").arg(int(quick)).arg(int(full.Status));
        if (full.Status == Missing)
            wrong << QStringLiteral("status missing with the archive present");
        // This holds in one direction only. An archive that opens may still bring the warning, for
        // instance over damaged entry data, but the next rule allows no other text.
        if (!archiveOpens && full.Warning != kWarning)
            wrong << QStringLiteral("an archive that does not open gives the warning \"%1\"").arg(full.Warning);
        if (!full.Warning.isEmpty() && full.Warning != kWarning)
            wrong << QStringLiteral("warning \"%1\"").arg(full.Warning);
        // Also one direction only: a boot needs a complete set without a warning, but a refused
        // boot after a good audit is not counted as a fault here.
        if (booted && (full.Status != Ok || !full.Warning.isEmpty()))
            wrong << QStringLiteral("booted although the audit found status %1").arg(int(full.Status));
        if (booted && (!app->player.GameReady || !app->view.transportEnabled))
            wrong << QStringLiteral("booted but not ready");
        // The box counter is a running total, so a refused boot has to raise it by exactly one;
        // two boxes for one failure are a fault as well.
        if (!booted && (app->player.CurGame != -1 || app->view.transportEnabled || app->player.BootPending ||
                        app->view.errorBoxes != boxesBefore + 1 ||
                        app->view.lastErrorCaption != QLatin1String("M1 core returned an error") ||
                        !app->view.lastErrorText.startsWith(QLatin1String("ROM load failure: "))))
            wrong << QStringLiteral("a failed boot without its error box");
        if (!full.Warning.isEmpty())
            ++warnings;
        if (!wrong.isEmpty()) {
            // Counts calls of Check that went wrong, however many rules each one broke. Only the
            // first eight are described, to keep the failure message readable, while the count
            // stays complete.
            ++faults;
            if (faultTexts.size() < 8)
                faultTexts
                    << QStringLiteral("%1 (%2): %3").arg(rom, QLatin1String(what), wrong.join(QStringLiteral("; ")));
        }
    }

    // The order matters: both paths are built from the folder above them, and the player, declared
    // later, is destroyed before the folder is removed.
    QTemporaryDir folder;
    QString romFolder = folder.path() + QStringLiteral("/roms");
    QString setPath = romFolder + QStringLiteral("/dmgset.zip");
    QByteArray pristine;
    std::unique_ptr<SoakPlayer> app;
    RomFolders folders;
    // Started once the archives are written: only the program's part counts.
    std::optional<Watchdog> watchdog;
    int boots = 0;
    int failedBoots = 0;
    int warnings = 0;
    int faults = 0;
    qint64 slowestAuditMs = 0;
    QStringList faultTexts;
};

TEST_F(ArchiveSoak, DamagedArchivesAreAuditedAndRefusedAsTheRulesSay) {
    const int archives = CountFromEnvironment("VORNEL_SOAK_ARCHIVES", 1000);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The set's files, for archives that hold them under other names.
    std::vector<testing::ZipEntry> files;
    {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(setPath).constData(), ZIP_RDONLY, &error);
        ASSERT_NE(archive, nullptr);
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
            zip_stat_t stat;
            ASSERT_EQ(zip_stat_index(archive, zip_uint64_t(i), 0, &stat), 0);
            // The data is copied out at its unpacked size, so the list stays valid after the
            // archive is let go.
            QByteArray data(qsizetype(stat.size), '\0');
            zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
            ASSERT_EQ(zip_fread(file, data.data(), stat.size), zip_int64_t(stat.size));
            zip_fclose(file);
            files.push_back({QString::fromUtf8(stat.name), data});
        }
        // Frees the archive without writing anything, so the file on disk stays as it was.
        zip_discard(archive);
    }
    const QStringList filesBefore = FilesBelow(folder.path());

    // A fixed seed with plain remainders, and no library distribution, gives the same choices on
    // each run. Adding or moving a draw changes all the archives after it.
    std::mt19937 random(7);
    int byDamage[int(Damage::Count)] = {};
    int notOpening = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    watchdog.emplace(std::chrono::seconds(10), "archive soak");
    for (int i = 0; i < archives; ++i) {
        const auto damage = Damage(random() % unsigned(Damage::Count));
        ++byDamage[int(damage)];
        const QByteArray tricks =
            damage == Damage::PathTricks ? PathTrickArchive(scratch.path(), files, random) : QByteArray();
        ASSERT_TRUE(WriteFile(setPath, Damaged(pristine, damage, tricks, random)));
        ZipDirectory probe;
        // Asked before the audits, so that Check can tell damage that prevents opening from damage
        // that does not, and closed again before anything else uses the file.
        const bool opens = probe.Open(setPath);
        probe.Close();
        notOpening += opens ? 0 : 1;
        Check(kSet, DamageName(damage), opens);
        // The clone's own archive is intact; this checks how damage in the parent set reaches it.
        Check(kClone, DamageName(damage), opens);
    }
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    // Nothing was written beside the archive or where the tricks point.
    QStringList leftBehind = FilesBelow(folder.path());
    for (const QString& before : filesBefore)
        leftBehind.removeAll(before);
    // The listing above sees only the test folder, so the places that absolute and climbing names
    // would lead to are looked at one by one, for each file name of the set.
    const QStringList outsides = {QStringLiteral("/tmp/"), QStringLiteral("/etc/"),
                                  QString(folder.path() + QStringLiteral("/../"))};
    for (const testing::ZipEntry& file : files) {
        for (const QString& outside : outsides) {
            if (QFile::exists(outside + file.name))
                leftBehind << outside + file.name;
        }
    }

    std::printf("archive soak: %d damaged archives in %.1f s (", archives, seconds);
    for (int damage = 0; damage < int(Damage::Count); ++damage)
        std::printf("%s%d %s", damage ? ", " : "", byDamage[damage], DamageName(Damage(damage)));
    std::printf("); %d did not open; audits of the set and its clone: %d warnings, slowest %lld ms; boots: %d "
                "succeeded, %d refused with the failure box; %d faults\n",
                notOpening, warnings, static_cast<long long>(slowestAuditMs), boots, failedBoots, faults);
    EXPECT_EQ(faults, 0) << faultTexts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(leftBehind.isEmpty()) << leftBehind.join(QLatin1Char('\n')).toStdString();
}

// 100,000 is more than the 65,535 that the 16-bit entry count of a plain zip file can hold, so the
// archive needs the zip64 records.
TEST_F(ArchiveSoak, ArchiveOfAHundredThousandEmptyEntries) {
    constexpr int entries = 100000;
    {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(setPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (int i = 0; i < entries; ++i) {
            // A source without data gives an entry of length zero. Once the entry is added the
            // archive owns the source, so it is not freed here.
            zip_source_t* source = zip_source_buffer(archive, nullptr, 0, 0);
            ASSERT_GE(zip_file_add(archive, QByteArray("e" + QByteArray::number(i)).constData(), source, 0), 0);
        }
        // The archive is written only at this call; until then the entries exist in memory alone.
        ASSERT_EQ(zip_close(archive), 0);
    }
    ZipDirectory probe;
    const bool opens = probe.Open(setPath);
    probe.Close();
    QElapsedTimer timer;
    timer.start();
    watchdog.emplace(std::chrono::seconds(10), "archive of 100,000 entries");
    Check(kSet, "100,000 empty entries", opens);
    // Restarting returns the time so far and begins again at zero, so the clone is measured
    // separately.
    const qint64 setMs = timer.restart();
    Check(kClone, "100,000 empty entries", opens);
    const qint64 cloneMs = timer.elapsed();
    std::printf("archive of %d empty entries (%lld bytes): audits and boot of the set in %lld ms, of its clone in "
                "%lld ms; boots refused: %d; faults: %d\n",
                entries, static_cast<long long>(QFileInfo(setPath).size()), static_cast<long long>(setMs),
                static_cast<long long>(cloneMs), failedBoots, faults);
    // One refusal for the set and one for its clone: the archive opens, but empty entries hold
    // none of the data that either needs.
    EXPECT_EQ(failedBoots, 2);
    EXPECT_EQ(faults, 0) << faultTexts.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace vornel::soak
