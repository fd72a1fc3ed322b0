#pragma once

#include "engine/engine_api.h"
#include "engine/player_view.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace vornel::testing {

// Records every engine call as text ("run <cmd> <arg>", "opt <option> <value>",
// "info <code> <arg>") so tests can compare whole call sequences.
struct EngineRecorder {
    std::vector<std::string> calls;
    int normalizeGain = 0;
};

inline EngineRecorder& Recorder() {
    static EngineRecorder recorder;
    return recorder;
}

inline int FakeRun(int command, int argument) {
    Recorder().calls.push_back("run " + std::to_string(command) + " " + std::to_string(argument));
    return 0;
}

inline int FakeSetOption(int option, int value) {
    Recorder().calls.push_back("opt " + std::to_string(option) + " " + std::to_string(value));
    return 0;
}

inline int FakeInfoInt(int code, int argument) {
    Recorder().calls.push_back("info " + std::to_string(code) + " " + std::to_string(argument));
    return code == ENGINE_INFO_NORMALIZE_GAIN ? Recorder().normalizeGain : 0;
}

inline EngineApi FakeEngine() {
    EngineApi api;
    api.run = &FakeRun;
    api.setoption = &FakeSetOption;
    api.get_info_int = &FakeInfoInt;
    return api;
}

// Remembers what the controller asked of the windows.
class FakeView : public PlayerView {
public:
    void ShowSongText(int number) override { shownSongs.push_back(number); }
    void SetTransportEnabled(bool enabled) override { transportEnabled = enabled; }
    void SetLoadEnabled(bool enabled) override { loadEnabled = enabled; }
    bool LoadEnabled() const override { return loadEnabled; }
    void SetRecordPressed(bool pressed) override { recordPressed = pressed; }
    void SetCaption(const QString& text) override { caption = text; }
    void SetTrayTip(const QString& text) override { trayTip = text; }
    void SetMainTimerEnabled(bool enabled) override { mainTimerEnabled = enabled; }
    void SetGainLabel(const QString& text) override { gainLabels.append(text); }
    void SetClipNotice(bool clipped) override { clipNotice = clipped; }
    void MakeListEntryVisible(int index) override { madeVisible.push_back(index); }
    void SelectListEntry(int index) override { selected = index; }
    void RepaintTrackList() override { ++trackListRepaints; }
    void ShowTrackListWindow(bool show) override { trackListShown.push_back(show); }
    void ResetLine2Scroll() override { ++line2Resets; }
    void StepMetersAndRender() override { ++frames; }
    void ProcessPendingMessages() override { ++pumps; }
    void ShowErrorBox(const QString&, const QString&) override {}

    std::vector<int> shownSongs;
    bool transportEnabled = false;
    bool loadEnabled = true;
    bool recordPressed = false;
    QString caption;
    QString trayTip;
    bool mainTimerEnabled = false;
    QStringList gainLabels;
    bool clipNotice = false;
    std::vector<int> madeVisible;
    int selected = -1;
    int trackListRepaints = 0;
    std::vector<bool> trackListShown;
    int line2Resets = 0;
    int frames = 0;
    int pumps = 0;
};

} // namespace vornel::testing
