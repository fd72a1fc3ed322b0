// Reading a game's ROM files from ZIP archives, with archives made here.
#include "rom_loader.h"
#include "sound_program.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace vornel::m1;

namespace {

struct Entry {
    std::string name;
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 7);
    return data;
}

void WriteZip(const std::filesystem::path& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        ASSERT_GE(zip_file_add(archive, entry.name.c_str(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

class RomLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("rom_loader_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        game.setName = "clone";
        game.parent = "parent";
        game.roms = {{"sound.bin", 64, Crc32(sound), RomRole::Program}, {"extra.bin", 32, 0, RomRole::Data}};
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string zip(const std::string& name, const std::vector<Entry>& entries) {
        WriteZip(folder / name, entries);
        return (folder / name).string();
    }
    RomLoadResult load(const std::string& own, const std::string& parent) {
        return LoadRomFiles(game, {{"clone.zip", own, true}, {"parent.zip", parent, false}});
    }

    std::filesystem::path folder;
    GameInfo game;
    const std::vector<std::uint8_t> sound = Bytes(64, 1);
    const std::vector<std::uint8_t> extra = Bytes(32, 2);
};

TEST_F(RomLoaderTest, FindsFilesByCrcOrByNameAndChecksThem) {
    struct Case {
        const char* what;
        std::vector<Entry> own;
        bool parentThere;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"CRC 0 found by name in any letter case, the parent's archive not needed",
         {{"renamed.bin", sound}, {"EXTRA.Bin", extra}},
         false,
         {}},
        {"a file of the parent", {{"sound.bin", sound}}, true, {}},
        {"missing file and missing parent",
         {{"sound.bin", sound}},
         false,
         {"parent.zip: NOT FOUND", "extra.bin: NOT FOUND"}},
        {"wrong size",
         {{"sound.bin", sound}, {"extra.bin", Bytes(16, 2)}},
         false,
         {"extra.bin: wrong size (expected 32, found 16)"}},
        {"wrong CRC of a file found by name",
         {{"sound.bin", Bytes(64, 9)}, {"extra.bin", extra}},
         false,
         {"sound.bin: wrong CRC (expected " +
          [&] {
              char text[16];
              std::snprintf(text, sizeof text, "%08x", Crc32(sound));
              return std::string(text);
          }()}},
    };
    const std::string parent = zip("parent.zip", {{"extra.bin", extra}});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const RomLoadResult result = load(zip("clone.zip", test.own), test.parentThere ? parent : "");
        ASSERT_EQ(result.errors.size(), test.errors.size()) << (result.errors.empty() ? "" : result.errors[0]);
        for (std::size_t i = 0; i < test.errors.size(); ++i)
            EXPECT_EQ(result.errors[i].substr(0, test.errors[i].size()), test.errors[i]);
        if (test.errors.empty()) {
            ASSERT_EQ(result.files.size(), 2u);
            EXPECT_EQ(result.files[0], sound);
            EXPECT_EQ(result.files[1], extra);
        } else {
            EXPECT_TRUE(result.files.empty());
        }
    }
}

// Under the leak checker this also shows that a failed read closes its entry.
TEST_F(RomLoaderTest, DamagedEntryDataIsReportedWithTheFileName) {
    // Deflated data of the first entry, right after its local header, with
    // one byte changed: inflating it fails or gives data of another CRC.
    std::vector<std::uint8_t> data(4096);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>("sound program "[i % 14] + i / 512);
    game.roms[0] = {"sound.bin", 4096, Crc32(data), RomRole::Program};
    const std::string path = zip("clone.zip", {{"sound.bin", data}, {"extra.bin", extra}});
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[30];
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const int dataStart = 30 + (header[26] | header[27] << 8) + (header[28] | header[29] << 8);
    const int dataSize = header[18] | header[19] << 8;
    ASSERT_EQ(header[8], ZIP_CM_DEFLATE);
    ASSERT_GT(dataSize, 16);
    file.seekg(dataStart + dataSize / 2);
    const int byte = file.get();
    file.seekp(dataStart + dataSize / 2);
    file.put(static_cast<char>(byte ^ 0x55));
    file.close();

    const RomLoadResult result = load(path, "");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("sound.bin: damaged data (", 0), 0u) << result.errors[0];
    EXPECT_TRUE(result.files.empty());
}

TEST_F(RomLoaderTest, ArchiveWithTooManyEntriesIsRefused) {
    std::vector<Entry> entries{{"sound.bin", sound}, {"extra.bin", extra}};
    for (int i = 0; entries.size() <= maximumArchiveEntries; ++i)
        entries.push_back({"f" + std::to_string(i), {}});
    const RomLoadResult result = load(zip("clone.zip", entries), "");
    ASSERT_EQ(result.errors.size(), 4u);
    EXPECT_EQ(result.errors[0], "clone.zip: refused, 10001 entries (at most 10000)");
    EXPECT_EQ(result.errors[1], "parent.zip: NOT FOUND");
}

} // namespace
