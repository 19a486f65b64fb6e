#pragma once
// UTF-8 one character at a time, for the code page conversions.

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvane {

// The character of the UTF-8 sequence at text[pos], pos moved past it. A broken
// sequence (bad lead byte, cut short, overlong, a surrogate, beyond U+10FFFF)
// gives U+FFFD and moves pos by one byte only, so each of its bytes counts once.
// pos must be less than text.size().
char32_t Next_Code_Point(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of c, which must be a Unicode scalar value.
void Append_Utf8(std::string& out, char32_t c);

inline constexpr char32_t Replacement_Character = 0xFFFD;

}  // namespace Orvane
