// Prints what composing one display frame costs while a song plays: both text
// lines scrolling, the meters moving, the time counting, the built-in theme.
// The last line is "frame median: <ms> ms". An earlier line gives the cost of
// a frame composed completely (after a theme change), for comparison.
//
//   bench_frame [frames, default 6000]
#include "display/core/display_renderer.h"
#include "display/core/meter_model.h"
#include "display/core/program_fonts.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vornel;

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    RegisterProgramFonts();
    const int frames = argc > 1 ? std::max(200, std::atoi(argv[1])) : 6000;

    DisplayRenderer renderer;
    renderer.SetTheme(ThemeStore::BuiltIn());
    DisplayTexts& texts = renderer.texts();
    texts.DisplayLine1 = QStringLiteral("Galactic Starhawk Patrol Special Edition: The Return of the Kestrel Squadron");
    texts.DisplayLine2 = QStringLiteral("#012 Stage 3 - Under the Burning Asteroid Belt (Boss Approach, Second Loop)");
    texts.InfoYearMaker = QStringLiteral("1987 Data East");
    texts.InfoSystem = QStringLiteral("Kestrel Sound Board");
    texts.InfoHardware = QStringLiteral("KPSG-5 @ 2 MHz, 8-bit DAC");
    texts.InfoRomName = QStringLiteral("starhawk");
    texts.InfoParent = QStringLiteral("starhwk2");

    FrameValues values;
    values.CurSong = 12;
    values.StatusGlyph = GlyphPlay;
    values.NormalizeOn = true;
    values.ListMode = true;

    const auto playOneFrame = [&](int frame) {
        // 60 frames a second: the time counts, the levels follow a beat.
        const int seconds = frame / 60;
        values.TimeMinText = TwoDigits(seconds / 60);
        values.TimeSecText = TwoDigits(seconds % 60);
        int left = static_cast<int>(24 + 23 * std::sin(frame * 0.31));
        int right = static_cast<int>(24 + 23 * std::cos(frame * 0.23));
        StepMeters(renderer.meters(), left, right, false);
        const auto start = std::chrono::steady_clock::now();
        renderer.RenderFrame(values, true);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };

    // Past the lines' waits, so both scroll from here on.
    for (int frame = 0; frame < 120; ++frame)
        playOneFrame(frame);
    std::vector<double> complete;
    for (int frame = 0; frame < 300; ++frame) {
        renderer.SetTheme(ThemeStore::BuiltIn());
        complete.push_back(playOneFrame(120 + frame));
    }
    std::vector<double> playing;
    for (int frame = 0; frame < frames; ++frame)
        playing.push_back(playOneFrame(420 + frame));

    std::printf("complete frame median: %.4f ms\n", Median(complete));
    std::sort(playing.begin(), playing.end());
    std::printf("frame p90: %.4f ms, max: %.4f ms over %d frames\n", playing.at(playing.size() * 9 / 10),
                playing.back(), frames);
    std::printf("frame median: %.4f ms\n", Median(playing));
    return 0;
}
