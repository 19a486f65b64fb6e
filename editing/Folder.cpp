#include "editing/Folder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/Platform.h"
#include "tag/Tag_File.h"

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

// Eight bytes with 'A' to 'Z' made lower case, all at once: a byte gets 0x20
// added where it is below 0x80 and its low seven bits lie in 'A'..'Z'.
std::uint64_t Fold_Word(std::uint64_t word) {
  constexpr std::uint64_t Ones = 0x0101010101010101;
  constexpr std::uint64_t High_Bits = 0x8080808080808080;
  const std::uint64_t low_seven = word & ~High_Bits;
  const std::uint64_t from_a = low_seven + (0x80 - 'A') * Ones;     // high bit: >= 'A'
  const std::uint64_t past_z = low_seven + (0x80 - 'Z' - 1) * Ones;  // high bit: > 'Z'
  const std::uint64_t upper = (from_a ^ past_z) & ~word & High_Bits;
  return word | (upper >> 2);
}

// The eight bytes at `text`, folded, as a big-endian number.
std::uint64_t Folded_Word_At(const unsigned char* text) {
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return Fold_Word(word);
}

void Load_Chunk(Sort_Key& key, std::size_t depth) {
  if (depth + Chunk_Size <= key.Size) {
    key.High = Folded_Word_At(key.Text + depth);
    key.Low = Folded_Word_At(key.Text + depth + Chunk_Size / 2);
    return;
  }
  // The name ends within the chunk: zeros past its end, which fold to zeros.
  unsigned char tail[Chunk_Size] = {};
  if (depth < key.Size) std::memcpy(tail, key.Text + depth, key.Size - depth);
  key.High = Folded_Word_At(tail);
  key.Low = Folded_Word_At(tail + Chunk_Size / 2);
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

bool Key_Less(const Sort_Key& a, const Sort_Key& b) { return Chunk_Equal(a, b) ? Name_Less(a, b) : Chunk_Less(a, b); }

// How many uneven partitions a range of `size` names may take before the sort
// stops trusting its pivots: about twice the depth that even ones would need.
int Partition_Budget(std::ptrdiff_t size) {
  int budget = 0;
  for (; size > 1; size >>= 1) budget += 2;
  return budget;
}

// Three-way radix quicksort, a chunk at a time, of names that agree (ignoring
// case) on their first `depth` bytes. Names in a folder tend to share long
// prefixes ("Artist - Album - 01 ..."), which this never compares twice, and
// nearly every step compares integers held in the keys rather than chase each
// name's bytes. Names equal but for case end up in one group, in byte order.
//
// A folder can be listed in an order that defeats every pivot (file systems list
// in creation order, or newest first, and anyone can create the files): so the
// sort recurses only into the parts smaller than the one it goes on with, which
// keeps the stack to log2(n) frames, and a range that has used up its budget of
// partitions is heapsorted, which keeps the time to n log n.
void Sort_Range(Sort_Key* begin, Sort_Key* end, std::size_t depth, int budget) {
  while (end - begin > 1) {
    if (end - begin <= 16) {
      // Every key here holds its chunk at this depth: most pairs differ there.
      std::sort(begin, end, Key_Less);
      return;
    }
    if (budget-- == 0) {
      std::make_heap(begin, end, Key_Less);
      std::sort_heap(begin, end, Key_Less);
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
    // The middle group goes on at the next chunk, unless it has ended there:
    // then its names are equal but for case.
    const bool middle_ended = pivot.Size <= depth + Chunk_Size;
    if (middle_ended) {
      std::sort(less, greater, Name_Less);
    } else {
      for (Sort_Key* key = less; key != greater; ++key) Load_Chunk(*key, depth + Chunk_Size);
    }
    struct Part {
      Sort_Key* Begin;
      Sort_Key* End;
      bool Middle;
    };
    Part parts[] = {{begin, less, false}, {greater, end, false}, {less, middle_ended ? less : greater, true}};
    // The largest part is gone on with here; the others, each at most half of
    // the range, are sorted by recursion.
    std::sort(std::begin(parts), std::end(parts),
              [](const Part& a, const Part& b) { return a.End - a.Begin < b.End - b.Begin; });
    for (const Part& part : {parts[0], parts[1]}) {
      if (part.Middle) {
        Sort_Range(part.Begin, part.End, depth + Chunk_Size, Partition_Budget(part.End - part.Begin));
      } else {
        Sort_Range(part.Begin, part.End, depth, budget);
      }
    }
    begin = parts[2].Begin;
    end = parts[2].End;
    if (parts[2].Middle) {
      depth += Chunk_Size;
      budget = Partition_Budget(end - begin);
    }
  }
}
}  // namespace

Name_List List_Folder(const std::filesystem::path& folder, std::error_code& error) {
  return Sort_Folder_Names(Platform::List_File_Names(folder, error));
}

Name_List Sort_Folder_Names(Platform::Folder_Names names) {
  const auto* base = reinterpret_cast<const unsigned char*>(names.Bytes.data());
  std::vector<Sort_Key> keys(names.Spans.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys[i].Text = base + names.Spans[i].Start;
    keys[i].Size = names.Spans[i].Size;
    Load_Chunk(keys[i], 0);
  }
  Sort_Range(keys.data(), keys.data() + keys.size(), 0, Partition_Budget(std::ssize(keys)));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    names.Spans[i] = {static_cast<std::size_t>(keys[i].Text - base), keys[i].Size};
  }
  return Name_List(std::move(names));
}

Platform::Read_Ahead_Settings Both_Tags_Ahead() {
  constexpr std::size_t First_Page = 4096;
  Platform::Read_Ahead_Settings ahead = Platform::Read_Ahead_Defaults();
  ahead.Head_Bytes = std::max(ahead.Head_Bytes, First_Page);
  return ahead;
}

Platform::Read_Ahead Read_Ahead_Of(const std::filesystem::path& folder, const Name_List& names,
                                   const Platform::Read_Ahead_Settings& settings, Name_Test opened) {
  if (!opened) {
    return Platform::Read_Ahead(folder, names.size(), [&names](std::size_t index) { return names[index]; }, settings);
  }
  return Platform::Read_Ahead(
      folder, names.size(),
      [&names, opened = std::move(opened)](std::size_t index) {
        const std::string_view name = names[index];
        return opened(name) ? name : std::string_view();
      },
      settings);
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

namespace {

class Name_Error_Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "orvane.name"; }
  std::string message(int code) const override { return Reason({code, *this}); }
  std::error_condition default_error_condition(int code) const noexcept override {
    switch (static_cast<Name_Error>(code)) {
      case Name_Error::New_Name_Too_Long: return std::errc::filename_too_long;
      case Name_Error::Empty_File_In_The_Way: return std::errc::file_exists;
      case Name_Error::Control_Character: return std::errc::invalid_argument;
      case Name_Error::Taken_By_Earlier_Rename: return std::errc::file_exists;
      case Name_Error::Does_Not_Match: return std::errc::invalid_argument;
      case Name_Error::Split_More_Ways: return std::errc::invalid_argument;
      case Name_Error::Track_Too_High: return std::errc::value_too_large;
    }
    return {code, *this};
  }
};

const Name_Error_Category& Name_Errors() {
  static const Name_Error_Category category;
  return category;
}

}  // namespace

std::error_code Make_Error(Name_Error error) { return {static_cast<int>(error), Name_Errors()}; }

std::string Reason(const std::error_code& error) {
  if (error.category() == Name_Errors()) {
    switch (static_cast<Name_Error>(error.value())) {
      case Name_Error::New_Name_Too_Long: return "the new name is too long";
      case Name_Error::Empty_File_In_The_Way:
        return "a file with the new name already exists, an empty one, likely left over from an interrupted rename";
      case Name_Error::Control_Character: return "the name from its tag would hold a control character";
      case Name_Error::Taken_By_Earlier_Rename: return "an earlier file of this run would take that name";
      case Name_Error::Does_Not_Match: return "does not match the pattern";
      case Name_Error::Split_More_Ways: return "could be split more than one way";
      case Name_Error::Track_Too_High: return "more than the 255 tracks the ID3v1 tag can number";
    }
    return "the name was refused";  // no such code is made; and message() must not come back here
  }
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
      {std::errc::file_too_large, "the file is too large for this system's limit"},
      {std::errc::is_a_directory, "it is a folder"},
      {std::errc::text_file_busy, "it is in use"},
      {std::errc::device_or_resource_busy, "it is in use"},
      {std::errc::filename_too_long, "the path is too long"},
      {std::errc::invalid_argument, "the file system refuses the name"},
      {std::errc::illegal_byte_sequence, "the file system refuses the name"},
  };
  if (error == Platform::Not_A_Regular_File()) return "it is not a regular file";
  if (error == Changed_While_Writing()) return "the file changed while being written";
  for (const Known& entry : known) {
    if (error == entry.Condition) return entry.Text;
  }
  return error.message();
}

}  // namespace Orvane
