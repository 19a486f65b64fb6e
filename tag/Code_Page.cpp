#include "tag/Code_Page.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tag/Cp1252.h"
#include "tag/Utf8.h"

namespace Orvane {

namespace {

constexpr char32_t Private_Use_Base = 0xF700;

// The character a byte that gives none stands for; see Code_Page.h.
char32_t Stand_In(unsigned char byte) { return byte < 0xA0 ? char32_t{byte} : Private_Use_Base + byte; }

// The byte a stand-in character was made for, or nothing.
std::optional<unsigned char> Stood_In_For(char32_t c) {
  if (c >= 0x80 && c < 0xA0) return static_cast<unsigned char>(c);
  if (c >= Private_Use_Base + 0xA0 && c <= Private_Use_Base + 0xFF)
    return static_cast<unsigned char>(c - Private_Use_Base);
  return std::nullopt;
}

#ifdef _WIN32
// Windows converts with its own tables (MultiByteToWideChar and
// WideCharToMultiByte), one character at a time, so that a conversion stops at
// the first byte or character the page refuses, as iconv does.
std::string Iconv_Name(int number) { return std::to_string(number); }

struct Converter {
  UINT From = 0;
  UINT To = 0;
  bool operator==(const Converter&) const = default;
};

class Thread_Converters {
 public:
  // A converter from `from` to `to` ("UTF-8" or a page's number); Invalid() when
  // the system has no such page.
  Converter Get(const std::string& to, const std::string& from) {
    const UINT to_page = Page_Of(to);
    const UINT from_page = Page_Of(from);
    if (to_page == 0 || from_page == 0) return Invalid();
    return {from_page, to_page};
  }

  static Converter Invalid() { return {}; }

 private:
  static UINT Page_Of(const std::string& name) {
    if (name == "UTF-8") return CP_UTF8;
    const UINT page = static_cast<UINT>(std::stoi(name));
    return ::IsValidCodePage(page) ? page : 0;
  }
};

Thread_Converters& Converters() {
  static Thread_Converters converters;
  return converters;
}

void Append_Wide(std::string& out, const wchar_t* wide, int size) {
  char buffer[64];
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, size, buffer, sizeof buffer, nullptr, nullptr);
  if (length > 0) out.append(buffer, static_cast<std::size_t>(length));
}

// Converts all of `in`, or stops at the first byte the conversion refuses.
// Returns how many input bytes were used; `out` receives what they gave.
std::size_t Convert(Converter converter, std::string_view in, std::string& out) {
  if (converter.To == CP_UTF8) {
    std::size_t used = 0;
    while (used < in.size()) {
      const auto byte = static_cast<BYTE>(in[used]);
      const std::size_t length = ::IsDBCSLeadByteEx(converter.From, byte) ? 2 : 1;
      if (used + length > in.size()) break;
      wchar_t wide[4];
      const int size = ::MultiByteToWideChar(converter.From, MB_ERR_INVALID_CHARS, in.data() + used,
                                             static_cast<int>(length), wide, 4);
      // A byte the page leaves undefined comes back as a private-use character
      // (or nothing): it gives no character, as iconv would say.
      if (size <= 0 || (size == 1 && wide[0] >= 0xE000 && wide[0] <= 0xF8FF)) break;
      Append_Wide(out, wide, size);
      used += length;
    }
    return used;
  }
  // From UTF-8 to a page: all or nothing. A letter with marks the page has no
  // single byte for is tried once more taken apart (Windows-1258, -1255).
  const std::wstring wide = [&] {
    std::wstring text(in.size() + 1, L'\0');
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()),
                                           text.data(), static_cast<int>(text.size()));
    text.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return text;
  }();
  if (wide.empty()) return 0;
  const auto encode = [&](const std::wstring& text, std::string& bytes) {
    char buffer[64];
    BOOL lost = FALSE;
    const int size = ::WideCharToMultiByte(converter.To, WC_NO_BEST_FIT_CHARS, text.data(),
                                           static_cast<int>(text.size()), buffer, sizeof buffer, nullptr, &lost);
    if (size <= 0 || lost) return false;
    bytes.assign(buffer, static_cast<std::size_t>(size));
    return true;
  };
  const auto normalized = [](NORM_FORM form, const std::wstring& text) {
    wchar_t buffer[32];
    const int size = ::NormalizeString(form, text.data(), static_cast<int>(text.size()), buffer, 32);
    return size > 0 ? std::wstring(buffer, static_cast<std::size_t>(size)) : std::wstring();
  };
  std::string bytes;
  if (!encode(wide, bytes)) {
    // The letter with as many of its marks as the page has one byte for, and
    // each mark left over on its own: "ế" in Windows-1258 is "ê" and the acute.
    const std::wstring apart = normalized(NormalizationD, wide);
    bool found = false;
    for (std::size_t keep = apart.size(); keep > 0 && !found; --keep) {
      std::string letter;
      std::string marks;
      const std::wstring composed = normalized(NormalizationC, apart.substr(0, keep));
      if (composed.empty() || !encode(composed, letter)) continue;
      if (keep < apart.size() && !encode(apart.substr(keep), marks)) continue;
      bytes = letter + marks;
      found = true;
    }
    if (!found) return 0;
  }
  out += bytes;
  return in.size();
}
#else
std::string Iconv_Name(int number) { return "CP" + std::to_string(number); }

// iconv descriptors are not to be shared between threads: each thread opens its
// own, once for each page and direction, and closes them when it ends.
class Thread_Converters {
 public:
  Thread_Converters() = default;
  Thread_Converters(const Thread_Converters&) = delete;
  Thread_Converters& operator=(const Thread_Converters&) = delete;
  ~Thread_Converters() {
    for (const auto& [key, descriptor] : Open) {
      if (descriptor != Invalid()) iconv_close(descriptor);
    }
  }

  // A descriptor from `from` to `to`, in its initial state; Invalid() when the C
  // library has no such conversion.
  iconv_t Get(const std::string& to, const std::string& from) {
    auto [it, inserted] = Open.try_emplace({to, from}, Invalid());
    if (inserted) it->second = iconv_open(to.c_str(), from.c_str());
    if (it->second != Invalid()) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
    return it->second;
  }

  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> Open;
};

Thread_Converters& Converters() {
  thread_local Thread_Converters converters;
  return converters;
}

// Converts all of `in`, or stops at the first byte the conversion refuses.
// Returns how many input bytes were used; `out` receives what they gave,
// including what a page that combines characters held back until the end.
std::size_t Convert(iconv_t descriptor, std::string_view in, std::string& out) {
  char* in_next = const_cast<char*>(in.data());  // iconv's signature; it only reads
  std::size_t in_left = in.size();
  char buffer[256];
  for (;;) {
    char* out_next = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(descriptor, &in_next, &in_left, &out_next, &out_left);
    out.append(buffer, static_cast<std::size_t>(out_next - buffer));
    if (result == static_cast<std::size_t>(-1) && errno == E2BIG) continue;
    break;
  }
  char* out_next = buffer;
  std::size_t out_left = sizeof buffer;
  iconv(descriptor, nullptr, nullptr, &out_next, &out_left);
  out.append(buffer, static_cast<std::size_t>(out_next - buffer));
  return in.size() - in_left;
}

#endif

// The one character of a UTF-8 text, or nothing when it has none or more.
std::optional<char32_t> Single_Character(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  std::size_t pos = 0;
  const char32_t c = Next_Code_Point(utf8, pos);
  if (pos != utf8.size() || c == Replacement_Character) return std::nullopt;
  return c;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The end of the run of whole eight-byte words from `pos` on that hold only
// bytes below 0x80.
std::size_t Past_Ascii_Words(std::string_view bytes, std::size_t pos) {
  std::uint64_t word = 0;
  while (pos + sizeof word <= bytes.size()) {
    std::memcpy(&word, bytes.data() + pos, sizeof word);
    if ((word & 0x8080808080808080) != 0) break;
    pos += sizeof word;
  }
  return pos;
}

}  // namespace

// Makes the pages: Windows-1252 from the program's table, the single-byte pages
// by asking iconv for each byte once, the double-byte pages with nothing to make.
struct Code_Page_Maker {
  static std::optional<Code_Page> Make(int number) {
    Code_Page page;
    page.Number_ = number;
    page.Name_ = "Windows-" + std::to_string(number);
    page.Double_Byte_ = number == 932 || number == 936 || number == 949 || number == 950;
    if (number == 1252) {
      for (int byte = 0; byte < 256; ++byte) page.Characters[byte] = Cp1252_Character(static_cast<unsigned char>(byte));
    } else {
      const auto descriptor = Converters().Get("UTF-8", Iconv_Name(number));
      if (descriptor == Thread_Converters::Invalid()) return std::nullopt;
      if (page.Double_Byte_) return page;
      for (int byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        std::string out;
        const bool whole = Convert(descriptor, std::string_view(&in, 1), out) == 1;
        const std::optional<char32_t> c = whole ? Single_Character(out) : std::nullopt;
        page.Characters[byte] = c ? *c : Stand_In(static_cast<unsigned char>(byte));
      }
    }
    page.Ascii_Same_ = true;
    for (char32_t byte = 0; byte < 0x80; ++byte) page.Ascii_Same_ = page.Ascii_Same_ && page.Characters[byte] == byte;
    for (int byte = 0; byte < 256; ++byte)
      page.Bytes.emplace_back(page.Characters[byte], static_cast<unsigned char>(byte));
    // Where two bytes give one character, the lower byte is the one written.
    std::stable_sort(page.Bytes.begin(), page.Bytes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return page;
  }
};

std::string Code_Page::Bytes_Of(char32_t c) const {
  // Nothing below 0x80 of such a page is written by another byte than its own:
  // a lower byte would be a character below 0x80 too, itself.
  if (Ascii_Same_ && c < 0x80) return std::string(1, static_cast<char>(c));
  if (!Double_Byte_) {
    const auto it = std::lower_bound(Bytes.begin(), Bytes.end(), c,
                                     [](const auto& entry, char32_t value) { return entry.first < value; });
    if (it != Bytes.end() && it->first == c) return std::string(1, static_cast<char>(it->second));
    if (Number_ == 1252) return {};
  } else if (c < 0x80) {
    return std::string(1, static_cast<char>(c));  // every double-byte page keeps ASCII as it is
  }
  // What the table lacks may still be written as a sequence: Windows-1258 and
  // Windows-1255 write a letter with its marks as the letter and the marks.
  if (c == Replacement_Character) return {};
  std::string in;
  Append_Utf8(in, c);
  std::string out;
  const auto descriptor = Converters().Get(Iconv_Name(Number_), "UTF-8");
  if (descriptor != Thread_Converters::Invalid() && Convert(descriptor, in, out) == in.size() && !out.empty()) {
    return out;
  }
  if (Double_Byte_) {
    if (const auto byte = Stood_In_For(c)) return std::string(1, static_cast<char>(*byte));
  }
  return {};
}

std::string Code_Page::To_Utf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  Append_Utf8_Of(out, bytes);
  return out;
}

void Code_Page::Append_Utf8_Of(std::string& out, std::string_view bytes) const {
  if (!Double_Byte_) {
    const auto itself = [this](char byte) {
      const auto code = static_cast<unsigned char>(byte);
      return code < 0x80 && Characters[code] == code;
    };
    for (std::size_t pos = 0; pos < bytes.size();) {
      // A run of bytes that stand for themselves goes out in one piece; on a
      // page that keeps ASCII, eight bytes below 0x80 are looked at as one.
      std::size_t same = pos;
      if (Ascii_Same_) same = Past_Ascii_Words(bytes, same);
      while (same < bytes.size() && itself(bytes[same])) ++same;
      if (same != pos) {
        out.append(bytes, pos, same - pos);
        pos = same;
        continue;
      }
      Append_Utf8(out, Characters[static_cast<unsigned char>(bytes[pos])]);
      ++pos;
    }
    return;
  }
  const auto descriptor = Converters().Get("UTF-8", Iconv_Name(Number_));
  while (!bytes.empty()) {
    // A byte that starts no valid character (or a lead byte cut off by the
    // field's end) stands for itself, and the text goes on after it.
    const std::size_t used = descriptor == Thread_Converters::Invalid() ? 0 : Convert(descriptor, bytes, out);
    bytes.remove_prefix(used);
    if (bytes.empty()) break;
    Append_Utf8(out, Stand_In(static_cast<unsigned char>(bytes.front())));
    bytes.remove_prefix(1);
  }
}

Encoded_Text Code_Page::From_Utf8(std::string_view text, std::size_t width) const {
  Encoded_Text encoded;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = Next_Code_Point(text, pos);
    std::string bytes = Bytes_Of(c);
    const bool held = !bytes.empty();
    if (!held) bytes = "?";
    if (encoded.Bytes.size() + bytes.size() > width) {
      // Spaces past the width are no loss: the field rule pads with them anyway.
      encoded.Loss.Cut = text.find_first_not_of(' ', start) != std::string_view::npos;
      break;
    }
    encoded.Bytes += bytes;
    ++encoded.Loss.Kept;
    if (!held) ++encoded.Loss.Not_Held;
  }
  return encoded;
}

const Code_Page* Find_Code_Page(int number) {
  const auto known = std::find(Known_Code_Pages.begin(), Known_Code_Pages.end(), number);
  if (known == Known_Code_Pages.end()) return nullptr;
  struct Slot {
    std::once_flag Made;
    std::optional<Code_Page> Page;
  };
  static std::array<Slot, Known_Code_Pages.size()> slots;
  Slot& slot = slots[static_cast<std::size_t>(known - Known_Code_Pages.begin())];
  std::call_once(slot.Made, [&] { slot.Page = Code_Page_Maker::Make(number); });
  return slot.Page ? &*slot.Page : nullptr;
}

const Code_Page* Code_Page_Named(std::string_view name) {
  std::string number = Lower(name);
  for (const std::string_view prefix : {"windows-", "cp"}) {
    if (number.starts_with(prefix)) {
      number.erase(0, prefix.size());
      break;
    }
  }
  if (number.empty() || number.size() > 4 || number.find_first_not_of("0123456789") != std::string::npos) {
    return nullptr;
  }
  return Find_Code_Page(std::stoi(number));
}

int Code_Page_For_Locale(std::string_view locale) {
  // language[_territory][.charset][@modifier]
  std::string_view modifier;
  if (const std::size_t at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  locale = locale.substr(0, locale.find('.'));
  const std::size_t separator = locale.find_first_of("_-");
  const std::string language = Lower(locale.substr(0, separator));
  const std::string rest = separator == std::string_view::npos ? std::string() : Lower(locale.substr(separator + 1));
  const std::string script = Lower(modifier);

  if (language == "zh") {
    const bool traditional =
        rest.starts_with("tw") || rest.starts_with("hk") || rest.starts_with("mo") || rest.starts_with("hant");
    return traditional ? 950 : 936;
  }
  // Languages written in either alphabet: the modifier says which.
  if (language == "sr") return script == "latin" ? 1250 : 1251;
  if (language == "bs") return script == "cyrillic" ? 1251 : 1250;
  if (language == "az" || language == "uz") return script == "cyrillic" ? 1251 : 1254;

  struct Language {
    std::string_view Code;
    int Page;
  };
  static constexpr Language languages[] = {
      {"cs", 1250}, {"sk", 1250},  {"pl", 1250}, {"hu", 1250}, {"sl", 1250},  {"hr", 1250},  {"ro", 1250},
      {"sq", 1250}, {"tk", 1250},  {"ru", 1251}, {"uk", 1251}, {"be", 1251},  {"bg", 1251},  {"mk", 1251},
      {"kk", 1251}, {"ky", 1251},  {"tt", 1251}, {"ba", 1251}, {"sah", 1251}, {"mn", 1251},  {"tg", 1251},
      {"cv", 1251}, {"os", 1251},  {"el", 1253}, {"tr", 1254}, {"he", 1255},  {"iw", 1255},  {"yi", 1255},
      {"ar", 1256}, {"fa", 1256},  {"ur", 1256}, {"ps", 1256}, {"ug", 1256},  {"ckb", 1256}, {"lt", 1257},
      {"lv", 1257}, {"ltg", 1257}, {"et", 1257}, {"vi", 1258}, {"th", 874},   {"ja", 932},   {"ko", 949},
  };
  for (const Language& entry : languages) {
    if (entry.Code == language) return entry.Page;
  }
  return 1252;
}

std::string Locale_From_Environment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

int Default_Code_Page() {
#ifdef _WIN32
  return static_cast<int>(::GetACP());
#else
  return Code_Page_For_Locale(Locale_From_Environment());
#endif
}

namespace {
std::atomic<const Code_Page*> Active_Page{nullptr};
}  // namespace

const Code_Page& Ansi_Code_Page() {
  const Code_Page* page = Active_Page.load(std::memory_order_acquire);
  return page != nullptr ? *page : *Find_Code_Page(1252);
}

void Use_Code_Page(const Code_Page& page) { Active_Page.store(&page, std::memory_order_release); }

std::string Describe_Loss(std::string_view field, const Text_Loss& loss) {
  const auto characters = [](std::size_t count) {
    return std::to_string(count) + (count == 1 ? " character" : " characters");
  };
  std::string text(field);
  if (!loss.Dropped.empty()) return text + ": " + std::string(loss.Dropped);
  if (loss.Cut) text += " cut to " + characters(loss.Kept);
  if (loss.Not_Held > 0) text += (loss.Cut ? ", " : ": ") + characters(loss.Not_Held) + " not held by the code page";
  return loss.Any() ? text : std::string();
}

}  // namespace Orvane
