// Prints the figures of the music packs side by side:
//  - the pack board rendering a Mega Drive VGM with all six FM channels and
//    all four PSG voices playing, as a multiple of real time (audio seconds
//    per CPU second, median of five runs, blocks of 2.5 ms at 48 kHz), with
//    every voice at full level and with two voices at 50 %;
//  - importing many packs of 20 VGM files each into an empty program folder,
//    then importing the same folder again (wall-clock time, median of the
//    rounds; each round starts from a new program folder).
//
//   bench_packs [packs, default 1000] [rounds, default 3] [work folder]
//
// The packs are written below the work folder (a temporary one by default,
// removed at the end); a given work folder is kept, with the packs in
// <work>/packs and the program folder of the last round in <work>/program.
#include "packs/pack_board.h"
#include "support/music_pack_fixtures.h"

#include "catalogue/pack_import/pack_import.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using vornel::testing::Bytes;

constexpr int sampleRate = 48000;
constexpr int blockFrames = sampleRate / 400;
constexpr int filesPerPack = 20;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Seconds of audio per CPU second for `seconds` of a looping all-voice VGM,
// the first `halfVoices` voices at 50 %.
double RenderSpeed(double seconds, int halfVoices) {
    vornel::testing::VgmOptions options;
    options.seconds = 10;
    options.loop = true;
    options.allVoices = true;
    const Bytes vgm = vornel::testing::MakeVgm(options);
    vornel::m1::GameInfo game;
    game.setName = "allvoice";
    game.roms.push_back({"all voices.vgm", static_cast<std::uint32_t>(vgm.size()), 0, vornel::m1::RomRole::Music});
    game.songs.push_back({0, 0, 0, true});
    std::vector<std::string> errors;
    const auto board = vornel::m1::PackBoard::Open(game, {vgm}, sampleRate, errors);
    if (!board || !board->start(0, false)) {
        std::fprintf(stderr, "the pack board cannot play the VGM: %s\n", errors.empty() ? "" : errors.front().c_str());
        std::exit(1);
    }
    for (int voice = 0; voice < halfVoices; ++voice)
        board->setChannelVolume(voice, 50);
    std::vector<std::int16_t> out(blockFrames * 2);
    const auto blocks = static_cast<long long>(seconds * sampleRate / blockFrames);
    const double start = CpuSeconds();
    for (long long block = 0; block < blocks; ++block)
        board->render(out.data(), blockFrames);
    const double cpu = CpuSeconds() - start;
    return static_cast<double>(board->framesRendered()) / sampleRate / cpu;
}

void WriteFile(const QString& path, const Bytes& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Folders "Pack 0001" ... of 20 short tagged VGMs each, every file different.
void WritePacks(const QString& folder, int packs) {
    for (int pack = 1; pack <= packs; ++pack) {
        const QString packFolder = folder + QStringLiteral("/Pack %1").arg(pack, 4, 10, QLatin1Char('0'));
        QDir().mkpath(packFolder);
        for (int track = 1; track <= filesPerPack; ++track) {
            vornel::testing::VgmOptions options;
            options.seconds = 0.5 + 0.01 * track;
            options.tag = vornel::testing::SampleVgmTag();
            options.tag->game = QStringLiteral("Pack %1").arg(pack).toStdString();
            options.tag->trackTitle = QStringLiteral("Track %1").arg(track).toStdString();
            WriteFile(packFolder + QStringLiteral("/%1 Track.vgm").arg(track, 2, 10, QLatin1Char('0')),
                      vornel::testing::MakeVgm(options));
        }
    }
}

// Wall-clock seconds of one import of `packs` into `program`; exits when
// the import did not take every pack.
double ImportSeconds(const QString& program, const QString& packs, int expected) {
    vornel::packs::ImportOptions options;
    options.programFolder = program + u'/';
    options.folders = {packs};
    QElapsedTimer timer;
    timer.start();
    const vornel::packs::ImportSummary summary = vornel::packs::ImportPacks(options);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const auto taken = summary.added.size() + summary.updated.size() + summary.unchanged.size();
    if (taken != expected || !summary.refused.empty()) {
        std::fprintf(stderr, "the import took %lld of %d packs (%zu refused)\n", static_cast<long long>(taken),
                     expected, summary.refused.size());
        std::exit(1);
    }
    return seconds;
}

// A new program folder with the build's driver list, as an installed one has.
QString NewProgramFolder(const QString& path) {
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    QFile::copy(QStringLiteral(VORNEL_PROGRAM_FOLDER "/m1drivers.ini"), path + QStringLiteral("/m1drivers.ini"));
    return path;
}

} // namespace

int main(int argc, char** argv) {
    const int packs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir temporary;
    const QString work = argc > 3 ? QDir(QString::fromLocal8Bit(argv[3])).absolutePath() : temporary.path();

    for (const int halfVoices : {0, 2}) {
        std::vector<double> speeds;
        for (int run = 0; run < 5; ++run)
            speeds.push_back(RenderSpeed(60.0, halfVoices));
        std::printf(
            "render: Mega Drive VGM, 6 FM + 4 PSG voices%s, %d Hz: %.0f x real time (median of 5 runs of 60 s)\n",
            halfVoices ? ", two at 50 %" : "", sampleRate, Median(speeds));
        std::fflush(stdout);
    }

    const QString packFolder = work + QStringLiteral("/packs");
    QDir(packFolder).removeRecursively();
    QElapsedTimer writing;
    writing.start();
    WritePacks(packFolder, packs);
    std::printf("wrote %d packs of %d VGM files in %.1f s\n", packs, filesPerPack,
                static_cast<double>(writing.elapsed()) / 1000.0);
    std::vector<double> firsts, seconds;
    for (int round = 0; round < rounds; ++round) {
        const QString program = NewProgramFolder(work + QStringLiteral("/program"));
        firsts.push_back(ImportSeconds(program, packFolder, packs));
        seconds.push_back(ImportSeconds(program, packFolder, packs));
        std::printf("  round %d: first import %.3f s, second import %.3f s\n", round + 1, firsts.back(),
                    seconds.back());
        std::fflush(stdout);
    }
    const double first = Median(firsts), second = Median(seconds);
    std::printf("import of %d packs x %d files: first %.3f s, second %.3f s, %.1f x faster (medians of %d rounds)\n",
                packs, filesPerPack, first, second, first / second, rounds);
    return 0;
}
