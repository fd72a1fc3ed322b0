// The engine's data formats, without the C interface.
#include "driver_list.h"
#include "sound_program.h"

#include <gtest/gtest.h>

using namespace vornel::m1;

namespace {

constexpr const char* smallList = R"(; a comment
[board 3]
system = Test Board
hardware = one chip
chip = T1
channel = Lead | pulse | 100 | -100
channel = Drums | sample | 120 | 100
channel = Broken | organ | 100 | 0

[game alpha]
parent =
title = Alpha
board = 3
highest song = 1
rom = a.bin | 0x400 | 0x1234abcd | program
song = 0 | a.bin | 0x10 | end
song = 1 | A.BIN | 0x20 | loop
stray line

[game beta]
board = 9
rom = b.bin | 1024 | 0 | program
song = 0 | b.bin | 16 | end

[game gamma]
board = 3
highest song = 2
rom = c.bin | 1024 | 0 | program
song = 0 | c.bin | 16 | end
)";

// The ASSERT checks stand before each index or dereference because they end the test on failure,
// while an EXPECT would carry on into a missing element. One bad channel costs only that channel,
// but a game whose references don't hold is dropped whole.
TEST(DriverList, ReadsGoodEntriesAndSkipsBadOnes) {
    const DriverList list = ParseDriverList(smallList);
    ASSERT_EQ(list.games.size(), 1u) << "beta names an unknown board, gamma lacks songs";
    const GameInfo& alpha = list.games[0];
    EXPECT_EQ(alpha.title, "Alpha");
    ASSERT_EQ(alpha.roms.size(), 1u);
    // Sizes are read in hexadecimal as well as decimal: 0x400 here is the same size as the 1024 in
    // the other games.
    EXPECT_EQ(alpha.roms[0].size, 0x400u);
    EXPECT_EQ(alpha.roms[0].crc, 0x1234abcdu);
    ASSERT_NE(alpha.findSong(1), nullptr);
    EXPECT_EQ(alpha.findSong(1)->rom, 0) << "ROM names ignore letter case";
    EXPECT_TRUE(alpha.findSong(1)->loops);

    const BoardInfo* board = list.board(3);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->channelTotal(), 2) << "the channel with an unknown voice is skipped";
    EXPECT_EQ(board->chips[0].channels[1].defaultVolume, 120);

    // One message each: the unknown voice, the stray line, beta and gamma.
    ASSERT_EQ(list.messages.size(), 4u);
    // Line numbers count from 1, and the channel's message comes before the stray line's, in the
    // order of the text.
    EXPECT_EQ(list.messages[0].line, 8);
    EXPECT_EQ(list.messages[1].line, 18);
}

// Each text must parse without a crash and yield no game; the messages are left unchecked. The
// long highest song has 20 digits and is too large even for 64 bits, so number reading has to cope
// with overflow.
TEST(DriverList, SurvivesGarbage) {
    for (const char* text : {"", "[", "[game]", "[board x]\nchannel = a|b", "=\n=\n[game a]\nrom = ||||",
                             "[game a]\nhighest song = 99999999999999999999", "\xff\xfe[board 1]\0junk"}) {
        const DriverList list = ParseDriverList(text);
        EXPECT_TRUE(list.games.empty());
    }
}

// Each reference between lines is checked once the whole list is read; a
// problem gives one message on the line that has it.
TEST(DriverList, ValidatesReferencesAsAWhole) {
    const std::string board = "[board 1]\nchip = C\nchannel = A | pulse | 100 | 0\n"; // lines 1-3
    const auto game = [](const char* set, const char* extra, const char* song1Rom = "P.bin") {
        return std::string("[game ") + set + "]\nboard = 1\nhighest song = 1\nrom = p.bin | 64 | 0 | program\n" +
               "rom = d.bin | 64 | 0 | data\nsong = 0 | p.bin | 16 | end\nsong = 1 | " + song1Rom + " | 32 | end\n" +
               extra;
    }; // 7 lines, then the extra ones
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> kept;
        std::vector<std::pair<int, std::string>> messages;
    };
    // Enough lines given again that a sort which does not keep the order of
    // equal names or numbers would pick a later line as the one that counts.
    std::string repeated;
    std::vector<std::pair<int, std::string>> repeatedMessages;
    // The repeated ROM lines fall on 11 to 30 and the song lines on 31 to 50. If one of them
    // replaced the first, song 0 or song 1 would end up in a data ROM and the game would be
    // dropped, so keeping the game shows that the first line counts.
    for (int i = 0; i < 20; ++i) {
        repeated += "rom = P.BIN | 32 | 0 | data\n";
        repeatedMessages.emplace_back(11 + i, "bad value for rom");
    }
    for (int i = 0; i < 20; ++i) {
        repeated += "song = 1 | d.bin | 32 | end\n";
        repeatedMessages.emplace_back(31 + i, "bad value for song");
    }
    const Case cases[] = {
        {"sound list, parent further down", board + game("b", "parent = a\n") + game("a", ""), {"b", "a"}, {}},
        {"song above the highest with an unknown ROM",
         board + game("a", "song = 9 | nowhere.bin | 16 | end\n"),
         {"a"},
         {{11, "song 9 skipped: above the highest song 1"}}},
        {"ROM files and songs given again: the first line counts",
         board + game("a", repeated.c_str()),
         {"a"},
         repeatedMessages},
        {"song naming an unknown ROM",
         board + game("a", "", "x.bin"),
         {},
         {{10, "game a dropped: song 1 names a ROM file the game does not list"}}},
        {"song in a data ROM",
         board + game("a", "", "d.bin"),
         {},
         {{10, "game a dropped: song 1 names a ROM file that is not a sound program"}}},
        {"parent that is not a set name",
         board + game("a", "parent = zz\n") + game("b", "parent = b\n"),
         {},
         {{11, "game a dropped: parent zz is not a set name of the list"},
          {19, "game b dropped: parent b is not a set name of the list"}}},
        {"clone of a dropped clone",
         board + game("c", "parent = b\n") + game("b", "parent = zz\n"),
         {},
         {{11, "game c dropped: parent b is not a set name of the list"},
          {19, "game b dropped: parent zz is not a set name of the list"}}},
        {"board without channels",
         "[board 2]\nchip = C\n" + board + game("a", "board = 2\n"),
         {},
         {{1, "board 2 dropped: no channels"}, {6, "game a dropped: no usable board 2"}}},
        {"system line of a game that is not a pack",
         board + game("a", "system = Elsewhere\n"),
         {"a"},
         {{11, "system and hardware belong to a pack game"}}},
        {"pack song in a program ROM",
         board + game("a", "board = pack\n"),
         {},
         {{9, "game a dropped: song 0 names a ROM file that is not a music file"}}},
        {"board song in a music file",
         board + game("a", "rom = m.vgm | 64 | 0 | music\n", "m.vgm"),
         {},
         {{10, "game a dropped: song 1 names a ROM file that is not a sound program"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const DriverList list = ParseDriverList(test.text);
        std::vector<std::string> kept;
        for (const GameInfo& info : list.games)
            kept.push_back(info.setName);
        EXPECT_EQ(kept, test.kept);
        std::vector<std::pair<int, std::string>> messages;
        for (const DriverListMessage& message : list.messages)
            messages.emplace_back(message.line, message.text);
        EXPECT_EQ(messages, test.messages);
        // Dropped games leave no gaps: the index kept for a set name must be the game's position
        // in the final list. A missing name makes at() throw, which also fails the test.
        for (std::size_t i = 0; i < list.games.size(); ++i)
            EXPECT_EQ(list.gameBySetName.at(list.games[i].setName), int(i));
    }
}

// Gives five lines, then the extra ones. No hardware line is written, so games made here differ in
// their board only by the system.
std::string PackGame(const std::string& set, const std::string& system, const std::string& extra = "") {
    return "[game " + set + "]\nboard = pack\nsystem = " + system +
           "\nrom = a.vgm | 64 | 0 | music\nsong = 0 | a.vgm | 3 | loop\n" + extra;
}

TEST(DriverList, PackGamesShareBoardsAndJoinFromASecondList) {
    DriverList list = ParseDriverList("[board 1]\nchip = C\nchannel = A | pulse | 100 | 0\n" + PackGame("p1", "NES") +
                                      PackGame("p2", "Mega Drive") + PackGame("p3", "NES"));
    ASSERT_EQ(list.games.size(), 3u);
    EXPECT_TRUE(list.messages.empty());
    // Pack games name no board number. Games with equal system and hardware get one board between
    // them: p1 and p3 share the NES one, p2 has its own.
    EXPECT_EQ(list.games[0].board, list.games[2].board);
    EXPECT_NE(list.games[0].board, list.games[1].board);
    const BoardInfo* nes = list.board(list.games[0].board);
    ASSERT_NE(nes, nullptr);
    EXPECT_TRUE(nes->pack);
    EXPECT_EQ(nes->system, "NES");
    EXPECT_EQ(list.games[0].songs[0].offset, 3u) << "the track within the file";

    // This list mixes what can be joined with what can't: a stray line, a set name already taken,
    // a new game on a known system, a clone on a new system, and a board with an ordinary game.
    DriverList packs = ParseDriverList("stray\n" + PackGame("p1", "NES") + PackGame("p4", "NES") +
                                       PackGame("p5", "Game Boy", "parent = p4\n") +
                                       "[board 1]\nchip = C\nchannel = A | pulse | 100 | 0\n[game d]\nboard = "
                                       "1\nrom = d.bin | 64 | 0 | program\nsong = 0 | d.bin | 0 | end\n");
    // Joining has to renumber. In the second list p5 is game 2, after p1 and p4; with p1 skipped
    // it becomes game 4 of the joined list, and its board must be found there too.
    AppendPackGames(list, std::move(packs), "packs.ini");
    std::vector<std::string> names;
    for (const GameInfo& game : list.games)
        names.push_back(game.setName);
    EXPECT_EQ(names, (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
    EXPECT_EQ(list.games[3].board, list.games[0].board) << "the same system and hardware";
    EXPECT_TRUE(list.board(list.games[4].board)->pack);
    EXPECT_EQ(list.gameBySetName.at("p5"), 4);
    std::vector<std::string> messages;
    // The first list gave no messages, so all of these come from the second and must carry its
    // file name. Those from parsing come before those from joining.
    for (const DriverListMessage& message : list.messages) {
        EXPECT_EQ(message.file, "packs.ini");
        messages.push_back(message.text);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"line without '='", "game p1 skipped: the set name is taken",
                                                  "game d skipped: only pack games are read from this list"}));
}

// A program with one song: channel 0 gets the given stream.
std::vector<std::uint8_t> ProgramWith(std::vector<std::uint8_t> stream, bool loops, GameInfo& game) {
    SongData song;
    song.loops = loops;
    song.tempo = 120;
    song.channels.push_back(std::move(stream));
    std::vector<std::uint32_t> offsets;
    // BuildProgram fills in the offsets, so it has to run before the song entry below takes
    // offsets[0].
    const auto rom = BuildProgram({BuildSong(song)}, 256, offsets);
    // Starting from a fresh GameInfo lets a caller pass the same object again without keeping its
    // earlier ROMs and songs.
    game = GameInfo();
    game.roms.push_back({"p.bin", 256, 0, RomRole::Program});
    game.songs.push_back({0, 0, offsets[0], loops});
    return rom;
}

TEST(SoundProgram, CheckFindsBrokenPrograms) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> stream;
        bool loops;
        std::string problem; // empty: sound
    };
    // In the streams a note is followed by its length, as in 60, 12, and a rest by its own. The
    // volume event takes no time, so a loop holding nothing else would repeat without the song
    // moving on. The loops flag must agree with the mark that closes the stream.
    const Case cases[] = {
        {"sound finite song", {60, 12, format::rest, 6, format::end}, false, ""},
        {"sound looping song", {format::volume, 8, 60, 12, format::loop}, true, ""},
        {"loop with no duration", {format::volume, 8, format::loop}, true, "song 0: loop without duration"},
        {"unknown event", {0x90, 1, format::end}, false, "song 0: bad event"},
        {"zero length note", {60, 0, format::end}, false, "song 0: zero length"},
        {"no end marker", {60, 12}, false, "song 0: stream without end"},
        {"loop flag without loop", {60, 12, format::end}, true, "song 0: loop marks do not match"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        GameInfo game;
        const auto rom = ProgramWith(test.stream, test.loops, game);
        const std::string problem = CheckProgram(rom, game, 0, 4);
        // Only the start of the message is compared, so text after it may vary: "song 0: bad
        // event" checks the first 17 characters. An empty expectation would match any message
        // here, which is why the next check compares emptiness as well.
        EXPECT_EQ(problem.substr(0, test.problem.size()), test.problem);
        EXPECT_EQ(problem.empty(), test.problem.empty()) << problem;
    }

    GameInfo game;
    auto rom = ProgramWith({60, 12, format::end}, false, game);
    // Flipping a single bit must be enough for the checksum to notice.
    rom[20] ^= 1;
    EXPECT_EQ(CheckProgram(rom, game, 0, 4).rfind("sound program checksum error", 0), 0u);
    // Built anew so that the checksum is right again and the song's offset is the only thing
    // wrong. Offset 250 lies inside the 256 bytes but leaves just 6 up to the end.
    rom = ProgramWith({60, 12, format::end}, false, game);
    game.songs[0].offset = 250;
    EXPECT_NE(CheckProgram(rom, game, 0, 4), "");
    EXPECT_EQ(CheckProgram(std::vector<std::uint8_t>(8, 0), game, 0, 4), "not a sound program");
}

TEST(SoundProgram, SampleRomRejectsEntriesOutsideIt) {
    auto rom = BuildSamples({{10, -10, 20}}, 64);
    std::vector<Sample> samples;
    EXPECT_EQ(ReadSamples(rom, samples), "");
    ASSERT_EQ(samples.size(), 1u);
    // The mean of 10, -10 and 20 is 20/3, about 6.667. Taking it from -10 gives -16.667, and
    // dividing by 128 gives about -0.1302.
    EXPECT_NEAR(samples[0].pcm[1], (-10 - 20 / 3.0) / 128, 1e-6) << "without the data's offset";
    rom[12] = 0xFF; // length far beyond the ROM
    EXPECT_NE(ReadSamples(rom, samples), "");
}

} // namespace
