#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vornel::demo {

// The texts a demo pack's music files carry: tags by key (game, game-jp,
// system, system-jp, author, author-jp, date, ripper, notes) and song titles
// by song number, English and Japanese, all in UTF-8.
struct PackTexts {
    std::map<std::string, std::string> tags;
    std::map<int, std::string> titles;
    std::map<int, std::string> titlesJapanese;

    std::string tag(const std::string& key) const {
        const auto found = tags.find(key);
        return found == tags.end() ? std::string() : found->second;
    }
};

// UTF-8 as UTF-16LE code units with a terminating zero (characters outside
// the Basic Multilingual Plane become surrogate pairs).
std::vector<std::uint8_t> Utf16LittleEndianText(const std::string& utf8);

} // namespace vornel::demo
