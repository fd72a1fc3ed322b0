#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vornel::m1 {

// A RIFF PCM WAV file (16-bit stereo) being written. The sound goes to a
// temporary file beside the target; close() completes the header and moves
// it into place in one step, so the target never holds a half-written file.
// Not thread-safe; the engine guards it.
class WavFile {
public:
    WavFile() = default;
    ~WavFile() { close(); }
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // Starts a file; false (and nothing written) when it cannot be created,
    // for example because its folder does not exist.
    bool open(const std::string& path, int sampleRate);
    bool isOpen() const { return file_ != nullptr; }
    void append(const std::int16_t* frames, int count);
    // Completes the header and puts the file in place.
    void close();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string temporaryPath_;
    int sampleRate_ = 0;
    std::uint32_t dataBytes_ = 0;
    bool failed_ = false;
};

} // namespace vornel::m1
