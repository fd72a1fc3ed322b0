// Where the engine's driver list comes from: read when asked, or taken from
// a read started earlier on a worker thread; and the allocator that keeps a
// long list's game table in large pages.
#include "driver_list_source.h"
#include "large_block_allocator.h"

#include <gtest/gtest.h>

#include <m1engine_preload.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vornel::m1;
using vornel::LargeBlockAllocator;

namespace {

std::string ListOf(int games) {
    std::string text = "[board 0]\nsystem = S\nhardware = H\nchip = C\nchannel = A | pulse | 100 | 0\n";
    for (int game = 0; game < games; ++game)
        text += "[game g" + std::to_string(game) +
                "]\nboard = 0\nrom = p.bin | 16 | 0 | program\nsong = 0 | p.bin | 0 | end\n";
    return text;
}

class DriverListSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("driver_list_source_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        saved_ = std::getenv("M1ENGINE_DRIVER_LIST") ? std::getenv("M1ENGINE_DRIVER_LIST") : "";
    }
    void TearDown() override {
        setenv("M1ENGINE_DRIVER_LIST", saved_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    std::string Write(const char* name, int games) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::trunc) << ListOf(games);
        return path;
    }

    std::filesystem::path folder_;
    std::string saved_;
};

TEST_F(DriverListSourceTest, PreloadIsTakenOnceAndOnlyForItsOwnPath) {
    const std::string first = Write("first.ini", 3);
    const std::string second = Write("second.ini", 5);
    setenv("M1ENGINE_DRIVER_LIST", first.c_str(), 1);
    EXPECT_EQ(DriverListPath(), first);

    m1engine_preload_driver_list();
    EXPECT_EQ(TakeDriverList(first).games.size(), 3u);
    // Handed out once: the next take reads the file as it is now.
    Write("first.ini", 4);
    EXPECT_EQ(TakeDriverList(first).games.size(), 4u);

    // A preload of another list is dropped, not handed out later.
    m1engine_preload_driver_list();
    EXPECT_EQ(TakeDriverList(second).games.size(), 5u);
    Write("first.ini", 2);
    EXPECT_EQ(TakeDriverList(first).games.size(), 2u);

    // Without a preload, and for a file that is not there.
    EXPECT_EQ(TakeDriverList(second).games.size(), 5u);
    EXPECT_TRUE(TakeDriverList((folder_ / "none.ini").string()).games.empty());
}

TEST(LargeBlockAllocator, SmallAndLargeBlocksHoldTheirContents) {
    std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>> numbers;
    // Grows from heap blocks into mapped ones (1 MiB and more) and keeps
    // every value on the way.
    for (std::uint32_t i = 0; i < 700'000; ++i)
        numbers.push_back(i * 7);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(numbers.data()) % (std::uintptr_t(2) << 20), 0u);
    for (std::uint32_t i = 0; i < numbers.size(); i += 997)
        ASSERT_EQ(numbers[i], i * 7);

    auto moved = std::move(numbers);
    numbers = decltype(numbers)(10, 1);
    numbers = std::move(moved);
    EXPECT_EQ(numbers.size(), 700'000u);
    EXPECT_EQ(numbers.back(), 699'999u * 7);
    numbers.resize(5);
    numbers.shrink_to_fit();
    EXPECT_EQ(std::accumulate(numbers.begin(), numbers.end(), 0u), 70u);
}

} // namespace
