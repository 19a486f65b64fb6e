#include "tag/Cp1252.h"

#include <gtest/gtest.h>

namespace Orvane {
namespace {

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
  EXPECT_EQ(Utf8_To_Cp1252(Cp1252_To_Utf8(all)), all);
}

TEST(Cp1252, MapsTheHighBytesToTheirCharacters) {
  struct Case {
    std::string byte;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x80", "\u20AC"},  // euro sign
      {"\x81", "\u0081"},  // unassigned: the C1 control of the same value
      {"\x9D", "\u009D"},  {"\x99", "\u2122"}, {"\xE9", "\u00E9"}, {"\xFF", "\u00FF"}, {std::string(1, '\0'), std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252_To_Utf8(c.byte), c.utf8);
    EXPECT_EQ(Utf8_To_Cp1252(c.utf8), c.byte);
  }
}

TEST(Cp1252, WritesWhatItCannotHoldAsQuestionMarks) {
  EXPECT_EQ(Utf8_To_Cp1252("日本"), "??");         // one '?' a character, not a byte
  EXPECT_EQ(Utf8_To_Cp1252("a\xFF" "b"), "a?b");  // a byte that is no UTF-8
  EXPECT_EQ(Utf8_To_Cp1252("\xE2\x82"), "??");     // a sequence cut short
  EXPECT_EQ(Utf8_To_Cp1252("\xED\xA0\x80"), "???"); // an encoded surrogate
}

TEST(Cp1252, CountsCharactersNotBytes) {
  EXPECT_EQ(Utf8_To_Cp1252("Beyoncé Knowles", 7), "Beyonc\xE9");
  EXPECT_EQ(Utf8_To_Cp1252("€€€", 2), "\x80\x80");
}

}  // namespace
}  // namespace Orvane
