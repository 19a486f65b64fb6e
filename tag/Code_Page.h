#pragma once
// The code page of the tag's text bytes. The tag has no field that names its code
// page: it is the one the user's system uses, which Windows calls the ANSI code
// page and picks from the system's language. Here the language of the user's
// locale stands for it (Code_Page_For_Locale); a program may choose another at
// start-up (Use_Code_Page).
//
// Every byte of a single-byte page reads as one character and that character
// writes back as the same byte, also the bytes the page leaves unassigned: 0x80
// to 0x9F become the C1 control of the same value, the others the private-use
// character U+F700 + byte. The double-byte pages (932, 936, 949, 950) read a byte
// that starts no valid character the same way, so a tag read and written back
// unchanged keeps its bytes, as far as the page has one byte sequence for each
// of its characters.
//
// Windows-1252 converts through the program's own table; the others through the
// C library's iconv. Nothing here throws.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvane {

// What the field rule lost while it wrote a text into a field.
struct Text_Loss {
  Text_Loss() = default;
  Text_Loss(bool cut, std::size_t kept, std::size_t not_held, std::string_view dropped = {})
      : Cut(cut), Kept(kept), Not_Held(not_held), Dropped(dropped) {}

  // Characters other than spaces did not fit and were left off.
  bool Cut = false;
  // The characters written (the field's width in a single-byte page, fewer in a
  // double-byte one); padding not counted.
  std::size_t Kept = 0;
  // Characters written as '?' because the code page has no byte for them (each
  // byte of a broken UTF-8 sequence counts as one).
  std::size_t Not_Held = 0;
  // The whole value had no place in the field, and why ("not a genre the ID3v1
  // tag has"): a text of the program's own, never empty when set.
  std::string_view Dropped;

  bool Any() const { return Cut || Not_Held > 0 || !Dropped.empty(); }
  bool operator==(const Text_Loss&) const = default;
};

struct Encoded_Text {
  std::string Bytes;  // never longer than the width asked for; not padded
  Text_Loss Loss;
};

// One code page, made once and kept for the whole run (see Find_Code_Page).
// Its conversions may run on several threads at once.
class Code_Page {
 public:
  // The Windows number: 1252, 1251, 932, ...
  int Number() const { return Number_; }
  // "Windows-1252", "Windows-932", ...
  const std::string& Name() const { return Name_; }
  // A character may take two bytes.
  bool Double_Byte() const { return Double_Byte_; }

  // The UTF-8 text of `bytes`, a zero byte giving a NUL character.
  std::string To_Utf8(std::string_view bytes) const;
  // The same text appended to `out`.
  void Append_Utf8_Of(std::string& out, std::string_view bytes) const;

  // At most `width` bytes for UTF-8 `text`, character by character from its
  // start: a character whose bytes no longer fit ends the text (so a double-byte
  // character is never cut in half), and a character the page cannot hold is
  // written as '?'. Says what was lost.
  Encoded_Text From_Utf8(std::string_view text, std::size_t width) const;

 private:
  friend struct Code_Page_Maker;
  Code_Page() = default;

  // The bytes of one character, or empty when the page cannot hold it.
  std::string Bytes_Of(char32_t c) const;

  int Number_ = 0;
  std::string Name_;
  bool Double_Byte_ = false;
  // Single-byte pages: the character of each byte, and each character's byte,
  // sorted by character.
  std::array<char32_t, 256> Characters{};
  // Every byte below 0x80 stands for the same character in ASCII.
  bool Ascii_Same_ = false;
  std::vector<std::pair<char32_t, unsigned char>> Bytes;
};

// The pages this program knows, in the order Windows lists them.
inline constexpr std::array<int, 14> Known_Code_Pages = {874,  932,  936,  949,  950,  1250, 1251,
                                                         1252, 1253, 1254, 1255, 1256, 1257, 1258};

// The page of that number, or nullptr when it is none of Known_Code_Pages or the
// C library cannot convert it. Windows-1252 is always there. Made on first use.
const Code_Page* Find_Code_Page(int number);

// The page a name stands for, ignoring case: "1251", "cp1251", "windows-1251".
// nullptr for any other name.
const Code_Page* Code_Page_Named(std::string_view name);

// The number of the code page Windows would use for the language of a POSIX
// locale name such as "ru_RU.UTF-8", "sr_RS@latin" or "zh_TW": 1250 for the
// Central European languages, 1251 Cyrillic, 1253 Greek, 1254 Turkish and
// Azerbaijani, 1255 Hebrew, 1256 Arabic and Persian, 1257 Baltic, 1258
// Vietnamese, 874 Thai, 932 Japanese, 936 Simplified Chinese, 949 Korean, 950
// Traditional Chinese, and 1252 for every other language, "C", "POSIX" and "".
int Code_Page_For_Locale(std::string_view locale);

// The locale that decides the character type: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty; "" when none is.
std::string Locale_From_Environment();

// The page a run uses when none is chosen: on Windows the system's ANSI code
// page (GetACP), elsewhere the one for the language of the locale.
int Default_Code_Page();

// The page the tag's text is in: Windows-1252 until a program chooses another.
const Code_Page& Ansi_Code_Page();
// Chooses the page for the rest of the run, or until the next call: at start-up,
// or between two operations (the window's "Code Page" menu), never during one;
// `page` comes from Find_Code_Page or Code_Page_Named.
void Use_Code_Page(const Code_Page& page);

// The words that tell what a field lost, after the field's name: "title cut to
// 30 characters", "comment: 3 characters not held by the code page", or both
// joined: "title cut to 30 characters, 1 character not held by the code page".
// Empty when nothing was lost.
std::string Describe_Loss(std::string_view field, const Text_Loss& loss);

}  // namespace Orvane
