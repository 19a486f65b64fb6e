#pragma once
// Windows-1252, the code page of the tag's text bytes. The five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control
// characters of the same value, so every byte value has a character and comes
// back unchanged from a round trip.

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvane {

// The character of one Windows-1252 byte.
char32_t Cp1252_Character(unsigned char byte);

// The UTF-8 text of Windows-1252 bytes, one character for each byte (a zero byte
// gives a NUL character).
std::string Cp1252_To_Utf8(std::string_view bytes);

// At most `max_chars` characters of UTF-8 `text` as Windows-1252 bytes, one byte
// a character. A character the code page cannot hold, and each byte of a broken
// UTF-8 sequence, becomes '?'.
std::string Utf8_To_Cp1252(std::string_view text, std::size_t max_chars = std::string_view::npos);

}  // namespace Orvane
