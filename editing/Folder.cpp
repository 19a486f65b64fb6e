#include "editing/Folder.h"

#include <algorithm>
#include <cstdint>

#include "platform/Platform.h"

namespace Orvane {

namespace {

unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; }

// A name being sorted: sixteen of its folded bytes, big-endian, from the depth
// the sort has reached (zeros past its end, so shorter names come first), and its
// bytes. Sixteen bytes tell most names of a folder apart, so the sort seldom has
// to go back to the names themselves.
struct Sort_Key {
  std::uint64_t High;
  std::uint64_t Low;
  const unsigned char* Text;
  std::size_t Size;
};

constexpr std::size_t Chunk_Size = 2 * sizeof(std::uint64_t);

void Load_Chunk(Sort_Key& key, std::size_t depth) {
  const auto byte_at = [&key](std::size_t i) -> std::uint64_t { return i < key.Size ? Fold(key.Text[i]) : 0; };
  key.High = 0;
  key.Low = 0;
  for (std::size_t i = 0; i < Chunk_Size / 2; ++i) {
    key.High = (key.High << 8) | byte_at(depth + i);
    key.Low = (key.Low << 8) | byte_at(depth + Chunk_Size / 2 + i);
  }
}

bool Chunk_Less(const Sort_Key& a, const Sort_Key& b) { return a.High != b.High ? a.High < b.High : a.Low < b.Low; }
bool Chunk_Equal(const Sort_Key& a, const Sort_Key& b) { return a.High == b.High && a.Low == b.Low; }

bool Name_Less(const Sort_Key& a, const Sort_Key& b) {
  const std::size_t common = std::min(a.Size, b.Size);
  for (std::size_t i = 0; i < common; ++i) {
    if (a.Text[i] == b.Text[i]) continue;
    const unsigned char x = Fold(a.Text[i]);
    const unsigned char y = Fold(b.Text[i]);
    if (x != y) return x < y;
  }
  if (a.Size != b.Size) return a.Size < b.Size;
  return std::lexicographical_compare(a.Text, a.Text + a.Size, b.Text, b.Text + b.Size);
}

const Sort_Key& Median_Of_Three(const Sort_Key& a, const Sort_Key& b, const Sort_Key& c) {
  if (Chunk_Less(a, b)) return Chunk_Less(b, c) ? b : (Chunk_Less(a, c) ? c : a);
  return Chunk_Less(a, c) ? a : (Chunk_Less(b, c) ? c : b);
}

// Three-way radix quicksort, a chunk at a time, of names that agree (ignoring
// case) on their first `depth` bytes. Names in a folder tend to share long
// prefixes ("Artist - Album - 01 ..."), which this never compares twice, and
// nearly every step compares integers held in the keys rather than chase each
// name's bytes. Names equal but for case end up in one group, in byte order.
void Sort_Names(Sort_Key* begin, Sort_Key* end, std::size_t depth) {
  while (end - begin > 1) {
    if (end - begin <= 16) {
      // Every key here holds its chunk at this depth: most pairs differ there.
      std::sort(begin, end, [](const Sort_Key& a, const Sort_Key& b) {
        return Chunk_Equal(a, b) ? Name_Less(a, b) : Chunk_Less(a, b);
      });
      return;
    }
    const Sort_Key pivot = Median_Of_Three(begin[0], begin[(end - begin) / 2], end[-1]);
    Sort_Key* less = begin;   // [begin, less): below the pivot
    Sort_Key* equal = begin;  // [less, equal): equal to it
    Sort_Key* greater = end;  // [greater, end): above it
    while (equal < greater) {
      if (Chunk_Less(*equal, pivot)) {
        std::swap(*less++, *equal++);
      } else if (Chunk_Less(pivot, *equal)) {
        std::swap(*equal, *--greater);
      } else {
        ++equal;
      }
    }
    Sort_Names(begin, less, depth);
    Sort_Names(greater, end, depth);
    begin = less;
    end = greater;
    if (pivot.Size <= depth + Chunk_Size) {  // the middle group has ended: equal but for case
      std::sort(begin, end, Name_Less);
      return;
    }
    depth += Chunk_Size;
    for (Sort_Key* key = begin; key != end; ++key) Load_Chunk(*key, depth);
  }
}
}  // namespace

Name_List List_Folder(const std::filesystem::path& folder, std::error_code& error) {
  Name_List list(Platform::List_File_Names(folder, error));
  Platform::Folder_Names& names = list.Names;
  const auto* base = reinterpret_cast<const unsigned char*>(names.Bytes.data());
  std::vector<Sort_Key> keys(names.Spans.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys[i].Text = base + names.Spans[i].Start;
    keys[i].Size = names.Spans[i].Size;
    Load_Chunk(keys[i], 0);
  }
  Sort_Names(keys.data(), keys.data() + keys.size(), 0);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    names.Spans[i] = {static_cast<std::size_t>(keys[i].Text - base), keys[i].Size};
  }
  return list;
}

bool Is_Mp3_Name(std::string_view name) { return name.ends_with("mp3"); }

std::size_t Utf8_Sequence_Length(std::string_view text, std::size_t pos) {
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

std::string Display_Name(std::string_view native) {
  std::string out;
  out.reserve(native.size());
  for (std::size_t pos = 0; pos < native.size();) {
    if (const std::size_t length = Utf8_Sequence_Length(native, pos)) {
      out.append(native.substr(pos, length));
      pos += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++pos;
    }
  }
  return out;
}

std::string Display_Path(const std::filesystem::path& path) { return Display_Name(Platform::Path_Bytes(path)); }

std::string Reason(const std::error_code& error) {
  // Compared as portable conditions, so that a system's own error codes match too.
  struct Known {
    std::errc Condition;
    const char* Text;
  };
  static constexpr Known known[] = {
      {std::errc::no_such_file_or_directory, "it no longer exists"},
      {std::errc::permission_denied, "it is read-only or access is denied"},
      {std::errc::operation_not_permitted, "it is read-only or access is denied"},
      {std::errc::read_only_file_system, "the disk is read-only"},
      {std::errc::file_exists, "a file with the new name already exists"},
      {std::errc::no_space_on_device, "the disk is full"},
      {std::errc::file_too_large, "the file is too large"},
      {std::errc::is_a_directory, "it is a folder"},
      {std::errc::text_file_busy, "it is in use"},
      {std::errc::device_or_resource_busy, "it is in use"},
      {std::errc::filename_too_long, "the new name is too long"},
      {std::errc::invalid_argument, "the file system refuses the name"},
      {std::errc::illegal_byte_sequence, "the file system refuses the name"},
  };
  if (error == Platform::Not_A_Regular_File()) return "it is not a regular file";
  for (const Known& entry : known) {
    if (error == entry.Condition) return entry.Text;
  }
  return error.message();
}

}  // namespace Orvane
