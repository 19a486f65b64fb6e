// orvane-cli over a folder's whole tree (-r) and names in any case (--any-case).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

// Runs orvane-cli inside a temporary folder and checks how its commands reach the files below it.
// A test lays out files with Make, starts the program with that folder as its working directory,
// then compares status, output, error text and sometimes the bytes on disk. Expected paths begin
// with "./" because the commands are given ".", and they pass through Shown before they are
// compared with the output. Several tests run commands in sequence, each starting from the names
// and tags the one before it left.
const std::string Untagged = Audio(300);
std::string Tagged(std::string_view title, std::string_view artist) { return Audio(300) + Tag_Bytes_Of(title, artist); }

class CliTreeTest : public ::testing::Test {
 protected:
  // Paths are relative to Folder, and missing parent folders are created first. A folder that
  // exists already is no error, so files may share one and a test may call this again later to add
  // more.
  void Make(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [path, bytes] : files) {
      std::filesystem::create_directories((Folder / path).parent_path());
      Write_File(Folder / path, bytes);
    }
  }
  Temp_Folder Folder;
};

TEST_F(CliTreeTest, ListTakesEachFoldersFilesThenItsSubfoldersByName) {
  Make({{"b.mp3", ""}, {"a.mp3", ""}, {"Beta/1.mp3", ""}, {"alpha/2.mp3", ""}, {"alpha/Disc 1/3.mp3", ""},
        {"alpha/x.txt", ""}});
  Cli_Run run = Run_Cli({"list", "-r", "."}, Folder.Path());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  // Files come before subfolders at each level, and names are compared without regard to case: by
  // bytes "Beta" would precede "alpha", as 'B' is 66 and 'a' is 97. The text file x.txt is left
  // out.
  EXPECT_EQ(run.Out, Shown("./a.mp3\n./b.mp3\n./alpha/2.mp3\n./alpha/Disc 1/3.mp3\n./Beta/1.mp3\n"));
  run = Run_Cli({"list", "--recursive", "-0", "."}, Folder.Path());
  // The length is given because a string built from the literal alone would end at its first NUL.
  // The five paths with their NULs take 8 + 8 + 14 + 21 + 13 = 64 bytes, so the last path has its
  // NUL too.
  EXPECT_EQ(run.Out, Shown(std::string("./a.mp3\0./b.mp3\0./alpha/2.mp3\0./alpha/Disc 1/3.mp3\0./Beta/1.mp3\0", 64)));
  // Without -r, the folder alone, as always.
  EXPECT_EQ(Run_Cli({"list", "."}, Folder.Path()).Out, Shown("./a.mp3\n./b.mp3\n"));
}

TEST_F(CliTreeTest, LinksToFoldersAreNotFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
  Temp_Folder outside;
  Write_File(outside / "other.mp3", Untagged);
  Make({{"sub/in.mp3", Untagged}});
  // This link points back at the tree's own root, so a walk that followed it would meet sub/in.mp3
  // again through sub/loop. The next one leads out of the tree, to a song that must keep its
  // bytes.
  std::filesystem::create_directory_symlink(Folder.Path(), Folder / "sub/loop");
  std::filesystem::create_directory_symlink(outside.Path(), Folder / "out");
  const Cli_Run run = Run_Cli({"set", "-r", "--album", "X", "."}, Folder.Path());
  // A skipped link is no failure: the status stays 0 and the single output line is the real
  // file's.
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Shown("tagged: ./sub/in.mp3\n"));
  EXPECT_EQ(Read_File(outside / "other.mp3"), Untagged);
}

TEST_F(CliTreeTest, AFolderThatCannotBeListedIsOneFailureLineAndTheRunGoesOn) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows opens a path of any length, so no folder is too deep to list";
#endif
  Make({{"a.mp3", Untagged}, {"zz/b.mp3", Untagged}});
  const Too_Deep deep(Folder.Path());
  ASSERT_EQ(deep.Levels(), 24);
  // One command that only reads and one that writes, as both must get past the folder. The output
  // is searched for the path alone because "set" puts "tagged: " before it and "list" does not.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"list", "-r", "."}, std::vector<std::string>{"set", "-r", "--year", "1999", "."}}) {
    const Cli_Run run = Run_Cli(command, Folder.Path());
    EXPECT_EQ(run.Status, 1) << command[0];
    EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_NE(run.Err.find(": cannot list the folder: the path is too long"), std::string::npos) << run.Err;
    EXPECT_NE(run.Out.find(Shown("./zz/b.mp3")), std::string::npos) << run.Out;
  }
}

TEST_F(CliTreeTest, RenamesStayInTheirOwnFolders) {
  // Both tags give the same new name, "Artist - Title.mp3". The files don't collide, since each is
  // renamed within the folder it is in.
  Make({{"one/x.mp3", Tagged("Title", "Artist")}, {"two/y.mp3", Tagged("Title", "Artist")}});
  Cli_Run run = Run_Cli({"tag-to-file", "-r", "--dry-run", "."}, Folder.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Shown("would rename: ./one/x.mp3 -> ./one/Artist - Title.mp3\n"
                           "would rename: ./two/y.mp3 -> ./two/Artist - Title.mp3\n"));
  run = Run_Cli({"tag-to-file", "-r", "."}, Folder.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(std::filesystem::exists(Folder / "one/Artist - Title.mp3"));
  EXPECT_TRUE(std::filesystem::exists(Folder / "two/Artist - Title.mp3"));
  // These commands take files that aren't songs too, hence the .txt. The first turns "f_g%20h"
  // into "f g%20h" and leaves "%20" alone; the second starts from that name and gives "f g h". The
  // songs renamed above hold neither, so they add no lines.
  Make({{"a b/c_d.mp3", Untagged}, {"e/f_g%20h.txt", Untagged}});
  run = Run_Cli({"remove-underscores", "-r", "."}, Folder.Path());
  EXPECT_EQ(run.Out, Shown("renamed: ./a b/c_d.mp3 -> ./a b/c d.mp3\nrenamed: ./e/f_g%20h.txt -> ./e/f g%20h.txt\n"));
  run = Run_Cli({"remove-20", "-r", "."}, Folder.Path());
  EXPECT_EQ(run.Out, Shown("renamed: ./e/f g%20h.txt -> ./e/f g h.txt\n"));
}

TEST_F(CliTreeTest, AJournalOfATreeIsUndoneWhole) {
  Make({{"a.mp3", Tagged("A", "X")}, {"d/b.mp3", Tagged("B", "Y")}, {"d/e/c.mp3", Untagged},
        {"d/e/Artist - Title.mp3", Untagged}});
  // Despite its name this reads the three files anew at each call, so it gives their state at that
  // moment; the copy kept in `original` is what later states are compared with.
  const auto before = [&] {
    return std::vector<std::string>{Read_File(Folder / "a.mp3"), Read_File(Folder / "d/b.mp3"),
                                    Read_File(Folder / "d/e/c.mp3")};
  };
  const std::vector<std::string> original = before();
  Cli_Run run = Run_Cli({"set", "-r", "--dry-run", "--album", "New", "."}, Folder.Path());
  EXPECT_EQ(Lines(run.Out).size(), 4u);
  EXPECT_EQ(before(), original);
  // The journal lies inside the tree being changed, but its name doesn't end in ".mp3", so "set
  // -r" doesn't take it for a song.
  const std::string journal = (Folder / "undo.jsonl").string();
  run = Run_Cli({"set", "-r", "--journal", journal, "--album", "New", "."}, Folder.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // A second run appends to the same journal, this time given "d" and not ".". The single undo
  // below has to take back both runs.
  run = Run_Cli({"file-to-tag", "-r", "--journal", journal, "d"}, Folder.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(Read_File(Folder / "d/e/Artist - Title.mp3"), Untagged);
  EXPECT_NE(before(), original);
  run = Run_Cli({"undo", journal}, Folder.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(before(), original);
  EXPECT_EQ(Read_File(Folder / "d/e/Artist - Title.mp3"), Untagged);
}

// A run that walked subfolders lets undo reach below its folders, never out of
// them: a path that climbs back up by ".." is refused with the whole journal.
TEST_F(CliTreeTest, AJournalOfATreeReachesNoFileOutsideIt) {
  const std::string sub = (Folder / "sub").string();
  const std::string tag = Tag_Bytes_Of("New", "");
  const std::string old = Tag_Bytes_Of("Old", "");
  // Two digits a byte, high half first: 'T' is 0x54 and gives "54". The loop variable is unsigned
  // because a negative char would index before the digits.
  const auto hex = [](const std::string& bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
      static constexpr char digits[] = "0123456789abcdef";
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  };
  // A path as a JSON string (a Windows path's backslashes escaped).
  const auto quoted = [](const std::string& path) { return nlohmann::json(path).dump(); };
  // Builds a journal of three lines: the format, a run given just `sub`, and one tag change at
  // `path`. Without subfolders the key is left out altogether, not written as false.
  const auto journal_of = [&](const std::string& path, bool subfolders) {
    return "{\"orvane_journal\":2}\n{\"run\":{\"paths\":[" + quoted(sub) + "]" +
           (subfolders ? ",\"subfolders\":true" : "") + "}}\n{\"change\":\"tag\",\"path\":" + quoted(path) +
           ",\"former_length\":428,\"had_tag\":true,\"former\":\"" + hex(old) + "\",\"written\":\"" + hex(tag) +
           "\"}\n";
  };
  const std::string journal = (Folder / "undo.jsonl").string();
  struct Case {
    std::string Path;
    bool Subfolders;
    bool Refused;
  };
  // The first two rows differ only in the flag: a/b.mp3 is below `sub` but not directly in it. The
  // next two begin with `sub` yet resolve to b.mp3 beside it, so comparing the beginnings of paths
  // would let them through.
  const Case cases[] = {
      {sub + "/a/b.mp3", true, false},
      {sub + "/a/b.mp3", false, true},
      {sub + "/a/../../b.mp3", true, true},
      {sub + "/./../b.mp3", true, true},
      {(Folder / "b.mp3").string(), true, true},
  };
  for (const Case& c : cases) {
    Write_File(journal, journal_of(c.Path, c.Subfolders));
    const Cli_Run run = Run_Cli({"undo", "--dry-run", journal}, Folder.Path());
    // None of the songs named exists, so the test looks for this one message and leaves the status
    // unchecked.
    EXPECT_EQ(run.Err.find("a file outside the paths its run was given") != std::string::npos, c.Refused)
        << c.Path << " " << c.Subfolders << ": " << run.Err;
  }
}

TEST_F(CliTreeTest, LeftoversAreLookedForBelowWithR) {
  Make({{"a.mp3", Untagged}, {"x/y/song.mp3", Untagged}, {"x/y/.orvane-song.mp3-Ab12Cd", Untagged}});
  EXPECT_EQ(Run_Cli({"leftovers", "."}, Folder.Path()).Out, "");
  const Cli_Run run = Run_Cli({"leftovers", "-r", "."}, Folder.Path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // rfind from position 0 matches only at the start, so this checks how the output begins and
  // leaves the rest of it open.
  EXPECT_EQ(run.Out.rfind(Shown("unfinished new file: ./x/y/.orvane-song.mp3-Ab12Cd"), 0), 0u) << run.Out;
}

TEST_F(CliTreeTest, AnyCaseTakesUpperCaseNames) {
  Make({{"Artist - Title.MP3", Untagged}, {"low.mp3", Untagged}, {"sub/Mixed.Mp3", Untagged}});
  EXPECT_EQ(Run_Cli({"list", "."}, Folder.Path()).Out, Shown("./low.mp3\n"));
  EXPECT_EQ(Run_Cli({"list", "--any-case", "."}, Folder.Path()).Out, Shown("./Artist - Title.MP3\n./low.mp3\n"));
  EXPECT_EQ(Run_Cli({"list", "--any-case", "-r", "."}, Folder.Path()).Out,
            Shown("./Artist - Title.MP3\n./low.mp3\n./sub/Mixed.Mp3\n"));
  Cli_Run run = Run_Cli({"file-to-tag", "--any-case", "."}, Folder.Path());
  EXPECT_EQ(run.Out, Shown("tagged: ./Artist - Title.MP3\ntagged: ./low.mp3\n"));
  // The artist checked below was written by the file-to-tag run just before. The entries follow
  // the order of "list", so the one in the subfolder is last, at index 2.
  run = Run_Cli({"show", "--json", "--any-case", "-r", "."}, Folder.Path());
  const nlohmann::json shown = nlohmann::json::parse(run.Out);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0]["path"], "./Artist - Title.MP3");
  EXPECT_EQ(shown[0]["artist"], "Artist");
  EXPECT_EQ(shown[2]["path"], "./sub/Mixed.Mp3");
  // Tag to File still names its files ".mp3".
  run = Run_Cli({"tag-to-file", "--any-case", "."}, Folder.Path());
  EXPECT_EQ(run.Out, Shown("renamed: ./Artist - Title.MP3 -> ./Artist - Title.mp3\n"));
}

}  // namespace
}  // namespace Orvane::Testing
