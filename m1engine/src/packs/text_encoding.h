#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vornel::m1::packs {

// Conversions of the texts that music files carry into UTF-8. Pure
// functions, any thread.

// UTF-16 code units to UTF-8. Surrogate pairs are joined; a lone or
// reversed surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

bool IsValidUtf8(std::string_view bytes);

std::string Latin1ToUtf8(std::string_view bytes);

// Text of unknown encoding: kept when it is valid UTF-8, else read as
// Latin-1, which every byte sequence is.
std::string Utf8OrLatin1(std::string_view bytes);

// The text up to its first zero byte (all of it when there is none).
std::string_view UpToZero(std::span<const std::uint8_t> bytes);

} // namespace vornel::m1::packs
