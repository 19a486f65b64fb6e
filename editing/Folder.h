#pragma once
// A folder's files, as every listing and batch operation of the program sees them.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Platform.h"
#include "platform/Read_Ahead.h"

namespace Orvane {

// File names (native bytes) in a fixed order, stored back to back. Cheap to move;
// a list of a hundred thousand names holds no allocation per name.
class Name_List {
 public:
  Name_List() = default;
  explicit Name_List(Platform::Folder_Names names) : Names(std::move(names)) {}

  std::size_t size() const { return Names.Spans.size(); }
  bool empty() const { return Names.Spans.empty(); }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(Names.Bytes).substr(Names.Spans[i].Start, Names.Spans[i].Size);
  }

  // Keeps the names `keep` accepts, in their order.
  template <typename Predicate>
  void Keep_If(Predicate keep) {
    std::erase_if(Names.Spans, [&](const Platform::Name_Span& span) {
      return !keep(std::string_view(Names.Bytes).substr(span.Start, span.Size));
    });
  }

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const Name_List* list, std::size_t at) : List(list), At(at) {}
    std::string_view operator*() const { return (*List)[At]; }
    const_iterator& operator++() { return ++At, *this; }
    const_iterator operator++(int) { return {List, At++}; }
    bool operator==(const const_iterator& other) const { return At == other.At; }

   private:
    const Name_List* List = nullptr;
    std::size_t At = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  Platform::Folder_Names Names;
};

// The names of the files of `folder`, subfolders left out, sorted as a file
// manager shows them: by name, ignoring the case of ASCII letters, names equal
// but for case in byte order. A folder that cannot be read gives no names and
// `error`.
Name_List List_Folder(const std::filesystem::path& folder, std::error_code& error);

// Names listed elsewhere, sorted as List_Folder sorts them. Takes n log n steps
// and log n stack frames at worst, whatever order the names come in.
Name_List Sort_Folder_Names(Platform::Folder_Names names);

// Reads ahead of a loop that visits `names` of `folder` in their order (see
// Platform::Read_Ahead); the loop tells it where it is with Reached(i). Only the
// names `opened` accepts are read (all when it is empty). `names` must outlive it
// and stay unchanged meanwhile.
using Name_Test = std::function<bool(std::string_view name)>;
Platform::Read_Ahead Read_Ahead_Of(const std::filesystem::path& folder, const Name_List& names,
                                   const Platform::Read_Ahead_Settings& settings = Platform::Read_Ahead_Defaults(),
                                   Name_Test opened = {});

// The reads ahead of a loop that reads both tags of each file: the first page of
// the file, which holds the usual ID3v2 tag with its padding, as well as the ID3v1
// tag at its end.
Platform::Read_Ahead_Settings Both_Tags_Ahead();

// The program's MP3 test: the last three characters of the name are exactly "mp3",
// case-sensitive, with no dot required ("demo_mp3" passes, "SONG.MP3" does not).
bool Is_Mp3_Name(std::string_view name);

// The length of the valid UTF-8 sequence at text[pos], or 0 when none starts
// there (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t Utf8_Sequence_Length(std::string_view text, std::size_t pos);

// A file name or path as UTF-8 for showing to the user. Bytes that are not valid
// UTF-8 become U+FFFD; the file itself is always reached through its path.
std::string Display_Name(std::string_view native);
std::string Display_Path(const std::filesystem::path& path);

// Failures that the program tells apart beyond the system's own error codes, for
// their messages. Each also compares equal to its nearest std::errc condition.
enum class Name_Error {
  New_Name_Too_Long = 1,  // a rename's new name (errc::filename_too_long)
  Empty_File_In_The_Way,  // the new name is an empty file, likely left by an interrupted rename (errc::file_exists)
  Control_Character,      // a name made from a tag would hold a control character (errc::invalid_argument)
  Taken_By_Earlier_Rename,  // a dry run: an earlier file of the run would take the new name (errc::file_exists)
  Does_Not_Match,         // a name does not match the file-name pattern (errc::invalid_argument)
  Split_More_Ways,        // a name matches the pattern in more than one way (errc::invalid_argument)
  Track_Too_High,         // a track number past 255, which the ID3v1 tag cannot hold (errc::value_too_large)
};
std::error_code Make_Error(Name_Error error);

// A short description of why a file operation failed, for messages.
std::string Reason(const std::error_code& error);

}  // namespace Orvane
