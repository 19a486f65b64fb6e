// `orvane-cli show`: the plain blocks and the JSON that scripts read.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

using nlohmann::json;

// Runs `show` on small files built in a temporary folder and compares its plain blocks and its
// JSON with the expected text and values. Nul_Padded_Tag and Tag_Bytes_Of supply the tags,
// CliShowTest keeps two of them ready and runs the program in its folder, and Lower_Hex gives the
// form in which the JSON carries the raw tag bytes. The cases cover missing tags, genres without a
// name, bytes that are not UTF-8 in tags and file names, and paths that do not exist.
std::string Lower_Hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // The cast matters where char is signed: the byte E9 would be negative there and index outside
    // the digits. As unsigned it gives 'e' from the high half and '9' from the low half.
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex;
}

// Title and artist padded with zero bytes, the rest zero, and a genre code.
std::string Nul_Padded_Tag(std::string_view title, std::string_view artist, unsigned char genre) {
  // Each replace swaps as many bytes as it writes, so the tag stays 128 bytes long. The title
  // starts at byte 3 and the artist at 33, so a title over 30 bytes would run into the artist
  // field.
  std::string tag(128, '\0');
  tag.replace(0, 3, "TAG");
  tag.replace(3, title.size(), title);
  tag.replace(33, artist.size(), artist);
  tag[127] = static_cast<char>(genre);
  return tag;
}

class CliShowTest : public ::testing::Test {
 protected:
  Cli_Run Run(const std::vector<std::string>& arguments) { return Run_Cli(arguments, Folder.Path()); }

  Temp_Folder Folder;
  const std::string Tagged = Tag_Bytes_Of("Song", "Artist", "Album", "2003", "A comment", 17);
  const std::string Padded = Nul_Padded_Tag("Padded", "Someone", 148);
};

// The leading letters fix the order of the blocks. "e tagged.txt" has a full tag yet must not
// appear, since a folder is listed by file name. The two leading spaces of "  Lead" are kept,
// which is why that line has five spaces after the colon instead of three.
TEST_F(CliShowTest, PlainShowsTheFieldsAsTheWindowDoes) {
  Write_File(Folder / "a tagged.mp3", Audio(200) + Tagged);
  Write_File(Folder / "b unnamed genre.mp3", Audio(200) + Tag_Bytes_Of("  Lead", "X", "", "", "", 200));
  Write_File(Folder / "c nul padded.mp3", Audio(200) + Padded);
  Write_File(Folder / "d untagged.mp3", Audio(200));
  Write_File(Folder / "e tagged.txt", Audio(200) + Tagged);

  const Cli_Run run = Run({"show", "."});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, Shown("./a tagged.mp3\n"
                           "  Title:   Song\n"
                           "  Artist:  Artist\n"
                           "  Album:   Album\n"
                           "  Year:    2003\n"
                           "  Comment: A comment\n"
                           "  Genre:   17 (Rock)\n"
                           "\n"
                           "./b unnamed genre.mp3\n"
                           "  Title:     Lead\n"
                           "  Artist:  X\n"
                           "  Album:\n"
                           "  Year:\n"
                           "  Comment:\n"
                           "  Genre:   200\n"
                           "\n"
                           "./c nul padded.mp3\n"
                           "  Title:   Padded\n"
                           "  Artist:  Someone\n"
                           "  Album:\n"
                           "  Year:\n"
                           "  Comment:\n"
                           "  Genre:   148\n"
                           "\n"
                           "./d untagged.mp3\n"
                           "  (no tag)\n"));
}

TEST_F(CliShowTest, JsonOfTaggedUntaggedNulPaddedAndNonUtf8NamedFiles) {
  Write_File(Folder / "a tagged.mp3", Audio(200) + Tagged);
  Write_File(Folder / "b untagged.mp3", Audio(200));
  Write_File(Folder / "c nul padded.mp3", Audio(200) + Padded);
  const std::string latin1 = Tag_Bytes_Of("Caf\xE9", "Bj\xF6rk");  // Windows-1252 bytes in the tag
#ifdef _WIN32
  // Names are UTF-16 there, and a backslash is a separator: every name is UTF-8
  // in the JSON, unescaped.
  Write_File(Folder / "caf\xC3\xA9.mp3", Audio(200) + latin1);
  // The count differs because the file with a backslash in its name is written on the other
  // systems only.
  constexpr std::size_t Files = 4;
#else
  Write_File(Folder / "caf\xE9.mp3", Audio(200) + latin1);
  Write_File(Folder / "d back\\slash.mp3", Audio(200));
  constexpr std::size_t Files = 5;
#endif

  const Cli_Run run = Run({"show", "--json", "."});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  // Checked before parsing because json::parse throws on malformed text; this way the failure
  // prints what the program wrote.
  ASSERT_TRUE(json::accept(run.Out)) << run.Out;
  const json files = json::parse(run.Out);
  ASSERT_TRUE(files.is_array());
  // Must stop the test on a mismatch, as the indexes below rely on it.
  ASSERT_EQ(files.size(), Files) << run.Out;

  const json& tagged = files[0];
  // Compares the whole object, so a missing or an extra key fails too. The raw string literal is
  // interrupted to splice in the hex of the tag.
  EXPECT_EQ(tagged, json::parse(R"({"path": "./a tagged.mp3", "has_tag": true, "title": "Song", "artist": "Artist",
      "album": "Album", "year": "2003", "comment": "A comment", "genre_code": 17, "genre": "Rock", "track": null,
      "raw": ")" + Lower_Hex(Tagged) + "\", \"code_page\": \"Windows-1252\", \"id3v2\": null}"));
  // Comparing parsed objects ignores the order of keys, so the position of the first one is
  // checked in the text itself.
  EXPECT_EQ(run.Out.find("\"path\""), run.Out.find('{') + 1) << "path leads each object";

  EXPECT_EQ(files[1], json::parse(R"({"path": "./b untagged.mp3", "has_tag": false, "title": null, "artist": null,
      "album": null, "year": null, "comment": null, "genre_code": null, "genre": null, "track": null, "raw": null,
      "code_page": "Windows-1252", "id3v2": null})"));

  const json& padded = files[2];
  EXPECT_EQ(padded["path"], "./c nul padded.mp3");
  // As the window shows them: up to the first zero byte; raw keeps every byte.
  EXPECT_EQ(padded["title"], "Padded");
  EXPECT_EQ(padded["artist"], "Someone");
  // An empty field of an existing tag is an empty string, whereas a file without a tag has null.
  EXPECT_EQ(padded["year"], "");
  EXPECT_EQ(padded["genre_code"], 148);
  EXPECT_TRUE(padded["genre"].is_null()) << "148 has no name";
  EXPECT_EQ(padded["raw"], Lower_Hex(Padded));
  EXPECT_EQ(run.Out.find("\\u0000"), std::string::npos) << "no NUL reaches a jq pipeline";

  const json& non_utf8 = files[3];
#ifdef _WIN32
  EXPECT_EQ(non_utf8["path"], "./caf\xC3\xA9.mp3");
#else
  EXPECT_EQ(non_utf8["path"], "./caf\\xE9.mp3") << "the undecodable byte is escaped, and the file still appears";
#endif
  // The tag holds the single byte E9; read as Windows-1252 it is U+00E9, which is C3 A9 in UTF-8.
  // The raw value below still has the original byte.
  EXPECT_EQ(non_utf8["title"], "Caf\xC3\xA9") << "texts are UTF-8";
  EXPECT_EQ(non_utf8["artist"], "Bj\xC3\xB6rk");
  EXPECT_EQ(non_utf8["raw"], Lower_Hex(latin1));

#ifndef _WIN32
  EXPECT_EQ(files[4]["path"], "./d back\\x5Cslash.mp3") << "a backslash is escaped, so \\xHH always means a byte";
#endif
}

// The missing path comes first, so the good file after it shows that the run goes on and that the
// array stays well formed. With nothing but a missing path the output is an empty array, not empty
// text.
TEST_F(CliShowTest, JsonStaysAnArrayWhenAFileFails) {
  Write_File(Folder / "song.mp3", Audio(200) + Tagged);
  Cli_Run run = Run({"show", "--json", "missing.mp3", "song.mp3"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "orvane-cli: missing.mp3: no such file or folder\n");
  ASSERT_TRUE(json::accept(run.Out)) << run.Out;
  const json files = json::parse(run.Out);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]["path"], "song.mp3");

  run = Run({"show", "--json", "missing.mp3"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(json::parse(run.Out), json::array());
}

}  // namespace
}  // namespace Orvane::Testing
