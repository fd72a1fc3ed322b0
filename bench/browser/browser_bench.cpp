// Prints how long the ROM browser's UpdateListView takes over generated
// catalogues of 10,000 and 100,000 games, with a search text and the
// availability filter set and the default sort: the median of many runs of
// the real window's rebuild (offscreen), in milliseconds.
//
//   bench_browser [runs per size, default 31] [search text, default "star"]
#include "catalogue/ui/rom_browser_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace vornel;

const char* EngineText(int code, int) {
    return code == ENGINE_INFO_VERSION ? "bench" : "";
}

int EngineInt(int, int) {
    return 0;
}

// Titles from a small vocabulary, makers and systems from short lists, as a
// large real collection looks: many shared words, many equal makers.
CatalogueState GeneratedCatalogue(int games) {
    static const char* const words[] = {"Star",   "Dragon", "Force",  "Blade", "Thunder", "Legend", "Fighter",
                                        "Ninja",  "Space",  "Racing", "Power", "Super",   "Metal",  "Quest",
                                        "Knight", "Zero",   "Galaxy", "Storm", "Tiger",   "Wing"};
    static const char* const makers[] = {"Capcom", "Konami",    "Taito",   "Sega",          "SNK",          "Namco",
                                         "Irem",   "Data East", "Toaplan", "Technos Japan", "Video System", "Jaleco"};
    static const char* const systems[] = {
        "CPS-1",  "Neo Geo", "System 16", "Taito Z System", "Irem M92", "Namco System 2", "Sega Genesis/MegaDrive",
        "Raiden", "Tecmo"};
    std::mt19937 random(12345);
    CatalogueState state;
    state.GameCount = games;
    state.ListFolder = QStringLiteral("lists/en/");
    state.Catalogue.reserve(games);
    for (int game = 0; game < games; ++game) {
        TROMList record;
        record.GameNo = game;
        record.RomName = QStringLiteral("set%1").arg(game, 6, 10, QLatin1Char('0'));
        QStringList title;
        for (int word = 0, count = 2 + int(random() % 3); word < count; ++word)
            title.append(QString::fromLatin1(words[random() % std::size(words)]));
        record.GameTitle = title.join(u' ') + QStringLiteral(" %1").arg(random() % 100);
        record.SortTitle = record.GameTitle;
        record.Year = QString::number(1978 + random() % 25);
        record.Maker = QString::fromLatin1(makers[random() % std::size(makers)]);
        record.SystemName = QString::fromLatin1(systems[random() % std::size(systems)]);
        record.Hardware = QStringLiteral("Z80, YM2151, OKIM6295");
        state.Catalogue.push_back(record);
    }
    return state;
}

double MedianMilliseconds(int games, int runs, const QString& query) {
    QTemporaryDir folder;
    CatalogueState catalogue = GeneratedCatalogue(games);
    Settings settings;
    EngineApi engine;
    engine.get_info_str = &EngineText;
    engine.get_info_int = &EngineInt;
    TForm3 browser;
    browser.FormCreate(RomBrowserContext{settings, catalogue, engine, folder.path() + QLatin1Char('/')});
    // Every other set available, so that the filter keeps about half.
    for (int game = 0; game < games; game += 2)
        catalogue.Catalogue[game].Status = Ok;
    settings.QueryWord = query;
    settings.AvailabilityFilter = 1;

    std::vector<double> times;
    for (int run = 0; run < runs + 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        browser.UpdateListView();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        if (run >= 3) // the first runs warm the caches
            times.push_back(elapsed);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    const QString query = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("star");
    for (const int games : {10000, 100000})
        std::printf("update_list_view %d: %.2f ms\n", games, MedianMilliseconds(games, runs, query));
    return 0;
}
