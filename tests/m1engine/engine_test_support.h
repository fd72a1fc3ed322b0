#pragma once

#include <m1snd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Records every event the engine delivers and answers its requests the way
// the player does: ROM archives from the program folder's roms/, WAV names
// from wavPath.
struct EventRecorder {
    struct Block {
        int count = 0;
        std::vector<std::int16_t> samples;
    };

    std::vector<int> messages;
    std::vector<std::string> requests; // names asked for by message 10
    std::vector<std::string> errors;   // lines of message 12
    std::vector<Block> blocks;
    std::set<std::string> hiddenArchives;
    std::string romFolder = std::string(VORNEL_PROGRAM_FOLDER) + "/roms";
    std::string wavPath;
    // Called at the end of every event, on the thread that delivers it.
    std::function<void(int message)> onEvent;

    int count(int message) const {
        int n = 0;
        for (int m : messages)
            n += m == message;
        return n;
    }
    // The messages without audio blocks, for checking their order.
    std::vector<int> sequence() const {
        std::vector<int> result;
        for (int m : messages) {
            if (m != ENGINE_MSG_AUDIO_BLOCK)
                result.push_back(m);
        }
        return result;
    }
    void clear() {
        messages.clear();
        requests.clear();
        errors.clear();
        blocks.clear();
    }

    int handle(int message, void* data, int frames) {
        message &= 0xFF;
        messages.push_back(message);
        int result = 0;
        char* text = static_cast<char*>(data);
        if (message == ENGINE_MSG_ROM_REQUEST) {
            const std::string name = text;
            requests.push_back(name);
            const std::filesystem::path path = std::filesystem::path(romFolder) / name;
            if (!hiddenArchives.count(name) && std::filesystem::exists(path)) {
                std::strncpy(text, std::filesystem::absolute(path).c_str(), M1SND_PATH_BUFFER_SIZE - 1);
                result = 1;
            }
            m1snd_set_info_str(ENGINE_SET_ROM_PATH, text, 0, 0, 0);
        } else if (message == ENGINE_MSG_WAV_NAME_REQUEST) {
            std::strncpy(text, wavPath.c_str(), M1SND_PATH_BUFFER_SIZE - 1);
            m1snd_set_info_str(ENGINE_SET_WAV_PATH, text, 0, 0, 0);
        } else if (message == ENGINE_MSG_ERROR_TEXT) {
            errors.emplace_back(text);
        } else if (message == ENGINE_MSG_AUDIO_BLOCK) {
            Block block;
            block.count = frames;
            block.samples.resize(static_cast<std::size_t>(frames) * 2);
            std::memcpy(block.samples.data(), data, block.samples.size() * sizeof(std::int16_t));
            blocks.push_back(std::move(block));
        } else if (message == ENGINE_MSG_ROM_LOAD_FAILED) {
            result = -1;
        }
        if (onEvent)
            onEvent(message);
        return result;
    }
};

// The recorder the engine's events go to while a test runs, and the handler
// that hands them to it.
inline EventRecorder* recorder = nullptr;

inline int RecordEvent(void*, int message, void* data, int count) {
    return recorder->handle(message, data, count);
}

// An engine text query's answer, empty for none.
inline std::string Text(int code, int argument) {
    const char* text = m1snd_get_info_str(code, argument);
    return text ? text : "";
}

inline std::vector<unsigned char> ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Recordings are written on a thread of their own: waits until the file is
// in place under its name.
inline std::vector<unsigned char> ReadWhenWritten(const std::filesystem::path& path) {
    for (int tries = 0; tries < 1000 && !std::filesystem::exists(path); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadAll(path);
}

inline std::uint32_t U32(const std::vector<unsigned char>& data, std::size_t at) {
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | std::uint32_t(data[at + 3]) << 24;
}
