#pragma once

#include "engine/game_loader.h"
#include "engine/player_view.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace vornel::testing {

// A PlayerView and LoaderView that remembers what the windows were told;
// the one fake of the windows for every test.
class FakeView : public PlayerView, public LoaderView {
public:
    void ShowSongText(int number) override { shownSongs.push_back(number); }
    void SetTransportEnabled(bool enabled) override { transportEnabled = enabled; }
    void SetLoadEnabled(bool enabled) override { loadEnabled = enabled; }
    bool LoadEnabled() const override { return loadEnabled; }
    void SetRecordPressed(bool pressed) override { recordPressed = pressed; }
    void SetCaption(const QString& text) override { caption = text; }
    void SetTrayTip(const QString& text) override { trayTip = text; }
    void SetMainTimerEnabled(bool enabled) override { timerEnabled = enabled; }
    void SetGainLabel(const QString& text) override { gainLabels << text; }
    void SetClipNotice(bool clipped) override { clipNotice = clipped; }
    void MakeListEntryVisible(int index) override { madeVisible.push_back(index); }
    void SelectListEntry(int index) override { selected = index; }
    void RepaintTrackList() override { ++trackListRepaints; }
    void ShowTrackListWindow(bool show) override { trackListShown.push_back(show); }
    void ResetLine2Scroll() override { ++line2Resets; }
    void StepMetersAndRender() override { ++frames; }
    void ProcessPendingMessages() override {
        ++pumps;
        if (onPump)
            onPump();
    }
    void ShowErrorBox(const QString& boxCaption, const QString& text) override {
        errorBoxes << boxCaption + QStringLiteral("|") + text;
    }

    bool ChooseGame() override;
    void ShowListMessage(const QString& text) override { listMessages << text; }
    void SetGameTexts(const QString& title, const QString&, const QString&, const QString&, const QString&,
                      const QString&) override {
        gameTitle = title;
    }
    void ResetMixerRows() override { ++mixerResets; }
    void ShowMixerChannels() override { ++mixerShows; }
    void RestackWindows() override {}
    void FocusTrackList() override {}

    std::vector<int> shownSongs;
    bool transportEnabled = false;
    bool loadEnabled = true;
    bool recordPressed = false;
    QString caption;
    QString trayTip;
    bool timerEnabled = false;
    QStringList gainLabels;
    bool clipNotice = false;
    std::vector<int> madeVisible;
    int selected = -1;
    int trackListRepaints = 0;
    std::vector<bool> trackListShown;
    int line2Resets = 0;
    int frames = 0;
    int pumps = 0;
    std::function<void()> onPump; // what arrives while messages are pumped
    QStringList errorBoxes;
    QStringList listMessages;
    QString gameTitle;
    int mixerResets = 0;
    int mixerShows = 0;
    // What ChooseGame does: the game to choose (-1 = cancel) and where to put it.
    int gameToChoose = -1;
    int* curGame = nullptr;
    std::function<void()> whileChoosing; // what the user does in the browser first
};

inline bool FakeView::ChooseGame() {
    if (whileChoosing)
        whileChoosing();
    if (gameToChoose < 0)
        return false;
    if (curGame)
        *curGame = gameToChoose;
    return true;
}

} // namespace vornel::testing
