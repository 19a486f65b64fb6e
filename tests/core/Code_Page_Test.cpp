/*
 * Checks how text passes between UTF-8 and the Windows code pages: which page a locale or a name
 * selects, what each page converts, and what is reported when text does not fit. Some tests call a
 * page directly, while others go through Assign and Field_Text, which use the one page chosen for
 * the whole process. That shared choice, like the environment variables read for the locale,
 * outlives a test, so the tests that change it put it back.
 */
#include "tag/Code_Page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tag/TagInfo.h"

namespace Orvane {
namespace {

// The page chosen for the rest of one test, and Windows-1252 again after it.
class Using_Page {
 public:
  // An unknown number leaves Page null and the page in use unchanged, so a test has to check Page
  // before it relies on the switch.
  explicit Using_Page(int number) : Page(Find_Code_Page(number)) {
    if (Page != nullptr) Use_Code_Page(*Page);
  }
  // Goes to 1252 whatever was in use before, so two of these should not be nested.
  ~Using_Page() { Use_Code_Page(*Find_Code_Page(1252)); }
  // A copy would switch the page back when it is destroyed, while the first object is still in
  // use.
  Using_Page(const Using_Page&) = delete;
  Using_Page& operator=(const Using_Page&) = delete;

  const Code_Page* Page;
};

// Throwing makes the calling test fail with a message instead of dereferencing null.
const Code_Page& Page(int number) {
  const Code_Page* page = Find_Code_Page(number);
  if (page == nullptr) throw std::runtime_error("the C library cannot convert code page " + std::to_string(number));
  return *page;
}

std::string All_Bytes() {
  std::string all(256, '\0');
  // Each byte equals its index. Values from 128 up may turn negative as char, but keep the same
  // bits.
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
  return all;
}

TEST(CodePage, ChosenFromTheLanguageOfTheLocale) {
  struct Case {
    std::string_view locale;
    int page;
  };
  // The language alone is not enough: zh_CN gives 936 and zh_TW 950, and "@latin" moves sr_RS from
  // 1251 to 1250. The character set after the dot does not decide, as uk_UA.KOI8-U still gives
  // 1251. Letter case and "-" for "_" make no difference.
  const Case cases[] = {
      {"", 1252},
      {"C", 1252},
      {"POSIX", 1252},
      {"C.UTF-8", 1252},
      {"en_US.UTF-8", 1252},
      {"de_DE@euro", 1252},
      {"fr_CA", 1252},
      {"pt_BR.utf8", 1252},
      {"pl_PL.UTF-8", 1250},
      {"cs_CZ", 1250},
      {"hu_HU.UTF-8", 1250},
      {"sr_RS@latin", 1250},
      {"ru_RU.UTF-8", 1251},
      {"uk_UA.KOI8-U", 1251},
      {"bg_BG", 1251},
      {"sr_RS.UTF-8", 1251},
      {"uz_UZ@cyrillic", 1251},
      {"el_GR.UTF-8", 1253},
      {"tr_TR.UTF-8", 1254},
      {"az_AZ", 1254},
      {"he_IL.UTF-8", 1255},
      {"ar_EG.UTF-8", 1256},
      {"fa_IR", 1256},
      {"lt_LT.UTF-8", 1257},
      {"lv_LV", 1257},
      {"et_EE.UTF-8", 1257},
      {"vi_VN", 1258},
      {"th_TH.UTF-8", 874},
      {"ja_JP.UTF-8", 932},
      {"ja_JP.eucJP", 932},
      {"zh_CN.UTF-8", 936},
      {"zh_SG.GBK", 936},
      {"zh_TW.UTF-8", 950},
      {"zh_HK.big5hkscs", 950},
      {"ko_KR.UTF-8", 949},
      {"RU_ru", 1251},
      {"zh-Hant-TW", 950},
      {"ja-JP", 932},
  };
  for (const Case& c : cases) EXPECT_EQ(Code_Page_For_Locale(c.locale), c.page) << c.locale;
}

TEST(CodePage, NamedByNumberOrWindowsName) {
  ASSERT_NE(Code_Page_Named("1251"), nullptr);
  EXPECT_EQ(Code_Page_Named("1251")->Number(), 1251);
  // Pointers are compared, so both lookups must return the same shared object for a page, not
  // equal copies.
  EXPECT_EQ(Code_Page_Named("CP932"), Find_Code_Page(932));
  EXPECT_EQ(Code_Page_Named("windows-1253"), Find_Code_Page(1253));
  EXPECT_EQ(Code_Page_Named("Windows-874")->Name(), "Windows-874");
  // A plain number such as 437 is refused when it is not a known page, just like a prefix without
  // a number or trailing letters.
  for (std::string_view other : {"", "cp", "utf-8", "1252x", "437", "65001", "windows-", "99999"}) {
    EXPECT_EQ(Code_Page_Named(other), nullptr) << other;
  }
}

TEST(CodePage, EveryKnownPageCanBeMade) {
  for (const int number : Known_Code_Pages) {
    const Code_Page* page = Find_Code_Page(number);
    ASSERT_NE(page, nullptr) << number << ": the C library has no conversion for it";
    EXPECT_EQ(page->Number(), number);
    EXPECT_EQ(page->Name(), "Windows-" + std::to_string(number));
    // The tests below use this flag to leave out pages where one byte may be only half a
    // character.
    EXPECT_EQ(page->Double_Byte(), number == 932 || number == 936 || number == 949 || number == 950);
  }
}

TEST(CodePage, EveryByteOfASingleBytePageSurvivesARoundTrip) {
  const std::string all = All_Bytes();
  for (const int number : Known_Code_Pages) {
    const Code_Page& page = Page(number);
    if (page.Double_Byte()) continue;
    const std::string text = page.To_Utf8(all);
    // The limit counts bytes. Here it equals the 256 bytes expected, so a page that wrote even one
    // byte too many would report a cut.
    const Encoded_Text back = page.From_Utf8(text, all.size());
    EXPECT_EQ(back.Bytes, all) << number;
    EXPECT_FALSE(back.Loss.Any()) << number;
    EXPECT_EQ(back.Loss.Kept, 256u) << number;
    // One character a byte, also for the bytes the page leaves unassigned.
    for (int byte = 0; byte < 256; ++byte) {
      const std::string one = page.To_Utf8(std::string(1, static_cast<char>(byte)));
      EXPECT_EQ(page.From_Utf8(one, 1).Bytes, std::string(1, static_cast<char>(byte))) << number << " " << byte;
    }
  }
}

// Texts convert in runs, a word of plain bytes at a time: whatever the mix and
// wherever a run begins or ends, the text is the characters of its bytes.
TEST(CodePage, ATextIsTheCharactersOfItsBytesWhateverTheMix) {
  // The fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 random(5);
  for (const int number : Known_Code_Pages) {
    const Code_Page& page = Page(number);
    if (page.Double_Byte()) continue;
    for (int round = 0; round < 200; ++round) {
      // Lengths run from 0 to 39, so the empty text is covered too.
      std::string bytes(random() % 40, '\0');
      for (char& byte : bytes) {
        const unsigned pick = random() % 4;
        // About a quarter of the bytes are 0x80 to 0xFF, a quarter are control bytes below 0x20,
        // and half are 0x20 to 0x7F. Runs of plain bytes therefore start and stop at changing
        // places.
        byte = static_cast<char>(pick == 0 ? 0x80 + random() % 0x80 : pick == 1 ? random() % 0x20 : 0x20 + random() % 0x60);
      }
      std::string expected;
      // Converting byte by byte rules out runs, which makes this the reference for the conversion
      // of the whole text.
      for (const char byte : bytes) expected += page.To_Utf8(std::string(1, byte));
      EXPECT_EQ(page.To_Utf8(bytes), expected) << number;
    }
  }
}

TEST(CodePage, ConvertsTheLettersOfEachLanguage) {
  struct Case {
    int page;
    std::string text;
    std::string bytes;
  };
  // The "d" of "Łódź" is written \x64 because a hex escape takes in every hex digit that follows:
  // "\xF3d" would be read as one escape. The "u" after \xFE is no hex digit and can stand as it
  // is.
  const Case cases[] = {
      {1252, "Café €", "Caf\xE9 \x80"},
      {1250, "Łódź", "\xA3\xF3\x64\x9F"},
      {1251, "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {1253, "Ωμέγα", "\xD9\xEC\xDD\xE3\xE1"},
      {1254, "İş", "\xDD\xFE"},
      {1255, "שלום", "\xF9\xEC\xE5\xED"},
      {1256, "سلام", "\xD3\xE1\xC7\xE3"},
      {1257, "Ąžuolas", "\xC0\xFEuolas"},
      {874, "ไทย", "\xE4\xB7\xC2"},
      {932, "日本", "\x93\xFA\x96\x7B"},
      {936, "中文", "\xD6\xD0\xCE\xC4"},
      {949, "한국", "\xC7\xD1\xB1\xB9"},
      {950, "中文", "\xA4\xA4\xA4\xE5"},
  };
  for (const Case& c : cases) {
    const Code_Page& page = Page(c.page);
    // Thirty bytes are more than any of these texts needs, so nothing may be cut.
    const Encoded_Text encoded = page.From_Utf8(c.text, 30);
    EXPECT_EQ(encoded.Bytes, c.bytes) << c.page;
    EXPECT_FALSE(encoded.Loss.Any()) << c.page;
    EXPECT_EQ(page.To_Utf8(c.bytes), c.text) << c.page;
  }
}

TEST(CodePage, VietnameseLetterWithItsMarkTakesTwoBytes) {
  // The page has no byte for "ế": it is written as "ê" and the combining acute,
  // and read back as those two characters.
  const Code_Page& page = Page(1258);
  const Encoded_Text encoded = page.From_Utf8("Tiế", 30);
  EXPECT_EQ(encoded.Bytes, "Ti\xEA\xEC");
  EXPECT_FALSE(encoded.Loss.Any());
  EXPECT_EQ(page.To_Utf8(encoded.Bytes), "Ti\u00EA\u0301");
  // Cut before the letter rather than between it and its mark.
  const Encoded_Text cut = page.From_Utf8("Tiế", 3);
  // "Ti" fills two of the three bytes and the letter needs two more, so the third byte stays
  // unused.
  EXPECT_EQ(cut.Bytes, "Ti");
  EXPECT_TRUE(cut.Loss.Cut);
}

TEST(CodePage, DoubleByteCharacterIsNeverCutInHalf) {
  for (const int number : {932, 936, 949, 950}) {
    const Code_Page& page = Page(number);
    const std::string ideograph = number == 949 ? "한" : "中";
    std::string text = "a";
    for (int i = 0; i < 15; ++i) text += ideograph;  // 1 + 30 bytes for a 30-byte field
    const Encoded_Text encoded = page.From_Utf8(text, 30);
    // "a" and 14 characters of two bytes make 29 bytes. A fifteenth would end at byte 31, past the
    // limit. Kept counts characters, so it is 1 + 14 = 15.
    EXPECT_EQ(encoded.Bytes.size(), 29u) << number;
    EXPECT_TRUE(encoded.Loss.Cut) << number;
    EXPECT_EQ(encoded.Loss.Kept, 15u) << number;
    std::string expected = "a";
    for (int i = 0; i < 14; ++i) expected += ideograph;
    EXPECT_EQ(page.To_Utf8(encoded.Bytes), expected) << number;

    // Through the field rule: the byte left over is padding.
    Using_Page using_page(number);
    TagInfo tag;
    // Assign converts with the page in use, so using_page has to exist first. The three values of
    // the loss are whether text was cut, the characters kept and the characters replaced.
    EXPECT_EQ(Assign(tag.Title, text), (Text_Loss{true, 15, 0})) << number;
    EXPECT_EQ(tag.Title[29], ' ') << number;
    // Field_Text returns the whole field, so the padding space is part of the result.
    EXPECT_EQ(Field_Text(tag.Title), expected + " ") << number;
  }
}

TEST(CodePage, DoubleBytePageKeepsBytesThatStartNoCharacter) {
  // A field another program cut in the middle of a character, and a byte that
  // starts nothing in Shift-JIS: read and written back unchanged.
  const Code_Page& page = Page(932);
  // The pieces are joined at run time because "\xFFab" in one literal would be read as a single
  // escape. The final \x96 is a first byte whose second is missing.
  const std::string bytes = std::string("\x93\xFA") + "\xFF" + "ab" + "\x96";
  const std::string text = page.To_Utf8(bytes);
  EXPECT_EQ(text.substr(0, 3), "日");
  const Encoded_Text back = page.From_Utf8(text, 30);
  EXPECT_EQ(back.Bytes, bytes);
  EXPECT_FALSE(back.Loss.Any());
  // Zero bytes are converted like others and do not end the text.
  EXPECT_EQ(page.To_Utf8(std::string(30, '\0')), std::string(30, '\0'));
}

TEST(CodePage, ReportsWhatTheFieldRuleLost) {
  struct Case {
    int page;
    std::string text;
    Text_Loss loss;
    std::string description;  // for the field "title"
  };
  // Replaced characters count as kept, so "Привет" on 1252 gives 6 and 6. Characters past the cut
  // are not counted as replaced: after 29 letters, "日" becomes the thirtieth character as a
  // replacement and "本" is cut, which gives {true, 30, 1}.
  const Case cases[] = {
      {1252, "Song", {false, 4, 0}, ""},
      {1252, std::string(30, 'x'), {false, 30, 0}, ""},
      {1252, std::string(35, 'x'), {true, 30, 0}, "title cut to 30 characters"},
      {1252, std::string(30, 'x') + "     ", {false, 30, 0}, ""},  // spaces past the end lose nothing
      {1252, std::string(30, 'x') + "  y", {true, 30, 0}, "title cut to 30 characters"},
      {1252, "Привет", {false, 6, 6}, "title: 6 characters not held by the code page"},
      {1252,
       "a\xFF"
       "b",
       {false, 3, 1},
       "title: 1 character not held by the code page"},
      {1252,
       std::string(29, 'a') + "日本",
       {true, 30, 1},
       "title cut to 30 characters, 1 character not held by the code page"},
      {1251, "Привет", {false, 6, 0}, ""},
      {1251, "日本", {false, 2, 2}, "title: 2 characters not held by the code page"},
      {932, "Привет", {false, 6, 0}, ""},  // Shift-JIS has the Cyrillic letters
      {932, "Ελλάδα", {false, 6, 1}, "title: 1 character not held by the code page"},  // but not "ά"
  };
  for (const Case& c : cases) {
    Using_Page using_page(c.page);
    ASSERT_NE(using_page.Page, nullptr) << c.page;
    TagInfo tag;
    EXPECT_EQ(Assign(tag.Title, c.text), c.loss) << c.page << " " << c.text;
    // The expected loss is described, not the one Assign returned, so the wording is checked on
    // its own.
    EXPECT_EQ(Describe_Loss("title", c.loss), c.description) << c.page << " " << c.text;
  }
}

TEST(CodePage, DescribesEachKindOfLoss) {
  EXPECT_EQ(Describe_Loss("year", {true, 4, 0}), "year cut to 4 characters");
  EXPECT_EQ(Describe_Loss("artist", {true, 1, 0}), "artist cut to 1 character");
  // The number kept is mentioned only for a cut, so the 10 does not appear here.
  EXPECT_EQ(Describe_Loss("comment", {false, 10, 3}), "comment: 3 characters not held by the code page");
  EXPECT_EQ(Describe_Loss("comment", {}), "");
}

TEST(CodePage, ChosenPageReadsAndWritesTheFields) {
  {
    // The inner block ends the life of using_page, and the checks after it rely on 1252 being
    // back.
    Using_Page using_page(1251);
    EXPECT_EQ(&Ansi_Code_Page(), Find_Code_Page(1251));
    TagInfo tag;
    Assign(tag.Artist, "Кино");
    EXPECT_EQ(std::string(tag.Artist.data(), 4), "\xCA\xE8\xED\xEE");
    // Four letters take four bytes on this page, and 26 spaces fill the field to 30.
    EXPECT_EQ(Field_Text(tag.Artist), "Кино" + std::string(26, ' '));
  }
  EXPECT_EQ(Ansi_Code_Page().Number(), 1252);
  TagInfo tag;
  Assign(tag.Artist, "Кино");
  EXPECT_EQ(std::string(tag.Artist.data(), 4), "????");
}

#ifdef _WIN32
// Windows has no setenv: _putenv_s, where an empty value removes the variable,
// which the lookup takes the same as an empty one.
int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif

TEST(CodePage, LocaleFromTheEnvironmentInPosixOrder) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  // The environment belongs to the whole process, so the old values are kept for the restore at
  // the end.
  std::vector<Saved> saved;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // The value is copied because a later setenv may invalidate the pointer from getenv. An unset
    // variable is stored as nullopt, apart from one set to an empty text.
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
  }
  // An empty LC_ALL counts as unset, so LC_CTYPE decides, ahead of LANG.
  setenv("LC_ALL", "", 1);
  setenv("LC_CTYPE", "ru_RU.UTF-8", 1);
  setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(Locale_From_Environment(), "ru_RU.UTF-8");
  setenv("LC_ALL", "el_GR.UTF-8", 1);
  EXPECT_EQ(Locale_From_Environment(), "el_GR.UTF-8");
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  EXPECT_EQ(Locale_From_Environment(), "ja_JP.UTF-8");
  unsetenv("LANG");
  EXPECT_EQ(Locale_From_Environment(), "");
  // The checks above are EXPECT, which carry on after a failure, so the restore is still reached.
  for (const Saved& s : saved) {
    if (s.value) {
      setenv(s.name, s.value->c_str(), 1);
    } else {
      unsetenv(s.name);
    }
  }
}

}  // namespace
}  // namespace Orvane
