/*
 * Runs the real player on the built-in engine with test hooks in between. The run and init entries
 * of the engine table are swapped for wrappers, which reach the observer and the counters through
 * static members, because plain function pointers carry no object. Players therefore share these,
 * and each new one resets the counters.
 */
#include "soak/soak_player.h"

#include <QCoreApplication>

#include <cstdlib>

namespace vornel::soak {

namespace {

int ObservedRun(int command, int argument) {
    if (command == ENGINE_CMD_PLAY_SONG && SoakPlayer::beforePlaySong)
        SoakPlayer::beforePlaySong(argument);
    return m1snd_run(command, argument);
}

int CountingHandler(void* user, int message, void* data, int count) {
    if ((message & 0xFF) == ENGINE_MSG_PLAYBACK_STARTED)
        SoakPlayer::playbackStarts.fetch_add(1);
    else if ((message & 0xFF) == ENGINE_MSG_SONG_END)
        SoakPlayer::songEnds.fetch_add(1);
    return EngineEventHandler::EngineEvent(user, message, data, count);
}

// Ignores the handler it is given and installs the counting one, which forwards to
// EngineEventHandler itself.
int ObservedInit(int reserved, m1snd_event_handler) {
    return m1snd_init(reserved, &CountingHandler);
}

} // namespace

EngineApi SoakPlayer::ObservedEngine() {
    EngineApi api = EngineLibrary::BuiltIn();
    api.run = &ObservedRun;
    api.init = &ObservedInit;
    return api;
}

SoakPlayer::SoakPlayer(const QString& programFolderPath, const QString& driverList, const QStringList& romDirs)
    : programFolder(programFolderPath) {
    clock.start();
    // An audio driver already set in the environment is kept (overwrite 0); the driver list is
    // replaced for each player.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("M1ENGINE_DRIVER_LIST", driverList.toUtf8().constData(), 1);
    playbackStarts = 0;
    songEnds = 0;
    settings.RomDirs = romDirs;
    view.curGame = &player.CurGame;
    engine.init(0, &EngineEventHandler::EngineEvent);
    BuildCatalogue(engine, catalogue);
    ApplyLanguage(catalogue, 0, programFolder);
}

SoakPlayer::~SoakPlayer() {
    pumpOn = false;
    events.BeginShutdown();
    controller.Halt();
    engine.shutdown();
    // The observer may capture a test's locals by reference, so it must not outlive the run.
    beforePlaySong = nullptr;
}

void SoakPlayer::Load(int game) {
    view.gameToChoose = game;
    loader.btnLoadClick();
}

void SoakPlayer::StartMainTimer(int intervalMs) {
    mainTimer.setInterval(intervalMs);
    // The timer itself keeps ticking; the view's flag decides whether a tick reaches the
    // controller.
    QObject::connect(&mainTimer, &QTimer::timeout, [this] {
        if (view.timerEnabled)
            controller.Timer1Timer();
    });
    mainTimer.start();
}

int SoakPlayer::GameNumber(const QString& romName) const {
    for (const TROMList& game : catalogue.Catalogue) {
        if (game.RomName == romName)
            return game.GameNo;
    }
    // Passed on to Load(), -1 makes ChooseGame() cancel and leave the current game as it was.
    return -1;
}

void SoakView::ProcessPendingMessages() {
    // An event handled below may ask for the pump again; that inner call returns at once.
    if (pumpDepth_ > 0)
        return;
    ++pumpDepth_;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --pumpDepth_;
}

void SoakView::ShowErrorBox(const QString& caption, const QString& text) {
    ++errorBoxes;
    lastErrorCaption = caption;
    lastErrorText = text;
}

bool SoakView::ChooseGame() {
    if (gameToChoose < 0)
        return false;
    if (curGame)
        *curGame = gameToChoose;
    return true;
}

} // namespace vornel::soak
