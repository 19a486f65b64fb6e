// The renaming commands of orvane-cli: tag-to-file, remove-20 and
// remove-underscores, each with and without --dry-run.

#include <gtest/gtest.h>

#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

using Contents = std::map<std::string, std::string>;

// Runs the three renaming commands over temporary folders and compares the exit status, both
// output streams and the files left behind with what each case expects. CliRenameTest writes the
// files of one Rename_Case in SetUp, then a dry run and a real run are checked against the same
// list of renames, which Lines_Of turns into the expected output. That list must therefore follow
// the order in which the program reports its files. CliRenameFileTest starts from an empty folder
// and covers single files, folder names that hold the patterns themselves, and a new name that is
// already taken.
struct Rename_Case {
  const char* Name;
  std::string Command;
  Contents Before;
  std::vector<std::pair<std::string, std::string>> Renames;  // in the order the folder is listed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Rename_Case; without it a failing case would be printed as raw bytes.
void PrintTo(const Rename_Case& rename, std::ostream* out) { *out << rename.Name; }

class CliRenameTest : public ::testing::TestWithParam<Rename_Case> {
 protected:
  // Runs anew for each test and parameter, so the dry run and the real run both start from the
  // untouched files.
  void SetUp() override {
    for (const auto& [name, bytes] : GetParam().Before) Write_File(Folder / name, bytes);
  }
  // With the prefix "renamed: " and the pair a_b.mp3, "a b.mp3" this gives "renamed: ./a_b.mp3 ->
  // ./a b.mp3" where Shown leaves "./" as it is. Only the folder part goes through Shown; the
  // names are expected exactly as the case spells them.
  std::string Lines_Of(std::string_view prefix) const {
    std::string lines;
    for (const auto& [from, to] : GetParam().Renames) {
      lines += std::string(prefix) + Shown("./") + from + " -> " + Shown("./") + to + "\n";
    }
    return lines;
  }

  Temp_Folder Folder;
};

TEST_P(CliRenameTest, DryRunPrintsTheRenamesAndChangesNothing) {
  const Cli_Run run = Run_Cli({GetParam().Command, "--dry-run", "."}, Folder.Path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, Lines_Of("would rename: "));
  EXPECT_EQ(Folder_Contents(Folder.Path()), GetParam().Before);
}

TEST_P(CliRenameTest, RenamesTheFilesOfTheFolder) {
  const Cli_Run run = Run_Cli({GetParam().Command, "."}, Folder.Path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, Lines_Of("renamed: "));
  Contents expected = GetParam().Before;
  for (const auto& [from, to] : GetParam().Renames) {
    // The key of a map entry cannot be changed in place, so the node is taken out, renamed and put
    // back with its bytes untouched. Each `from` must be a key of Before: extract returns an empty
    // node otherwise, and that has no key to assign.
    auto node = expected.extract(from);
    node.key() = to;
    expected.insert(std::move(node));
  }
  EXPECT_EQ(Folder_Contents(Folder.Path()), expected);
}

const std::string Song = Audio(200) + Tag_Bytes_Of("Song", "Artist");

// In the first case a.mp3 takes its name from its tag, and c.txt ends up with the extension .mp3.
// "%2.mp3" stays because it lacks the full "%20", and "c__d.txt" gets two spaces, one for each
// underscore. The last argument supplies the test names, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cli, CliRenameTest,
                         ::testing::Values(
                             // Every file, whatever its name; no tag, an empty or a slashed field, or
                             // the name it already has: left alone without a word.
                             Rename_Case{"TagToFile",
                                         "tag-to-file",
                                         {{"a.mp3", Song},
                                          {"Artist2 - Same.mp3", Audio(200) + Tag_Bytes_Of("Same", "Artist2")},
                                          {"b.mp3", Audio(200)},
                                          {"c.txt", Audio(200) + Tag_Bytes_Of("T2", "A2")},
                                          {"no artist.mp3", Audio(200) + Tag_Bytes_Of("Title", "")},
                                          {"slash.mp3", Audio(200) + Tag_Bytes_Of("Song", "AC/DC")}},
                                         {{"a.mp3", "Artist - Song.mp3"}, {"c.txt", "A2 - T2.mp3"}}},
                             Rename_Case{
                                 "Remove20",
                                 "remove-20",
                                 {{"notes%20a.txt", "n"}, {"plain.mp3", "p"}, {"x%20y%20z.mp3", "x"}, {"%2.mp3", "q"}},
                                 {{"notes%20a.txt", "notes a.txt"}, {"x%20y%20z.mp3", "x y z.mp3"}}},
                             Rename_Case{"RemoveUnderscores",
                                         "remove-underscores",
                                         {{"a_b.mp3", "a"}, {"c__d.txt", "c"}, {"plain.mp3", "p"}},
                                         {{"a_b.mp3", "a b.mp3"}, {"c__d.txt", "c  d.txt"}}}),
                         [](const auto& info) { return std::string(info.param.Name); });

class CliRenameFileTest : public ::testing::Test {
 protected:
  Temp_Folder Folder;
};

TEST_F(CliRenameFileTest, TagToFileRenamesAFileWithinItsOwnFolder) {
  std::filesystem::create_directory(Folder / "sub");
  Write_File(Folder / "sub/a.mp3", Song);
  // Its tag would give "Band - Other.mp3", so finding it under its old name shows that a file
  // argument leaves its neighbours alone.
  Write_File(Folder / "sub/b.mp3", Audio(200) + Tag_Bytes_Of("Other", "Band"));
  const Cli_Run run = Run_Cli({"tag-to-file", "sub/a.mp3"}, Folder.Path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  // The new name goes into the file's own folder, joined as the system joins names.
  EXPECT_EQ(run.Out, "renamed: sub/a.mp3 -> " + Shown("sub/Artist - Song.mp3\n"));
  EXPECT_EQ(Folder_Contents(Folder / "sub"),
            (Contents{{"Artist - Song.mp3", Song}, {"b.mp3", Read_File(Folder / "sub/b.mp3")}}));
  EXPECT_TRUE(Folder_Contents(Folder.Path()).empty());
}

TEST_F(CliRenameFileTest, CleanUpsChangeTheNameOnlyNeverTheFolder) {
  std::filesystem::create_directory(Folder / "dir%20x_y");
  // Each file holds its own original name as content, so the final comparison tells which file
  // ended up under which name.
  for (const char* name : {"a%20b.mp3", "c_d.mp3", "e%20f_g.mp3"}) Write_File(Folder / "dir%20x_y" / name, name);
  Cli_Run run = Run_Cli({"remove-20", "dir%20x_y/a%20b.mp3"}, Folder.Path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "renamed: dir%20x_y/a%20b.mp3 -> " + Shown("dir%20x_y/a b.mp3\n"));
  run = Run_Cli({"remove-underscores", "dir%20x_y/c_d.mp3"}, Folder.Path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "renamed: dir%20x_y/c_d.mp3 -> " + Shown("dir%20x_y/c d.mp3\n"));
  // Works on the name that the first run produced, so the order of the runs matters.
  run = Run_Cli({"remove-underscores", "--dry-run", "dir%20x_y/a b.mp3"}, Folder.Path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "") << "a name without the pattern is no change";
  EXPECT_EQ(Folder_Contents(Folder / "dir%20x_y"),
            (Contents{{"a b.mp3", "a%20b.mp3"}, {"c d.mp3", "c_d.mp3"}, {"e%20f_g.mp3", "e%20f_g.mp3"}}));
}

TEST_F(CliRenameFileTest, ATakenNameFailsAndTheRunGoesOn) {
  // Longer than Song and without a tag: an overwrite would show in the bytes, and the file itself
  // gives no rename to report.
  const std::string taken = Audio(300);
  Write_File(Folder / "a.mp3", Song);
  Write_File(Folder / "Artist - Song.mp3", taken);
  Write_File(Folder / "z.mp3", Audio(200) + Tag_Bytes_Of("Z", "Y"));
  const Contents before = Folder_Contents(Folder.Path());

  Cli_Run run = Run_Cli({"tag-to-file", "--dry-run", "."}, Folder.Path());
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            Shown("orvane-cli: ./a.mp3: would not be renamed to ./Artist - Song.mp3: a file with the new name already "
                  "exists\n"));
  EXPECT_EQ(run.Out, Shown("would rename: ./z.mp3 -> ./Y - Z.mp3\n"));
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);

  // The real run meets the same conflict because the dry run changed nothing. Status 1 reports the
  // one failure although z.mp3 is still renamed.
  run = Run_Cli({"tag-to-file", "."}, Folder.Path());
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(
      run.Err,
      Shown("orvane-cli: ./a.mp3: not renamed to ./Artist - Song.mp3: a file with the new name already exists\n"));
  EXPECT_EQ(run.Out, Shown("renamed: ./z.mp3 -> ./Y - Z.mp3\n"));
  EXPECT_EQ(Folder_Contents(Folder.Path()),
            (Contents{{"a.mp3", Song}, {"Artist - Song.mp3", taken}, {"Y - Z.mp3", before.at("z.mp3")}}));
}

}  // namespace
}  // namespace Orvane::Testing
