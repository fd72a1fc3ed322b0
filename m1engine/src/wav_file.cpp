#include "wav_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace vornel::m1 {

namespace {

constexpr std::uint32_t headerBytes = 44;
// The RIFF sizes are 32-bit; stop growing the file before they overflow.
constexpr std::uint32_t maximumDataBytes = 0xFFFFFFFFu - headerBytes;

void Put16(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char* at, std::uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

void MakeHeader(unsigned char* header, int sampleRate, std::uint32_t dataBytes) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::memcpy(header, "RIFF", 4);
    Put32(header + 4, dataBytes + headerBytes - 8);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, 16);
    Put16(header + 20, 1); // PCM
    Put16(header + 22, 2); // stereo
    Put32(header + 24, rate);
    Put32(header + 28, rate * 4);
    Put16(header + 32, 4);
    Put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, dataBytes);
}

} // namespace

bool WavFile::open(const std::string& path, int sampleRate) {
    close();
    if (path.empty())
        return false;
    path_ = path;
    temporaryPath_ = path + ".part";
    file_ = std::fopen(temporaryPath_.c_str(), "wb");
    if (!file_)
        return false;
    sampleRate_ = sampleRate;
    dataBytes_ = 0;
    unsigned char header[headerBytes];
    MakeHeader(header, sampleRate_, 0);
    failed_ = std::fwrite(header, 1, headerBytes, file_) != headerBytes;
    return true;
}

void WavFile::append(const std::int16_t* frames, int count) {
    if (!file_ || failed_ || count <= 0)
        return;
    const std::uint32_t bytes = static_cast<std::uint32_t>(count) * 4;
    if (bytes > maximumDataBytes - dataBytes_)
        return;
    // After a failed write (disk full) the file keeps what was written.
    // Samples are stored little-endian whatever the host order.
    unsigned char buffer[4 * 1024];
    int done = 0;
    while (done < count) {
        const int part = std::min(count - done, 1024);
        for (int i = 0; i < 2 * part; ++i)
            Put16(buffer + 2 * i, static_cast<std::uint16_t>(frames[2 * done + i]));
        if (std::fwrite(buffer, 4, static_cast<std::size_t>(part), file_) != static_cast<std::size_t>(part)) {
            failed_ = true;
            return;
        }
        done += part;
    }
    dataBytes_ += bytes;
}

void WavFile::close() {
    if (!file_)
        return;
    unsigned char header[headerBytes];
    MakeHeader(header, sampleRate_, dataBytes_);
    bool good = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, headerBytes, file_) == headerBytes &&
                std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    good = std::fclose(file_) == 0 && good;
    file_ = nullptr;
    if (!good || std::rename(temporaryPath_.c_str(), path_.c_str()) != 0)
        std::remove(temporaryPath_.c_str());
}

} // namespace vornel::m1
