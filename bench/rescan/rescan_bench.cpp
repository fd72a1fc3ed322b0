// Compares the ROM browser's Rescan with a bare libzip listing of the same
// archives (open, read every entry's CRC32, close), side by side in one run:
// 5,000 generated sets of four ROM files each, warm in the page cache. The
// rescan is the real window's (offscreen, shown), pending input handled
// between games as always. Both are timed in CPU time of the process, round
// by round; prints each round, then the median rates and the median of the
// rounds' ratios.
//
//   bench_rescan [sets, default 5000] [rounds, default 5]
#include "catalogue/ui/rom_browser_dialog.h"
#include "support/rom_sets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using namespace vornel;
using testing::FakeSet;
using testing::FakeSetEngine;

constexpr int kFilesPerSet = 4;

QByteArray RomData(int set, int file) {
    return QByteArray::number(set) + '/' + QByteArray::number(file) + QByteArray(64 + file * 16, char('a' + file));
}

// Writes the archives and gives the engine's list of the sets.
std::vector<FakeSet> MakeSets(const QString& romFolder, int count) {
    std::vector<FakeSet> sets;
    for (int set = 0; set < count; ++set) {
        FakeSet fake;
        fake.rom = QStringLiteral("set%1").arg(set, 5, 10, QLatin1Char('0')).toStdString();
        std::vector<testing::ZipEntry> entries;
        for (int file = 0; file < kFilesPerSet; ++file) {
            const QByteArray data = RomData(set, file);
            const std::string name = fake.rom + "_" + std::to_string(file) + ".bin";
            fake.files.push_back({name, testing::Crc32(data), int(data.size())});
            entries.push_back({QString::fromStdString(name), data});
        }
        if (!testing::WriteZip(romFolder + QString::fromStdString(fake.rom) + QStringLiteral(".zip"), entries)) {
            std::fprintf(stderr, "cannot write the archives\n");
            std::exit(1);
        }
        sets.push_back(std::move(fake));
    }
    return sets;
}

// CPU time of the process: the machine is shared, and waiting for a core
// would otherwise count against whichever side happened to wait.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The reference: every archive opened, every entry's CRC read, closed.
double ListingSeconds(const QStringList& paths) {
    const double start = CpuSeconds();
    std::uint32_t sum = 0;
    for (const QString& path : paths) {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!archive)
            continue;
        const zip_int64_t entries = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < entries; ++i) {
            zip_stat_t stat;
            if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0)
                sum += stat.crc;
        }
        zip_discard(archive);
    }
    const double seconds = CpuSeconds() - start;
    if (sum == 1) // keeps the reads from being optimised away
        std::printf(" ");
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir folder;
    const QString program = folder.path() + QLatin1Char('/');
    QDir(program).mkpath(QStringLiteral("roms"));
    FakeSetEngine::Install(MakeSets(program + QStringLiteral("roms/"), count));
    QStringList paths;
    for (const FakeSet& set : FakeSetEngine::Sets())
        paths.append(program + QStringLiteral("roms/") + QString::fromStdString(set.rom) + QStringLiteral(".zip"));

    const EngineApi engine = FakeSetEngine::Api();
    Settings settings;
    CatalogueState catalogue;
    BuildCatalogue(engine, catalogue);
    catalogue.ListFolder = QStringLiteral("lists/en/");
    TForm3 browser;
    browser.FormCreate(RomBrowserContext{settings, catalogue, engine, program});
    browser.show();
    QApplication::processEvents();
    auto* rescan = browser.findChild<QPushButton*>(QStringLiteral("btnRescan"));

    ListingSeconds(paths); // warms the page cache
    std::vector<double> listingRates;
    std::vector<double> rescanRates;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        listingRates.push_back(count / ListingSeconds(paths));
        const double start = CpuSeconds();
        rescan->click();
        rescanRates.push_back(count / (CpuSeconds() - start));
        ratios.push_back(rescanRates.back() / listingRates.back());
        std::printf("round %d: rescan %.0f sets/s, libzip listing %.0f sets/s\n", round + 1, rescanRates.back(),
                    listingRates.back());
    }
    const int ok = int(std::count_if(catalogue.Catalogue.cbegin(), catalogue.Catalogue.cend(),
                                     [](const TROMList& record) { return record.Status == Ok; }));
    if (ok != count) {
        std::fprintf(stderr, "rescan found %d of %d sets OK\n", ok, count);
        return 1;
    }
    const double rescanRate = Median(rescanRates);
    const double listingRate = Median(listingRates);
    std::printf("rescan: %.0f sets/s, libzip listing: %.0f sets/s, ratio %.2f\n", rescanRate, listingRate,
                Median(ratios));
    return 0;
}
