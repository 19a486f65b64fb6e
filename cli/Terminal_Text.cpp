/*
 * Walks a text from left to right and copies what a terminal can show, in the longest runs
 * possible, while control characters and bytes outside valid UTF-8 become visible escapes.
 */
#include "cli/Terminal_Text.h"

#include "editing/Folder.h"

namespace Orvane::Cli {

namespace {

constexpr std::string_view Hex_Digits = "0123456789ABCDEF";

void Append_Control(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default:
      out += '\\';
      // The byte's top two bits, then three and three: ESC, 0x1B, gives 0, 3, 3 and so "\033".
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
  }
}

}  // namespace

std::string Escape_Controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Append_Escaped(out, text);
  return out;
}

void Append_Escaped(std::string& out, std::string_view text) {
  // Each pass moves `pos` on by at least one byte. In the run test the subtraction is unsigned, so
  // a byte below 0x20 wraps to a huge number and one comparison covers 0x20 to 0x7E.
  for (std::size_t pos = 0; pos < text.size();) {
    // Printable ASCII, most of any text, goes out a run at a time.
    std::size_t plain = pos;
    while (plain < text.size() && static_cast<unsigned char>(text[plain]) - 0x20u < 0x5Fu) ++plain;
    if (plain != pos) {
      out.append(text, pos, plain - pos);
      pos = plain;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x20 || byte == 0x7F) {
      Append_Control(out, byte);
      ++pos;
      continue;
    }
    const std::size_t length = Utf8_Sequence_Length(text, pos);
    if (length == 0) {
      // Only this byte is escaped; the next is judged afresh, so a valid character behind a stray
      // byte survives.
      out += "\\x";
      out += Hex_Digits[byte >> 4];
      out += Hex_Digits[byte & 0x0F];
      ++pos;
    } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0) {
      const auto second = static_cast<unsigned char>(text[pos + 1]);  // U+0080 to U+009F
      out += "\\u00";
      out += Hex_Digits[second >> 4];
      out += Hex_Digits[second & 0x0F];
      pos += 2;
    } else {
      out.append(text, pos, length);
      pos += length;
    }
  }
}

}  // namespace Orvane::Cli
