// orvane-cli and the ID3v2 tag: show, from-v2, to-v2 and --keep-v2.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

using nlohmann::json;

const std::filesystem::path Fixtures = ORVANE_ID3V2_FIXTURES;

// The size of the ID3v2 tag at the start of `bytes` (its header's size field).
std::size_t Id3v2_Size(const std::string& bytes) {
  std::size_t size = 0;
  for (int i = 6; i < 10; ++i) size = size * 128 + static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return 10 + size;
}

class CliId3v2Test : public ::testing::Test {
 protected:
  Cli_Run Run(const std::vector<std::string>& arguments) { return Run_Cli(arguments, Folder.Path()); }
  void Copy(const std::string& name, const std::string& as = "") {
    std::filesystem::copy_file(Fixtures / name, Folder / (as.empty() ? name : as));
  }

  Temp_Folder Folder;
};

TEST_F(CliId3v2Test, ShowPrintsTheId3v2FieldsBeneath) {
  Copy("both-disagree.mp3");
  const Cli_Run run = Run({"show", "both-disagree.mp3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out,
            "both-disagree.mp3\n"
            "  Title:   Old Title\n"
            "  Artist:  Old Artist\n"
            "  Album:   New Album\n"
            "  Year:    2019\n"
            "  Comment:\n"
            "  Genre:   17 (Rock)\n"
            "  ID3v2.3:\n"
            "    Title:   New Title\n"
            "    Artist:  New Artist\n"
            "    Album:   New Album\n"
            "    Year:    2020\n"
            "    Genre:   Pop\n"
            "    Track:   5\n");
}

TEST_F(CliId3v2Test, ShowJsonHasAnId3v2Member) {
  Copy("v24-utf16.mp3");
  Write_File(Folder / "plain.mp3", Audio(200) + Tag_Bytes_Of("Song", "Artist"));
  const Cli_Run run = Run({"show", "--json", "."});
  EXPECT_EQ(run.Status, 0);
  const json files = json::parse(run.Out);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0]["id3v2"].is_null());
  EXPECT_EQ(files[1]["has_tag"], false);
  EXPECT_EQ(files[1]["id3v2"], json::parse(R"({"version":"2.4","title":"Ünïcödé 東京","artist":"Artíst",
      "album":"Albüm","year":"2004","comment":"Cömment","genre":"Jazz","track":"7"})"));
}

TEST_F(CliId3v2Test, AnUnreadableId3v2TagIsReportedAndNothingWritten) {
  Copy("v24-cut-short.mp3", "cut.mp3");
  const auto before = Folder_Contents(Folder.Path());
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"show", "cut.mp3"}, {"from-v2", "cut.mp3"}, {"to-v2", "."}, {"to-v2", "--dry-run", "cut.mp3"}}) {
    const Cli_Run run = Run(arguments);
    EXPECT_EQ(run.Status, 1) << arguments[0];
    EXPECT_EQ(run.Err, "orvane-cli: " + std::string(arguments.back() == "." ? "./" : "") +
                           "cut.mp3: its ID3v2 tag runs past the end of the file\n")
        << arguments[0];
  }
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
}

TEST_F(CliId3v2Test, FromV2AndToV2WriteOneTagEachAndDryRunsNone) {
  Copy("both-disagree.mp3", "a.mp3");
  Copy("v23-latin1-padded.mp3", "b.mp3");
  Write_File(Folder / "c.mp3", Audio(200) + Tag_Bytes_Of("Song", "Artist"));
  const auto before = Folder_Contents(Folder.Path());

  Cli_Run run = Run({"from-v2", "--dry-run", "."});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "would tag: ./a.mp3\nwould tag: ./b.mp3\n");
  run = Run({"to-v2", "--dry-run", "."});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "would tag: ./a.mp3\n") << "b.mp3 has no ID3v1 tag, c.mp3 no ID3v2 tag";
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);

  run = Run({"to-v2", "a.mp3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "tagged: a.mp3\n");
  auto after = Folder_Contents(Folder.Path());
  EXPECT_EQ(after["a.mp3"].substr(Id3v2_Size(after["a.mp3"])), before.at("a.mp3").substr(Id3v2_Size(before.at("a.mp3"))));
  json shown = json::parse(Run({"show", "--json", "a.mp3"}).Out)[0]["id3v2"];
  EXPECT_EQ(shown["title"], "Old Title");
  EXPECT_EQ(shown["version"], "2.3");

  run = Run({"from-v2", "b.mp3", "c.mp3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "tagged: b.mp3\n");
  after = Folder_Contents(Folder.Path());
  EXPECT_EQ(after["b.mp3"].substr(0, before.at("b.mp3").size()), before.at("b.mp3"));
  EXPECT_EQ(after["c.mp3"], before.at("c.mp3"));
  shown = json::parse(Run({"show", "--json", "b.mp3"}).Out)[0];
  EXPECT_EQ(shown["title"], "Latin Title");
  EXPECT_EQ(shown["genre_code"], 17);
}

TEST_F(CliId3v2Test, KeepV2FollowsSetAndFileToTag) {
  Copy("both-disagree.mp3", "Band - Song.mp3");
  Cli_Run run = Run({"set", "--album", "Kept", "--genre", "Jazz", "."});
  EXPECT_EQ(run.Status, 0);
  json shown = json::parse(Run({"show", "--json", "."}).Out)[0]["id3v2"];
  EXPECT_EQ(shown["album"], "New Album") << "without --keep-v2";

  run = Run({"set", "--keep-v2", "--album", "Kept", "--genre", "Jazz", "."});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "tagged: ./Band - Song.mp3\n");
  shown = json::parse(Run({"show", "--json", "."}).Out)[0]["id3v2"];
  EXPECT_EQ(shown["album"], "Kept");
  EXPECT_EQ(shown["genre"], "Jazz");
  EXPECT_EQ(shown["title"], "New Title") << "only the fields set";

  run = Run({"file-to-tag", "--keep-v2", "Band - Song.mp3"});
  EXPECT_EQ(run.Status, 0);
  shown = json::parse(Run({"show", "--json", "."}).Out)[0]["id3v2"];
  EXPECT_EQ(shown["title"], "Song");
  EXPECT_EQ(shown["artist"], "Band");
}

}  // namespace
}  // namespace Orvane::Testing
