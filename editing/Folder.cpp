#include "editing/Folder.h"

#include <algorithm>
#include <cerrno>

#include "platform/Platform.h"

namespace Orvane {

namespace {

unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; }

bool Name_Less(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Length of the valid UTF-8 sequence at text[pos], or 0 when there is none.
std::size_t Utf8_Sequence(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::vector<std::string> List_Folder(const std::filesystem::path& folder, std::error_code& error) {
  std::vector<std::string> names = Platform::List_File_Names(folder, error);
  std::sort(names.begin(), names.end(), Name_Less);
  return names;
}

bool Is_Mp3_Name(std::string_view name) { return name.ends_with("mp3"); }

std::string Display_Name(std::string_view native) {
  std::string out;
  out.reserve(native.size());
  for (std::size_t pos = 0; pos < native.size();) {
    if (const std::size_t length = Utf8_Sequence(native, pos)) {
      out.append(native.substr(pos, length));
      pos += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++pos;
    }
  }
  return out;
}

std::string Display_Path(const std::filesystem::path& path) { return Display_Name(path.native()); }

std::string Reason(const std::error_code& error) {
  if (error == Platform::Not_A_Regular_File()) return "it is not a regular file";
  if (error.category() == std::generic_category()) {
    switch (error.value()) {
      case ENOENT: return "it no longer exists";
      case EACCES:
      case EPERM: return "it is read-only or access is denied";
      case EROFS: return "the disk is read-only";
      case EEXIST: return "a file with the new name already exists";
      case ENOSPC: return "the disk is full";
      case EDQUOT: return "the disk quota is used up";
      case EFBIG: return "the file is too large";
      case EISDIR: return "it is a folder";
      case ETXTBSY:
      case EBUSY: return "it is in use";
      case ENAMETOOLONG: return "the new name is too long";
      case EINVAL:
      case EILSEQ: return "the file system refuses the name";
      default: break;
    }
  }
  return error.message();
}

}  // namespace Orvane
