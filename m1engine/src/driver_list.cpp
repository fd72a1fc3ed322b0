#include "driver_list.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace vornel::m1 {

namespace {

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t bar = text.find('|');
        fields.push_back(Trim(text.substr(0, bar)));
        if (bar == std::string_view::npos)
            return fields;
        text.remove_prefix(bar + 1);
    }
}

// Decimal, or hexadecimal after "0x"; the whole text must be a number.
bool ReadNumber(std::string_view text, long long& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadInt(std::string_view text, long long low, long long high, int& value) {
    long long number = 0;
    if (!ReadNumber(text, number) || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool ReadVoice(std::string_view text, VoiceKind& kind) {
    static const std::pair<std::string_view, VoiceKind> names[] = {{"pulse", VoiceKind::Pulse},
                                                                   {"triangle", VoiceKind::Triangle},
                                                                   {"noise", VoiceKind::Noise},
                                                                   {"sample", VoiceKind::Sample}};
    for (const auto& [name, value] : names) {
        if (text == name) {
            kind = value;
            return true;
        }
    }
    return false;
}

bool ReadRole(std::string_view text, RomRole& role) {
    for (RomRole candidate : {RomRole::Program, RomRole::Samples, RomRole::Data}) {
        if (text == RomRoleName(candidate)) {
            role = candidate;
            return true;
        }
    }
    return false;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

class Parser {
public:
    DriverList run(std::string_view text) {
        int lineNumber = 0;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            ++lineNumber;
            line_ = lineNumber;
            parseLine(Trim(line));
        }
        finishGame();
        return std::move(list_);
    }

private:
    enum class Section { None, Board, Game, Skipped };

    void message(std::string text) { list_.messages.push_back({line_, std::move(text)}); }

    void parseLine(std::string_view line) {
        if (line.empty() || line.front() == ';' || line.front() == '#')
            return;
        if (line.front() == '[') {
            openSection(line);
            return;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            message("line without '='");
            return;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (section_ == Section::Board)
            boardValue(key, value);
        else if (section_ == Section::Game)
            gameValue(key, value);
        else if (section_ == Section::None)
            message("value outside a [board] or [game] section");
    }

    void openSection(std::string_view line) {
        finishGame();
        if (line.back() != ']') {
            message("section header without ']'");
            section_ = Section::Skipped;
            return;
        }
        const std::string_view inner = Trim(line.substr(1, line.size() - 2));
        const std::size_t space = inner.find(' ');
        const std::string_view kind = inner.substr(0, space);
        const std::string_view name = space == std::string_view::npos ? std::string_view() : Trim(inner.substr(space));
        section_ = Section::Skipped;
        if (kind == "board") {
            int number = 0;
            if (!ReadInt(name, 0, 65535, number) || list_.boards.count(number)) {
                message("bad or repeated board number");
                return;
            }
            board_ = &list_.boards[number];
            section_ = Section::Board;
        } else if (kind == "game") {
            if (name.empty() || name.find_first_of(" /\\") != std::string_view::npos || list_.gameIndex(name) >= 0) {
                message("bad or repeated set name");
                return;
            }
            game_ = GameInfo();
            game_.setName = std::string(name);
            gameLine_ = line_;
            section_ = Section::Game;
        } else {
            message("unknown section");
        }
    }

    void boardValue(std::string_view key, std::string_view value) {
        if (key == "system") {
            board_->system = value;
        } else if (key == "hardware") {
            board_->hardware = value;
        } else if (key == "chip") {
            board_->chips.push_back({std::string(value), {}});
        } else if (key == "channel") {
            const auto fields = SplitFields(value);
            ChannelInfo channel;
            if (board_->chips.empty() || fields.size() != 4 || fields[0].empty() ||
                !ReadVoice(fields[1], channel.kind) || !ReadInt(fields[2], 0, 255, channel.defaultVolume) ||
                !ReadInt(fields[3], -100, 100, channel.pan)) {
                message("bad channel line");
                return;
            }
            channel.name = fields[0];
            board_->chips.back().channels.push_back(std::move(channel));
        } else {
            message("unknown board key");
        }
    }

    void gameValue(std::string_view key, std::string_view value) {
        bool good = true;
        if (key == "parent")
            game_.parent = value;
        else if (key == "title")
            game_.title = value;
        else if (key == "year")
            game_.year = value;
        else if (key == "maker")
            game_.maker = value;
        else if (key == "board")
            good = ReadInt(value, 0, 65535, game_.board);
        else if (key == "default song")
            good = ReadInt(value, 0, 65535, game_.defaultSong);
        else if (key == "highest song")
            good = ReadInt(value, 0, 65535, game_.highestSong);
        else if (key == "rom")
            good = romLine(value);
        else if (key == "song")
            good = songLine(value);
        else
            message("unknown game key");
        if (!good)
            message(std::string("bad value for ") + std::string(key));
    }

    bool romLine(std::string_view value) {
        const auto fields = SplitFields(value);
        RomFileInfo rom;
        long long size = 0;
        long long crc = 0;
        if (fields.size() != 4 || fields[0].empty() || game_.romIndex(fields[0]) >= 0 || !ReadNumber(fields[1], size) ||
            size <= 0 || size > 0x1000000 || !ReadNumber(fields[2], crc) || crc < 0 || crc > 0xFFFFFFFFLL ||
            !ReadRole(fields[3], rom.role))
            return false;
        rom.name = fields[0];
        rom.size = static_cast<std::uint32_t>(size);
        rom.crc = static_cast<std::uint32_t>(crc);
        game_.roms.push_back(std::move(rom));
        return true;
    }

    bool songLine(std::string_view value) {
        const auto fields = SplitFields(value);
        SongInfo song;
        long long offset = 0;
        if (fields.size() != 4 || !ReadInt(fields[0], 0, 65535, song.number) || game_.findSong(song.number) ||
            fields[1].empty() || !ReadNumber(fields[2], offset) || offset < 0 || offset > 0xFFFFFF ||
            (fields[3] != "end" && fields[3] != "loop"))
            return false;
        song.romName = fields[1];
        song.offset = static_cast<std::uint32_t>(offset);
        song.loops = fields[3] == "loop";
        game_.songs.push_back(std::move(song));
        return true;
    }

    void finishGame() {
        if (section_ != Section::Game)
            return;
        section_ = Section::Skipped;
        const int saved = line_;
        line_ = gameLine_;
        std::string problem;
        if (!list_.boards.count(game_.board))
            problem = "unknown board";
        else if (game_.roms.empty())
            problem = "no ROM files";
        else if (game_.highestSong < 0 || game_.defaultSong > game_.highestSong)
            problem = "default song above the highest song";
        for (int song = 0; problem.empty() && song <= game_.highestSong; ++song) {
            const SongInfo* info = game_.findSong(song);
            if (!info)
                problem = "no line for song " + std::to_string(song);
            else if (game_.romIndex(info->romName) < 0)
                problem = "song " + std::to_string(song) + " names an unknown ROM file";
        }
        if (problem.empty())
            list_.games.push_back(std::move(game_));
        else
            message("game " + game_.setName + " dropped: " + problem);
        line_ = saved;
    }

    DriverList list_;
    Section section_ = Section::None;
    BoardInfo* board_ = nullptr;
    GameInfo game_;
    int line_ = 0;
    int gameLine_ = 0;
};

} // namespace

int BoardInfo::channelTotal() const {
    int total = 0;
    for (const ChipInfo& chip : chips)
        total += static_cast<int>(chip.channels.size());
    return total;
}

const SongInfo* GameInfo::findSong(int number) const {
    for (const SongInfo& song : songs) {
        if (song.number == number)
            return &song;
    }
    return nullptr;
}

int GameInfo::romIndex(std::string_view name) const {
    for (std::size_t i = 0; i < roms.size(); ++i) {
        if (EqualNoCase(roms[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

const BoardInfo* DriverList::board(int number) const {
    const auto found = boards.find(number);
    return found == boards.end() ? nullptr : &found->second;
}

const GameInfo* DriverList::game(int number) const {
    if (number < 0 || number >= static_cast<int>(games.size()))
        return nullptr;
    return &games[static_cast<std::size_t>(number)];
}

int DriverList::gameIndex(std::string_view setName) const {
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (games[i].setName == setName)
            return static_cast<int>(i);
    }
    return -1;
}

DriverList ParseDriverList(std::string_view text) {
    return Parser().run(text);
}

DriverList LoadDriverList(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::ostringstream content;
    content << file.rdbuf();
    return ParseDriverList(content.str());
}

const char* RomRoleName(RomRole role) {
    switch (role) {
    case RomRole::Program:
        return "program";
    case RomRole::Samples:
        return "samples";
    case RomRole::Data:
        break;
    }
    return "data";
}

} // namespace vornel::m1
