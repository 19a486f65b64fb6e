#include "tag/Cp1252.h"

#include <array>
#include <cstdint>

#include "tag/Utf8.h"

namespace Orvane {

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> High_Controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte for code point c, or '?' when the code page has none.
char To_Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < High_Controls.size(); ++i) {
    if (High_Controls[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

char32_t Cp1252_Character(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? High_Controls[byte - 0x80] : char32_t{byte};
}

std::string Cp1252_To_Utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) Append_Utf8(out, Cp1252_Character(static_cast<unsigned char>(byte)));
  return out;
}

std::string Utf8_To_Cp1252(std::string_view text, std::size_t max_chars) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size() && out.size() < max_chars) out += To_Byte(Next_Code_Point(text, pos));
  return out;
}

}  // namespace Orvane
