// The names Windows refuses, told the same on every system so that the rule is
// tested wherever the tests run.

#include <gtest/gtest.h>

#include <string>

#include "platform/Platform.h"

namespace Orvane {
namespace {

// One row of the table: a file name and the verdict expected for it. Reason is compared just for
// refused names, so the accepted rows leave it empty.
struct Name_Case {
  std::string Name;
  bool Refused;
  std::string Reason;  // a word the reason holds
};

TEST(WindowsNames, Refusals) {
  // The accepted rows sit close to the refused ones: CONSOLE merely begins with CON, COM0 lies
  // below COM1 to COM9, and LPT10 lies past LPT9. Device names are refused in either case, with or
  // without an extension, as "Prn.tag.mp3" shows, and with a space before the dot, as in "CON
  // .mp3".
  const Name_Case cases[] = {
      {"Song.mp3", false, ""},
      {"Artist - Title.mp3", false, ""},
      {"\xc3\x89t\xc3\xa9 \xd0\x9c\xd1\x83\xd0\xb7.mp3", false, ""},
      {"CONSOLE.mp3", false, ""},
      {"COM0.mp3", false, ""},
      {"LPT10.mp3", false, ""},
      {"a.b.c.mp3", false, ""},
      {"CON", true, "device"},
      {"con.mp3", true, "device"},
      {"Prn.tag.mp3", true, "device"},
      {"AUX.mp3", true, "device"},
      {"NUL", true, "device"},
      {"COM1.mp3", true, "device"},
      {"com9.mp3", true, "device"},
      {"LPT1", true, "device"},
      {"lpt9.mp3", true, "device"},
      {"CON .mp3", true, "device"},
      {"a<b.mp3", true, "characters"},
      {"a>b.mp3", true, "characters"},
      {"AC:DC.mp3", true, "characters"},
      {"say \"hi\".mp3", true, "characters"},
      {"a/b.mp3", true, "characters"},
      {"a\\b.mp3", true, "characters"},
      {"a|b.mp3", true, "characters"},
      {"why?.mp3", true, "characters"},
      {"a*.mp3", true, "characters"},
      {"tab\there.mp3", true, "characters"},
      {"song.", true, "dot"},
      {"song.mp3 ", true, "space"},
  };
  for (const Name_Case& test : cases) {
    SCOPED_TRACE(test.Name);
    const std::error_code refusal = Platform::Windows_Name_Refusal(test.Name);
    EXPECT_EQ(static_cast<bool>(refusal), test.Refused);
    if (test.Refused) {
      // One word is looked for, so the sentence around it may be reworded without breaking the
      // table.
      EXPECT_NE(refusal.message().find(test.Reason), std::string::npos) << refusal.message();
    }
  }
}

// The exact sentence matters: the Windows platform test compares the reason for a held file with
// the same words.
TEST(WindowsNames, InUseReadsAsSuch) {
  EXPECT_EQ(Platform::In_Use_By_Another_Program().message(), "it is in use by another program");
}

}  // namespace
}  // namespace Orvane
