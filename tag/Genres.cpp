/*
 * Translates between genre codes, names and positions in an alphabetical list. The list is a
 * sorted copy of the code table, built on first use. Position lookups go through the name in both
 * directions, so names must stay distinct for code and position to map back to each other.
 */
#include "tag/Genres.h"

#include <algorithm>
#include <cctype>

namespace Orvane {

namespace {

// Without the cast, a byte above 0x7F could reach tolower as a negative value, which is undefined.
char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool Equal_Ignoring_Case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Fold(x) == Fold(y); });
}

bool Less_Ignoring_Case(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Fold(x) < Fold(y); });
}

}  // namespace

const std::array<std::string_view, Genre_Count>& Genre_Box_Order() {
  static const auto sorted = [] {
    auto names = Genres;
    std::sort(names.begin(), names.end(), Less_Ignoring_Case);
    return names;
  }();
  return sorted;
}

std::int16_t Genre_Lookup(std::int16_t value, std::int16_t direction) {
  const auto& box = Genre_Box_Order();
  if (value < 0 || static_cast<std::size_t>(value) >= Genre_Count) return No_Genre;
  const std::string_view wanted = direction != 0 ? Genres[static_cast<std::size_t>(value)]
                                                 : box[static_cast<std::size_t>(value)];
  // Both arrays hold identical spellings, so exact comparison suffices: position 0 is "Acapella",
  // found in Genres at code 123.
  const auto& scanned = direction != 0 ? box : Genres;
  const auto found = std::find(scanned.begin(), scanned.end(), wanted);
  return found == scanned.end() ? No_Genre : static_cast<std::int16_t>(found - scanned.begin());
}

std::optional<std::uint8_t> Genre_Code_Of(std::string_view name) {
  // Only whole names match, so an empty name gives nothing.
  for (std::size_t code = 0; code < Genres.size(); ++code) {
    if (Equal_Ignoring_Case(Genres[code], name)) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

std::optional<std::string_view> Genre_Name(int code) {
  if (code < 0 || static_cast<std::size_t>(code) >= Genre_Count) return std::nullopt;
  return Genres[static_cast<std::size_t>(code)];
}

}  // namespace Orvane
