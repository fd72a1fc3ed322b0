#pragma once

#include "audio_sink.h"
#include "board.h"
#include "driver_list.h"
#include "m1snd.h"
#include "wav_recorder.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vornel::m1 {

// The built-in engine behind the eight C functions. Every public function may
// be called from any thread; one mutex guards the state, and events are
// delivered to the handler only after it is released, so the handler may call
// the engine again. One instance per process (see Instance()).
class Engine {
public:
    static Engine& Instance();

    int init(m1snd_event_handler handler);
    void shutdown();
    int run(int command, int argument);
    int setOption(int option, int value);
    int infoInt(int code, int argument);
    // The text lives in a per-thread buffer until the thread's next call.
    const char* infoText(int code, int argument);
    void setInfoInt(int code, int a, int b, int c);
    void setInfoText(int code, const char* text);

private:
    struct Event {
        int message = 0;
        std::vector<char> data;
        int count = 0;
    };
    using Lock = std::unique_lock<std::mutex>;

    int deliver(Event& event);
    void deliverAll(std::vector<Event>& events);
    // Delivers an event of the boot with that load generation; nothing (and
    // no result) once another load or a shutdown has replaced it.
    std::optional<int> deliverForBoot(std::uint64_t generation, Event& event);
    int loadGame(int game);
    // Starts a song of the loaded game; with a load generation, only while
    // that load is the current one.
    void playSong(int song, std::optional<std::uint64_t> loadGeneration = std::nullopt);
    void idle();
    // Under the lock.
    bool rendering() const;
    void renderBlock(std::vector<Event>& events);
    bool songEndHeard();
    // The flat channel index of a chip's channel of the loaded board, or -1.
    int channelIndex(int chip, int channel) const;
    void unloadLocked();

    std::mutex mutex_;
    bool initialised_ = false;
    m1snd_event_handler handler_ = nullptr;
    DriverList drivers_;

    // Options; they may be set before m1snd_init and survive a shutdown.
    int startSong_ = -1;
    bool wavLogging_ = false;
    bool normalize_ = false;
    bool keepNormalizeGain_ = false;
    int sampleRate_ = 44100;
    int volume_ = 100;
    int fadeVolume_ = 100;
    int stereoMix_ = 0;
    int fixedBlocks_ = 0; // see ENGINE_OPT_IDLE_FIXED_BLOCKS

    // The loaded game.
    int currentGame_ = -1;
    int currentSong_ = -1;
    bool songActive_ = false;
    bool songStarting_ = false;
    bool songEndSent_ = false;
    bool paused_ = false;
    // Output position of the current song's first frame.
    std::int64_t songStartPosition_ = 0;
    std::vector<std::int16_t> block_;
    // Stamps that let a request answered late see that the world moved on.
    std::uint64_t loadGeneration_ = 0;
    std::uint64_t songGeneration_ = 0;

    // Answers the handler gives inside messages 10 and 11.
    std::string romPathAnswer_;
    bool romPathAnswered_ = false;
    std::string wavPathAnswer_;
    bool wavPathAnswered_ = false;

    std::unique_ptr<Board> board_; // of the loaded game
    AudioSink sink_;
    WavRecorder wav_;
};

} // namespace vornel::m1
