/*
 * Turns a file-name pattern into parts and pieces, then runs it either way: splitting a name into
 * field texts, or building a name from an ID3v1 record. Parse comes first, since both directions
 * walk the parts it made and lean on the rules it checked. To split, Match_Name lays each choice
 * of optional parts out as one flat row, and a Matcher finds whether the row fits before it lists
 * the splits. Building needs no search: the parts are joined in order.
 */
#include "editing/Name_Pattern.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "editing/Id3v2_Step.h"
#include "tag/Genres.h"

namespace Orvane {

namespace {

using F = Id3v2_Field;

constexpr std::array<std::pair<std::string_view, F>, 7> Placeholders = {{{"title", F::Title},
                                                                         {"artist", F::Artist},
                                                                         {"album", F::Album},
                                                                         {"year", F::Year},
                                                                         {"comment", F::Comment},
                                                                         {"genre", F::Genre},
                                                                         {"track", F::Track}}};

// Each [ ] part is either in a name or not: 2^N ways to try, so N stays small.
constexpr std::size_t Most_Optional_Parts = 8;
// Splits of one name tried before its fields are taken as they came: only
// %skip% can make more, and it changes no field.
constexpr std::size_t Most_Splits_Tried = 256;

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }
// UTF-8 continuation bytes are 10xxxxxx, so a field ending before one would cut a character in
// two. The end of the text counts as a start, so the last field can reach it.
bool Starts_Character(std::string_view text, std::size_t pos) {
  return pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

// One way of reading the parts: the optional parts chosen, in a flat row.
using Row = std::vector<const Name_Pattern::Piece*>;

// Fits one row of pieces to one stem. Can answers yes or no from the memo, and Each follows only
// the branches Can allows, so it goes down no dead ends. The row is held by reference and must
// outlive the matcher.
class Matcher {
 public:
  Matcher(const Row& row, std::string_view stem)
      : Pieces(row), Stem(stem), Memo((row.size() + 1) * (stem.size() + 1), -1) {}

  // Whether the pieces from `i` on can take the stem from `pos` to its end.
  bool Can(std::size_t i, std::size_t pos) {
    // The reference stays good through the recursion: Memo is never resized, and Try asks only
    // about later pieces, so it never comes back to this cell.
    std::int8_t& known = Memo[i * (Stem.size() + 1) + pos];
    if (known < 0) known = Try(i, pos) ? 1 : 0;
    return known == 1;
  }

  // Every split (as far as `enough` lets it go on), each as the fields it gives.
  template <typename Found>
  void Each(std::size_t i, std::size_t pos, Id3v2_Changes& fields, const Found& found) {
    if (Stopped) return;
    if (i == Pieces.size()) {
      Stopped = !found(fields);
      return;
    }
    const Name_Pattern::Piece& piece = *Pieces[i];
    if (!piece.Is_Field) {
      if (Stem.substr(pos).starts_with(piece.Literal) && Can(i + 1, pos + piece.Literal.size())) {
        Each(i + 1, pos + piece.Literal.size(), fields, found);
      }
      return;
    }
    for (std::size_t end = pos + 1; end <= Stem.size() && !Stopped; ++end) {
      if (!Field_Fits(piece, pos, end) || !Can(i + 1, end)) continue;
      if (piece.Skip) {
        Each(i + 1, end, fields, found);
        continue;
      }
      auto& slot = fields[static_cast<std::size_t>(piece.Field)];
      std::string value(Trim(Stem.substr(pos, end - pos)));
      // One digit always stays: "007" becomes "7", and for "000" the search gives npos, min picks
      // 2, and "0" is left. Field_Fits has refused an empty value, so size() - 1 cannot wrap.
      if (piece.Field == F::Track) value.erase(0, std::min(value.find_first_not_of('0'), value.size() - 1));
      slot = std::move(value);
      Each(i + 1, end, fields, found);
      // Cleared so that the value does not linger in a split where an outer piece has moved on.
      slot.reset();
    }
  }

 private:
  bool Try(std::size_t i, std::size_t pos) {
    if (i == Pieces.size()) return pos == Stem.size();
    const Name_Pattern::Piece& piece = *Pieces[i];
    if (!piece.Is_Field) {
      return Stem.substr(pos).starts_with(piece.Literal) && Can(i + 1, pos + piece.Literal.size());
    }
    for (std::size_t end = pos + 1; end <= Stem.size(); ++end) {
      if (Field_Fits(piece, pos, end) && Can(i + 1, end)) return true;
    }
    return false;
  }

  // Whether the field may take the stem from `pos` to `end`.
  bool Field_Fits(const Name_Pattern::Piece& piece, std::size_t pos, std::size_t end) const {
    if (!Starts_Character(Stem, end)) return false;
    if (piece.Skip) return true;
    const std::string_view value = Trim(Stem.substr(pos, end - pos));
    if (value.empty()) return false;
    if (piece.Field != F::Track) return true;
    // A track takes a whole run of digits: "03Title" is 3 and "Title", never 0 and "3Title".
    if (!std::all_of(value.begin(), value.end(), Is_Digit)) return false;
    // Looks at the stem around the field, not at the trimmed value. With %title%%track% on
    // "Song12", the title "Song1" would leave track "2", refused for the 1 before it, so only
    // "Song" and "12" remain.
    const bool digit_before = pos > 0 && Is_Digit(Stem[pos - 1]);
    const bool digit_after = end < Stem.size() && Is_Digit(Stem[end]);
    return !digit_before && !digit_after;
  }

  const Row& Pieces;
  std::string_view Stem;
  // One cell per piece and position, each counted one past the end: -1 not asked yet, 0 no, 1 yes.
  std::vector<std::int8_t> Memo;
  bool Stopped = false;
};

std::string Shown_Text(std::span<const char> field) { return std::string(Trim(Until_Nul(Field_Text(field)))); }

// A tag's field as a name shows it: trimmed, the track and genre as text.
std::string Field_For_Name(const TagInfo& tag, F field, int width) {
  switch (field) {
    case F::Title: return Shown_Text(tag.Title);
    case F::Artist: return Shown_Text(tag.Artist);
    case F::Album: return Shown_Text(tag.Album);
    case F::Year: return Shown_Text(tag.Year);
    case F::Comment:
      // An ID3v1.1 tag's comment ends where its track begins.
      return Shown_Text(Track_Of(tag) != 0 ? std::span<const char>(tag.Comment).first(28)
                                           : std::span<const char>(tag.Comment));
    case F::Genre: {
      const auto name = Genre_Name(Genre_Code(tag));
      return name ? std::string(*name) : std::string();
    }
    case F::Track: {
      const int track = Track_Of(tag);
      if (track == 0) return {};
      std::string digits = std::to_string(track);
      // The width is a minimum: with 2, track 7 becomes "07" and 123 stays "123".
      if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
      return digits;
    }
  }
  return {};
}

}  // namespace

std::string_view Placeholder_Name(Id3v2_Field field) {
  for (const auto& [name, which] : Placeholders) {
    if (which == field) return name;
  }
  return {};
}

// A %skip% piece still has the default field Title, so without the Skip test it would count as
// naming the title.
bool Name_Pattern::Names(Id3v2_Field field) const {
  return std::any_of(Parts_.begin(), Parts_.end(), [&](const Part& part) {
    return std::any_of(part.Pieces.begin(), part.Pieces.end(),
                       [&](const Piece& piece) { return piece.Is_Field && !piece.Skip && piece.Field == field; });
  });
}

std::optional<Name_Pattern> Name_Pattern::Parse(std::string_view text, Pattern_Use use, std::string& error) {
  Name_Pattern pattern;
  pattern.Text_ = std::string(text);
  std::array<bool, Id3v2_Field_Count> seen{};
  std::size_t optional_parts = 0;
  bool any_field = false;
  Part current;
  const auto add_literal = [&](char c) {
    if (current.Pieces.empty() || current.Pieces.back().Is_Field) current.Pieces.push_back({});
    current.Pieces.back().Literal += c;
  };
  // Resetting current also clears Optional, which is how "]" leaves the brackets. An empty [ ]
  // still makes a part; empty text outside brackets does not.
  const auto close_part = [&] {
    if (!current.Pieces.empty() || current.Optional) pattern.Parts_.push_back(std::move(current));
    current = {};
  };
  const auto fail = [&](std::string why) {
    error = std::move(why);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool doubled = i + 1 < text.size() && text[i + 1] == c;
    // Doubled marks are taken before single ones, so "[[" never opens a part. The "%" closing a
    // placeholder does not get here: in %artist%%title%, i jumps to it and the loop steps past, so
    // the next "%" opens title.
    if ((c == '%' || c == '[' || c == ']') && doubled) {
      add_literal(c);
      ++i;
      continue;
    }
    if (c == '[') {
      if (current.Optional) return fail("brackets cannot be nested");
      if (++optional_parts > Most_Optional_Parts) return fail("at most 8 parts in [ ]");
      // Closes the text before the bracket first; Optional set any earlier would mark that text
      // and then be reset.
      close_part();
      current.Optional = true;
    } else if (c == ']') {
      if (!current.Optional) return fail("\"]\" without \"[\"");
      close_part();
    } else if (c == '%') {
      const std::size_t end = text.find('%', i + 1);
      if (end == std::string_view::npos) return fail("\"%\" without its closing \"%\" (a literal \"%\" is written %%)");
      std::string_view name = text.substr(i + 1, end - i - 1);
      int width = 0;
      if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
        const std::string_view digits = name.substr(colon + 1);
        name = name.substr(0, colon);
        if (name != "track" || digits.size() != 1 || digits[0] < '1' || digits[0] > '3') {
          return fail("only %track% takes a width, 1 to 3: %track:2%");
        }
        width = digits[0] - '0';
      }
      Piece piece;
      piece.Is_Field = true;
      piece.Width = width;
      // %skip% goes round the seen and any_field checks: it may come more than once, but cannot be
      // the only placeholder.
      if (name == "skip") {
        if (use == Pattern_Use::Make_Names) return fail("%skip% is only for reading names");
        piece.Skip = true;
      } else {
        const auto known = std::find_if(Placeholders.begin(), Placeholders.end(),
                                        [&](const auto& entry) { return entry.first == name; });
        if (known == Placeholders.end()) return fail("unknown placeholder %" + std::string(name) + "%");
        piece.Field = known->second;
        std::size_t index = static_cast<std::size_t>(piece.Field);
        if (seen[index]) return fail("%" + std::string(name) + "% appears twice");
        seen[index] = true;
        any_field = true;
      }
      current.Pieces.push_back(std::move(piece));
      i = end;
    } else {
      if (use == Pattern_Use::Make_Names && (c == '/' || c == '\\')) {
        return fail("a file name cannot hold \"" + std::string(1, c) + "\"");
      }
      add_literal(c);
    }
  }
  if (current.Optional) return fail("\"[\" without \"]\"");
  close_part();
  if (!any_field) return fail("the pattern names no field (%artist%, %title%, ...)");
  return pattern;
}

// Takes off one ending only: "a.mp3.mp3" gives "a.mp3". The view returned points into the text of
// `name`.
std::string_view Name_Stem(std::string_view name) {
  if (name.size() >= 4) {
    std::string_view tail = name.substr(name.size() - 4);
    std::string lower(tail);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; });
    if (lower == ".mp3") return name.substr(0, name.size() - 4);
  }
  return name;
}

// Stops at two different splits, as a second one already makes the name ambiguous. "A - B - C"
// under "%artist% - %title%" gives "A" with "B - C" and "A - B" with "C", so Fields stays empty.
Name_Match Match_Name(const Name_Pattern& pattern, std::string_view stem) {
  std::vector<const Name_Pattern::Part*> optional;
  for (const Name_Pattern::Part& part : pattern.Parts()) {
    if (part.Optional) optional.push_back(&part);
  }
  Name_Match match;
  std::vector<Id3v2_Changes> found;
  std::size_t tried = 0;
  // A [ ] part is taken when the name has it: the choices with more parts in
  // go first, and the first number of parts that fits the name decides.
  for (int in = static_cast<int>(optional.size()); in >= 0 && found.empty(); --in) {
    // Each bit of `chosen` stands for one optional part, the first in bit 0. For "[%track%
    // ]%title%" on "03 Song", choice 1 gives track 3 and "Song", so choice 0, with "03 Song" as
    // the title, is never tried.
    for (std::uint32_t chosen = 0; chosen < (1U << optional.size()) && found.size() < 2; ++chosen) {
      if (std::popcount(chosen) != in) continue;
      Row row;
      std::size_t bit = 0;
      for (const Name_Pattern::Part& part : pattern.Parts()) {
        if (part.Optional && (chosen & (1U << bit++)) == 0) continue;
        for (const Name_Pattern::Piece& piece : part.Pieces) row.push_back(&piece);
      }
      Matcher matcher(row, stem);
      if (!matcher.Can(0, 0)) continue;
      Id3v2_Changes fields;
      matcher.Each(0, 0, fields, [&](const Id3v2_Changes& split) {
        // Splits differ only by their fields: "%artist% %title%" can split two spaces between "A"
        // and "B" at either one, but trimming makes both the same, so the name is not ambiguous.
        if (std::find(found.begin(), found.end(), split) == found.end()) found.push_back(split);
        return found.size() < 2 && ++tried < Most_Splits_Tried;
      });
    }
  }
  if (found.empty()) return match;
  match.Outcome = found.size() == 1 ? Match_Outcome::Matched : Match_Outcome::Ambiguous;
  if (found.size() == 1) match.Fields = found.front();
  return match;
}

// Needs a pattern parsed for Make_Names, since Skip is not looked at here. "[%track:2% - ]%title%"
// with the title "Song" gives "07 - Song.mp3" for track 7 and "Song.mp3" without a track.
std::optional<std::string> Make_Name(const Name_Pattern& pattern, const TagInfo& tag, std::string* missing) {
  std::string name;
  for (const Name_Pattern::Part& part : pattern.Parts()) {
    std::string text;
    bool empty_field = false;
    for (const Name_Pattern::Piece& piece : part.Pieces) {
      if (!piece.Is_Field) {
        text += piece.Literal;
        continue;
      }
      const std::string value = Field_For_Name(tag, piece.Field, piece.Width);
      if (value.empty()) {
        if (!part.Optional) {
          if (missing != nullptr) *missing = std::string(Placeholder_Name(piece.Field));
          return std::nullopt;
        }
        empty_field = true;
      }
      text += value;
    }
    // One empty field drops the whole part, literals included, so the part is built apart in
    // `text` first.
    if (!empty_field) name += text;
  }
  return name + ".mp3";
}

}  // namespace Orvane
