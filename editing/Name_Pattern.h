#pragma once
// File-name patterns: one small language for both directions between a file's
// name and its tag. A pattern is literal text with placeholders:
//   %artist% %title% %album% %year% %comment% %genre% %track%   a tag field
//   %track:2%   the track, zero-padded to two digits (tag to name)
//   %skip%      any text, left out of the tag (name to tag only)
//   [ ... ]     tag to name: left out when a field in it is empty; name to tag:
//               taken when the name has it, else left out
//   %%  [[  ]]  a literal "%", "[", "]"
// A pattern says the name without its ".mp3"; Tag to File adds ".mp3".
// Matching is exact about the literal text (" - " is not "-"), a field takes at
// least one character other than a space, %track% takes a whole run of digits,
// and every field is trimmed of spaces. A name that can be split more than one
// way is not split at all. Everything here is pure: no file is touched.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "id3v2/Id3v2.h"
#include "tag/TagInfo.h"

namespace Orvane {

// The direction a pattern is for: File to Tag reads names, Tag to File makes them.
enum class Pattern_Use { Read_Names, Make_Names };

class Name_Pattern {
 public:
  struct Piece {
    bool Is_Field = false;
    std::string Literal;                     // a literal piece's text
    Id3v2_Field Field = Id3v2_Field::Title;  // a field piece's field
    bool Skip = false;                       // %skip%: a field piece that goes nowhere
    int Width = 0;                           // %track:N%: zero-padded to N digits
  };
  struct Part {
    std::vector<Piece> Pieces;
    bool Optional = false;  // written in [ ]
  };

  // The pattern `text` means, or nothing with `error` saying why ("unknown
  // placeholder %artst%", "[ without ]", ...). A pattern names at least one
  // field; a field other than %skip% appears once; brackets do not nest.
  static std::optional<Name_Pattern> Parse(std::string_view text, Pattern_Use use, std::string& error);

  const std::string& Text() const { return Text_; }
  const std::vector<Part>& Parts() const { return Parts_; }
  // Whether the pattern names `field`.
  bool Names(Id3v2_Field field) const;

 private:
  std::string Text_;
  std::vector<Part> Parts_;
};

// What a name gave: each field the pattern names, trimmed of spaces, in
// Id3v2_Field order (the track as its digits, without leading zeros).
enum class Match_Outcome { Matched, No_Match, Ambiguous };
struct Name_Match {
  Match_Outcome Outcome = Match_Outcome::No_Match;
  Id3v2_Changes Fields;
};

// The name of a file without its extension: the last ".mp3" (any case) taken
// off, or the name whole when it does not end so.
std::string_view Name_Stem(std::string_view name);

// Splits `stem` (a name without its ".mp3", UTF-8) by the pattern.
Name_Match Match_Name(const Name_Pattern& pattern, std::string_view stem);

// The name (with ".mp3") the pattern makes from the fields of `tag`, each as
// the window shows it, trimmed of spaces. Nothing when a field outside [ ] is
// empty; `missing` then names the first such field ("artist").
std::optional<std::string> Make_Name(const Name_Pattern& pattern, const TagInfo& tag, std::string* missing = nullptr);

// The field's name as the placeholder spells it: "artist", "track".
std::string_view Placeholder_Name(Id3v2_Field field);

}  // namespace Orvane
