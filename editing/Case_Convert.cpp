/*
 * Changes the case of tag texts and file names. Text is decoded from UTF-8 to code points, mapped,
 * and encoded again; upper and lower case map each character alone, while title and sentence case
 * cut the text into words and runs of spaces and judge each word by its form and place. The tag
 * operations read a file, convert the chosen fields and hand the result to the shared tag-writing
 * step, and the name operation hands its new name to the shared rename. No state is kept between
 * calls.
 */
#include "editing/Case_Convert.h"

#include <algorithm>
#include <array>
#include <vector>

#include "editing/Folder.h"
#include "editing/Id3v2_Step.h"
#include "editing/Name_Pattern.h"
#include "platform/Platform.h"
#include "tag/Tag_File.h"

namespace Orvane {

namespace {

// Words Title Case leaves in lower case inside a title.
constexpr std::array<std::string_view, 22> Small_Words = {"a",    "an", "and",  "as",   "at",    "but", "by", "for",
                                                          "from", "in", "into", "nor",  "of",    "on",  "or", "the",
                                                          "to",   "vs", "vs.",  "with", "feat.", "ft."};

// One character's code point, and back; invalid bytes pass one by one.
char32_t Decode(std::string_view text, std::size_t& pos) {
  const std::size_t length = Utf8_Sequence_Length(text, pos);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  char32_t code = 0;
  switch (length) {
    case 2: code = ((byte(0) & 0x1FU) << 6) | (byte(1) & 0x3FU); break;
    case 3: code = ((byte(0) & 0x0FU) << 12) | ((byte(1) & 0x3FU) << 6) | (byte(2) & 0x3FU); break;
    case 4:
      code = ((byte(0) & 0x07U) << 18) | ((byte(1) & 0x3FU) << 12) | ((byte(2) & 0x3FU) << 6) | (byte(3) & 0x3FU);
      break;
    default: code = byte(0); break;  // ASCII, or a byte that starts no character (kept as it is)
  }
  // A length of 0 still moves on one byte; without that, the loop in Decoded would never end on
  // invalid text.
  pos += length == 0 ? 1 : length;
  return code;
}

void Encode(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Covers ASCII, the Latin-1 letters and the Cyrillic block from U+0400 to U+045F; other characters
// come back unchanged. U+00F7, the division sign, lies among the Latin-1 letters but has no case.
// Lower mirrors these ranges, so a range added to one must be added to the other.
char32_t Upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

char32_t Lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// A letter is whatever either mapping changes, plus U+00DF and U+00FF, whose capitals lie outside
// the ranges above and which would otherwise pass for signs.
bool Is_Letter(char32_t c) { return Upper(c) != c || Lower(c) != c || c == 0xDF || c == 0xFF; }

std::u32string Decoded(std::string_view text) {
  std::u32string codes;
  for (std::size_t pos = 0; pos < text.size();) codes += Decode(text, pos);
  return codes;
}

std::string Encoded(const std::u32string& codes) {
  std::string out;
  for (const char32_t c : codes) Encode(c, out);
  return out;
}

std::u32string Mapped(std::u32string word, char32_t (*map)(char32_t)) {
  std::transform(word.begin(), word.end(), word.begin(), map);
  return word;
}

bool Has_Letter(const std::u32string& word) { return std::any_of(word.begin(), word.end(), Is_Letter); }
// Digits and signs do not count against a word, so "U2" is all capitals, but "42" is not, having
// no letter.
bool All_Upper(const std::u32string& word) {
  return Has_Letter(word) && std::all_of(word.begin(), word.end(), [](char32_t c) { return Upper(c) == c; });
}

// "AC/DC", "R.E.M.", "AT&T": capitals joined by signs, kept as written.
bool Is_Initialism(const std::u32string& word) {
  if (!All_Upper(word)) return false;
  const std::size_t first = word.find_first_of(U"/.&");
  return first != std::u32string::npos && first > 0 && first + 1 < word.size() && Is_Letter(word[first + 1]);
}

// A Roman numeral of I, V and X only ("II", "iv", "XIV"): "mix" and "did" stay words.
bool Is_Roman(const std::u32string& word) {
  // Punctuation around it counts for nothing: "ii:" and "(IV)".
  const auto begin = std::find_if(word.begin(), word.end(), Is_Letter);
  // base() turns the reverse hit into the position just after the last letter. With no letter at
  // all, begin is the word's end and this is its start, which the next test catches.
  const auto end = std::find_if(word.rbegin(), word.rend(), Is_Letter).base();
  if (begin >= end) return false;
  std::string letters;
  for (const char32_t c : std::u32string(begin, end)) {
    const char32_t upper = Upper(c);
    if (upper != U'I' && upper != U'V' && upper != U'X') return false;
    letters += static_cast<char>(upper);
  }
  // A lone "I" is more often the pronoun, so it is left to the caller's other rules.
  if (letters.empty() || letters == "I") return false;
  // Tens (up to XXX), then units.
  const std::size_t tens = std::min<std::size_t>(letters.find_first_not_of('X'), letters.size());
  if (tens > 3) return false;
  static constexpr std::array<std::string_view, 10> units = {"",  "I",  "II",  "III",  "IV",
                                                             "V", "VI", "VII", "VIII", "IX"};
  // "XIV" has one ten and leaves "IV", which is listed. "XXX" leaves nothing, matched by the empty
  // entry. "IVX" has no leading ten and is not listed, so it stays a word.
  return std::find(units.begin(), units.end(), std::string_view(letters).substr(tens)) != units.end();
}

// The first letter up, the others down.
std::u32string Capitalised(std::u32string word) {
  // Signs before the first letter do not use up the capital: "(hello" gives "(Hello", and "don't"
  // gives "Don't".
  bool first = true;
  for (char32_t& c : word) {
    if (!Is_Letter(c)) continue;
    c = first ? Upper(c) : Lower(c);
    first = false;
  }
  return word;
}

// The whole piece must match, punctuation included: "the" is small, "the," is not.
bool Is_Small(const std::u32string& word) {
  const std::string lower = Encoded(Mapped(word, Lower));
  return std::find(Small_Words.begin(), Small_Words.end(), lower) != Small_Words.end();
}

// The words of a text and the spaces between them, in turn.
std::vector<std::u32string> Words_And_Spaces(const std::u32string& text) {
  // Only U+0020 separates. Joining the pieces gives back the exact text, so double spaces survive
  // a conversion.
  std::vector<std::u32string> pieces;
  for (std::size_t pos = 0; pos < text.size();) {
    const bool space = text[pos] == U' ';
    std::size_t end = pos;
    while (end < text.size() && (text[end] == U' ') == space) ++end;
    pieces.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return pieces;
}

}  // namespace

std::optional<Case_Style> Case_Style_Named(std::string_view name) {
  // Lets the name be given in any case; the Lower style returns early in Convert_Case and never
  // comes back here.
  const std::string lower = Convert_Case(name, Case_Style::Lower);
  if (lower == "title") return Case_Style::Title;
  if (lower == "upper") return Case_Style::Upper;
  if (lower == "lower") return Case_Style::Lower;
  if (lower == "sentence") return Case_Style::Sentence;
  return std::nullopt;
}

std::string Convert_Case(std::string_view text, Case_Style style) {
  const std::u32string codes = Decoded(text);
  if (style == Case_Style::Upper) return Encoded(Mapped(codes, Upper));
  if (style == Case_Style::Lower) return Encoded(Mapped(codes, Lower));
  // In a text wholly in capitals, a capital word says nothing about being an acronym: "LIVE IN
  // USA" gives "Live in Usa", while "Live in USA" keeps its "USA".
  const bool shouting = All_Upper(codes);
  std::vector<std::u32string> pieces = Words_And_Spaces(codes);
  std::size_t last_word = pieces.size();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (Has_Letter(pieces[i])) last_word = i;
  }
  bool first = true;      // no word with a letter yet
  bool new_part = false;  // after ":", " - " or an opening bracket: capitalised as a first word
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::u32string& word = pieces[i];
    if (word.empty() || word[0] == U' ') continue;
    if (!Has_Letter(word)) {
      // The mark holds over further pieces without letters until a word takes it: in "Song - the
      // end", "the" becomes "The".
      new_part = new_part || word == U"-" || word.back() == U':';
      continue;
    }
    const bool opens = word[0] == U'(' || word[0] == U'[' || word[0] == U'"';
    // Tested before the other rules, so that they cannot lower an acronym. A single capital is not
    // one, which lets "Once Upon A Time" get its small "a". Sentence case keeps only the joined
    // kind, such as "AC/DC".
    if (Is_Initialism(word) || (!shouting && All_Upper(word) && word.size() > 1 && style == Case_Style::Title)) {
      // kept as written
    } else if (Is_Roman(word)) {
      word = Mapped(word, Upper);
    } else if (style == Case_Style::Sentence) {
      word = first ? Capitalised(word) : Mapped(word, Lower);
      if (word == U"i" || word.starts_with(U"i'")) word[0] = U'I';
    } else if (!first && !new_part && !opens && i != last_word && Is_Small(word)) {
      word = Mapped(word, Lower);
    } else {
      word = Capitalised(word);
    }
    new_part = word.back() == U':' || word.back() == U'(';
    first = false;
  }
  std::u32string out;
  for (const std::u32string& piece : pieces) out += piece;
  return Encoded(out);
}

File_Result Change_Case(const std::filesystem::path& file, const Case_Fields& fields, Case_Style style, bool dry_run,
                        Change_Recorder* recorder) {
  const Tag_Read read = Read_Tag_From(file);
  if (read.Error) return {file, {}, Outcome::Failed, read.Error, false};
  File_Result result{file, {}, Outcome::Skipped, {}, read.Has_Tag};
  if (!read.Has_Tag) return result;
  TagInfo tag = read.Tag;
  // The order must match the indexes of `fields`. The spans point into the local `tag`, so
  // assigning through them edits that copy and leaves `read.Tag` for the comparison below.
  const std::array<std::pair<std::string_view, std::span<char>>, 4> chosen = {
      {{"title", tag.Title}, {"artist", tag.Artist}, {"album", tag.Album}, {"comment", tag.Comment}}};
  std::vector<Field_Loss> lost;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (!fields[i]) continue;
    auto [name, field] = chosen[i];
    // An ID3v1.1 comment ends before its track.
    if (name == "comment" && tag.Comment[28] == '\0' && tag.Comment[29] != '\0') field = field.first(28);
    const std::string shown(Trim_Right(Until_Nul(Field_Text(field))));
    const std::string changed = Convert_Case(shown, style);
    // An unchanged field is not assigned, so its bytes stay as they were read, padding included.
    if (changed == shown) continue;
    const Text_Loss loss = Assign(field, changed);
    if (loss.Any()) lost.push_back({name, loss});
  }
  // Compares the tags as they would be written: a conversion that leaves the same bytes is
  // Skipped, and its losses are not reported.
  if (Render(tag) == Render(read.Tag)) return result;
  // Set before the write, because Change_Tag turns the result to Failed and clears Lost when the
  // write fails.
  result.Result = Outcome::Changed;
  result.Lost = std::move(lost);
  Change_Tag(
      result, [&](TagInfo& present, bool) { present = tag; }, dry_run, recorder);
  return result;
}

File_Result Change_Case_In_Step(const std::filesystem::path& file, const Case_Fields& fields, Case_Style style,
                                const Id3v2_Access& access, Change_Recorder* recorder) {
  const Tags_Read read = access.Read_Tags(file);
  Id3v2_Changes texts;
  if (read.V2) {
    constexpr std::array<Id3v2_Field, 4> chosen = {Id3v2_Field::Title, Id3v2_Field::Artist, Id3v2_Field::Album,
                                                   Id3v2_Field::Comment};
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      const std::string& now = (*read.V2)[chosen[i]];
      // Converts the ID3v2 tag's own text, not the ID3v1 field, which may hold a shortened form.
      // Empty fields stay unset.
      if (fields[i] && !now.empty()) texts[static_cast<std::size_t>(chosen[i])] = Convert_Case(now, style);
    }
  }
  return Keep_Id3v2_In_Step(
      file, texts, false, [&](Change_Recorder* told) { return Change_Case(file, fields, style, false, told); }, access,
      recorder);
}

File_Result Change_Name_Case(const std::filesystem::path& file, Case_Style style, bool dry_run,
                             Change_Recorder* recorder, Planned_Names* planned) {
  const std::string name = Platform::Name_Of(file);
  const std::string_view stem = Name_Stem(name);
  // Only the stem is converted; what follows it is put back as written, so with the stem "SONG",
  // "SONG.MP3" in lower case gives "song.MP3".
  const std::string new_name = Convert_Case(stem, style) + name.substr(stem.size());
  if (new_name == name) return {file, {}, Outcome::Skipped, {}, false};
  return Rename_Within(file, Platform::Join(file.parent_path(), new_name), dry_run, recorder, planned);
}

}  // namespace Orvane
