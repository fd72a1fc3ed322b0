// Prints how long BuildCatalogue takes to read the games of a driver list
// from the built-in engine, as the player does once the engine is up: the
// median of many runs, in milliseconds.
//
//   bench_catalogue <driver list file> [runs, default 21]
#include "catalogue/catalogue.h"
#include "engine/engine_library.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int IgnoreEvent(void*, int, void*, int) {
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vornel;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <driver list file> [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    qputenv("M1ENGINE_DRIVER_LIST", argv[1]);
    const EngineApi engine = EngineLibrary::BuiltIn();
    if (!engine.init(0, &IgnoreEvent)) {
        std::fprintf(stderr, "the engine did not start\n");
        return 1;
    }
    std::vector<double> times;
    int games = 0;
    for (int run = 0; run < runs; ++run) {
        CatalogueState state;
        QElapsedTimer timer;
        timer.start();
        BuildCatalogue(engine, state);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        games = int(state.Catalogue.size());
    }
    engine.shutdown();
    std::sort(times.begin(), times.end());
    std::printf("built a catalogue of %d games in %.2f ms (median of %d)\n", games, times[times.size() / 2], runs);
    return 0;
}
