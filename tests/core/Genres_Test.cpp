/*
 * Checks the genre table, the order of the genre box and the lookup between the two. Genre_Lookup
 * turns a code into a box position when its second argument is 1, and a position into a code when
 * it is 0. The tests feed one direction into the other, so the 148 codes and 148 positions must
 * match one to one.
 */
#include "tag/Genres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Orvane {
namespace {

TEST(Genres, TableHasTheNamedCodes) {
  EXPECT_EQ(Genres[0], "Blues");
  EXPECT_EQ(Genres[17], "Rock");
  EXPECT_EQ(Genres[32], "Classical");
  EXPECT_EQ(Genres[123], "Acapella");
  EXPECT_EQ(Genres[147], "SynthPop");
  std::set<std::string> folded;
  for (std::string_view name : Genres) {
    std::string lower(name);
    // std::tolower takes an int and is undefined for negative values other than EOF, so the
    // character goes through unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(folded.insert(lower).second) << name << " occurs twice";
  }
}

TEST(Genres, BoxIsAlphabetical) {
  const auto& box = Genre_Box_Order();
  EXPECT_EQ(box.front(), "Acapella");
  EXPECT_EQ(box.back(), "Vocal");
  EXPECT_TRUE(std::is_permutation(box.begin(), box.end(), Genres.begin(), Genres.end()));
}

TEST(Genres, LookupsAreInverseForEveryCode) {
  for (std::int16_t code = 0; code < 148; ++code) {
    const std::int16_t position = Genre_Lookup(code, 1);
    ASSERT_GE(position, 0);
    ASSERT_LT(position, 148);
    EXPECT_EQ(Genre_Box_Order()[static_cast<std::size_t>(position)], Genres[static_cast<std::size_t>(code)]);
    // For code 123 the position is 0, and position 0 gives 123 back.
    EXPECT_EQ(Genre_Lookup(position, 0), code);
  }
  EXPECT_NE(Genre_Lookup(0, 1), 0);  // the box is sorted: "Blues" is not first
  EXPECT_EQ(Genre_Lookup(0, 0), 123);  // "Acapella"
  EXPECT_EQ(Genre_Lookup(147, 0), 28);  // "Vocal"
}

TEST(Genres, LookupOfNothingNamedGivesNoGenre) {
  for (std::int16_t value : {148, 200, 255, -1, 1000}) {
    EXPECT_EQ(Genre_Lookup(value, 1), No_Genre) << value;
    EXPECT_EQ(Genre_Lookup(value, 0), No_Genre) << value;
  }
}

TEST(Genres, NamesAndCodes) {
  EXPECT_EQ(Genre_Code_Of("jazz"), 8);
  EXPECT_EQ(Genre_Code_Of("R&B"), 14);
  EXPECT_EQ(Genre_Code_Of("Jaz"), std::nullopt);
  EXPECT_EQ(Genre_Name(147), "SynthPop");
  EXPECT_EQ(Genre_Name(148), std::nullopt);
}

}  // namespace
}  // namespace Orvane
