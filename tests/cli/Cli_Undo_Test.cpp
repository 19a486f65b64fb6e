// orvane-cli's safety net: dry runs of the tag commands, lost-text warnings and
// --strict, the code page, show's track, and the journal with undo.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#endif

#include <nlohmann/json.hpp>
#include <random>

#ifndef _WIN32
#include "cli/Cli_Process.h"
#endif
#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

// Checks that what orvane-cli does to songs can be foreseen, is reported when text is lost, and
// can be taken back. Most tests fill Folder, run one or more commands there, and compare output
// and file contents with a copy taken earlier. Changes recorded in a journal are then undone, and
// the folder must match that copy again, names included. Journals are kept in Elsewhere, so they
// don't show up in these comparisons and a command given "." doesn't meet them.
class CliUndoTest : public ::testing::Test {
 protected:
  // Folder is the working directory, so "." and bare names such as "a.mp3" mean the test's own
  // files.
  Cli_Run Run(const std::vector<std::string>& arguments) { return Run_Cli(arguments, Folder.Path()); }

  // One song has no tag and two have one, so commands meet both a new tag and a changed one. The
  // names also give them a hyphen to split at and an underscore to remove.
  void Fill() {
    Write_File(Folder / "Jean-Michel Jarre - Oxygene.mp3", Audio(300));
    Write_File(Folder / "01_intro.mp3", Audio(200) + Tag_Bytes_Of("Intro", "Good Artist", "Album", "1999", "", 17));
    Write_File(Folder / "02 song.mp3", Audio(100) + Tag_Bytes_Of("Song", "Good Artist", "Album", "1999", "", 17));
  }

  Temp_Folder Folder;
  Temp_Folder Elsewhere;  // for the journal
};

TEST_F(CliUndoTest, DryRunsChangeNothingAndSayWhatWouldChange) {
  Fill();
  const auto before = Folder_Contents(Folder.Path());
  // The first song is named twice, by itself and through ".". Both lines show the old title
  // "Intro", because the first mention wrote nothing.
  const Cli_Run set = Run({"set", "--dry-run", "--title", "New", "--genre", "Jazz", "01_intro.mp3", "."});
  EXPECT_EQ(set.Status, 0);
  EXPECT_EQ(set.Err, "");
  EXPECT_EQ(Lines(set.Out),
            (std::vector<std::string>{
                "would tag: 01_intro.mp3: title \"Intro\" -> \"New\", genre 17 -> 8",
                Shown("would tag: ./01_intro.mp3: title \"Intro\" -> \"New\", genre 17 -> 8"),
                Shown("would tag: ./02 song.mp3: title \"Song\" -> \"New\", genre 17 -> 8"),
                Shown("would tag: ./Jean-Michel Jarre - Oxygene.mp3: new tag, title \"\" -> \"New\", genre 0 -> 8"),
            }));
  const Cli_Run file_to_tag = Run({"file-to-tag", "--dry-run", "."});
  EXPECT_EQ(file_to_tag.Status, 0);
  // The name is split at its first hyphen, even one without spaces: "Jean-Michel Jarre - Oxygene"
  // gives the artist "Jean" and the title "Michel Jarre - Oxygene". A name without a hyphen
  // becomes the title whole, and the artist is emptied.
  EXPECT_EQ(
      Lines(file_to_tag.Out),
      (std::vector<std::string>{
          Shown("would tag: ./01_intro.mp3: title \"Intro\" -> \"01_intro\", artist \"Good Artist\" -> \"\""),
          Shown("would tag: ./02 song.mp3: title \"Song\" -> \"02 song\", artist \"Good Artist\" -> \"\""),
          Shown("would tag: ./Jean-Michel Jarre - Oxygene.mp3: new tag, title \"\" -> \"Michel Jarre - Oxygene\", "
                "artist \"\" -> \"Jean\""),
      }));
  const Cli_Run unchanged = Run({"set", "--dry-run", "--album", "Album", "02 song.mp3"});
  EXPECT_EQ(unchanged.Out, "would tag: 02 song.mp3: no change\n");
  for (const char* command : {"tag-to-file", "remove-underscores"}) {
    EXPECT_EQ(Run({command, "--dry-run", "--journal", Text_Of(Elsewhere / "j"), "."}).Status, 0) << command;
  }
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
  EXPECT_FALSE(std::filesystem::exists(Elsewhere / "j")) << "a dry run keeps no journal";
}

TEST_F(CliUndoTest, LostTextIsAWarningAndAFailureOnlyWithStrict) {
  Write_File(Folder / "a.mp3", Audio(100));
  const std::string title = "A title much longer than thirty characters";
  const Cli_Run run = Run({"set", "--title", title, "--artist", "Кино", "a.mp3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "tagged: a.mp3\n");
  // Losses are counted in characters, not bytes: the artist is 8 bytes of UTF-8 but 4 characters.
  EXPECT_EQ(run.Err,
            "orvane-cli: a.mp3: warning: title cut to 30 characters\n"
            "orvane-cli: a.mp3: warning: artist: 4 characters not held by the code page\n");
  const std::string written = Read_File(Folder / "a.mp3");
  // The tag starts after 100 bytes of audio. Its title follows the 3-byte "TAG", and the artist
  // follows the 30-byte title, at 3 + 30 = 33. Each letter the code page lacks is written as one
  // '?'.
  EXPECT_EQ(written.substr(100 + 3, 30), title.substr(0, 30)) << "the field rule still writes";
  EXPECT_EQ(written.substr(100 + 33, 4), "????");

  const Cli_Run strict = Run({"set", "--strict", "--year", "20031", "a.mp3"});
  EXPECT_EQ(strict.Status, 1);
  EXPECT_EQ(strict.Err, "orvane-cli: a.mp3: warning: year cut to 4 characters\n");
  EXPECT_EQ(Run({"set", "--strict", "--year", "2003", "a.mp3"}).Status, 0);
}

TEST_F(CliUndoTest, EncodingChoosesTheCodePageAndShowSaysWhichAndTheTrack) {
  // These four bytes are "Кино" in Windows-1251, which is how the JSON below must read them.
  std::string tag = Tag_Bytes_Of("\xCA\xE8\xED\xEE", "Artist", "", "", "Comment");
  // The comment starts at 3 + 30 + 30 + 30 + 4 = 97 and is 30 bytes long. A zero at 97 + 28 = 125
  // marks the byte at 126 as a track number.
  tag[3 + 30 + 30 + 30 + 4 + 28] = '\0';  // ID3v1.1: the comment's last byte is the track
  tag[3 + 30 + 30 + 30 + 4 + 29] = 7;
  Write_File(Folder / "a.mp3", Audio(100) + tag);
  const Cli_Run run = Run({"show", "--json", "--encoding", "cp1251", "a.mp3"});
  EXPECT_EQ(run.Status, 0);
  const nlohmann::json files = nlohmann::json::parse(run.Out);
  EXPECT_EQ(files[0]["title"], "Кино");
  EXPECT_EQ(files[0]["comment"], "Comment");
  EXPECT_EQ(files[0]["track"], 7);
  EXPECT_EQ(files[0]["code_page"], "Windows-1251");

  // The code page may be given as "1251" as well as "cp1251". Empty error text shows that no
  // letter was lost, and the artist is stored one byte a letter.
  const Cli_Run set = Run({"set", "--encoding", "1251", "--artist", "Цой", "a.mp3"});
  EXPECT_EQ(set.Err, "");
  EXPECT_EQ(Read_File(Folder / "a.mp3").substr(100 + 33, 3), "\xD6\xEE\xE9");
}

TEST_F(CliUndoTest, JournalUndoesEveryKindOfChangeByteForByteAndByName) {
  Fill();
  const auto before = Folder_Contents(Folder.Path());
  const std::string journal = Text_Of(Elsewhere / "journal");
  // Four runs share one journal, and the renames among them change the names that later runs see.
  // Undo therefore has to unwind the changes in an order that still finds each file under the name
  // it has by then.
  EXPECT_EQ(Run({"file-to-tag", "--journal", journal, "."}).Status, 0);
  EXPECT_EQ(Run({"remove-underscores", "--journal", journal, "."}).Status, 0);
  EXPECT_EQ(Run({"tag-to-file", "--journal", journal, "."}).Status, 0);
  EXPECT_EQ(Run({"set", "--journal", journal, "--album", "X", "."}).Status, 0);
  // If the runs had changed nothing, the comparison after undo would hold without proving
  // anything.
  ASSERT_NE(Folder_Contents(Folder.Path()), before);

  const auto changed = Folder_Contents(Folder.Path());
  const Cli_Run dry = Run({"undo", "--dry-run", journal});
  EXPECT_EQ(dry.Status, 0) << dry.Err;
  EXPECT_EQ(dry.Err, "");
  EXPECT_FALSE(dry.Out.empty());
  EXPECT_EQ(Folder_Contents(Folder.Path()), changed) << "a dry run changes nothing";

  const Cli_Run undo = Run({"undo", journal});
  EXPECT_EQ(undo.Status, 0) << undo.Err;
  EXPECT_EQ(undo.Err, "");
  // Only the number of lines is compared between the dry and the real undo, not their wording.
  EXPECT_EQ(Lines(undo.Out).size(), Lines(dry.Out).size());
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);

  const Cli_Run again = Run({"undo", journal});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Out, "") << "what was taken back is not taken back twice";
}

TEST_F(CliUndoTest, FileChangedSinceIsLeftAloneAndNamed) {
  Write_File(Folder / "a.mp3", Audio(100));
  Write_File(Folder / "b.mp3", Audio(100));
  const std::string journal = Text_Of(Elsewhere / "journal");
  EXPECT_EQ(Run({"set", "--journal", journal, "--title", "New", "."}).Status, 0);
  EXPECT_EQ(Run({"set", "--title", "Theirs", "b.mp3"}).Status, 0);  // no journal: someone else's change
  const std::string theirs = Read_File(Folder / "b.mp3");

  // One file that can't be restored doesn't hold back the others: a.mp3 gets its old bytes, b.mp3
  // keeps the later title, and the status is 1.
  const Cli_Run undo = Run({"undo", journal});
  EXPECT_EQ(undo.Status, 1);
  // The journal holds each path absolute, so that undo can run anywhere.
  const std::string folder = Journal_Name(Folder.Path());
  EXPECT_EQ(undo.Out, "restored: " + folder + "a.mp3\n");
  EXPECT_EQ(undo.Err, "orvane-cli: " + folder + "b.mp3: not restored: changed since\n");
  EXPECT_EQ(Read_File(Folder / "a.mp3"), Audio(100));
  EXPECT_EQ(Read_File(Folder / "b.mp3"), theirs);
}

TEST_F(CliUndoTest, JournalRefusesAFileThatIsNoJournal) {
  Write_File(Folder / "a.mp3", Audio(100));
  const std::string song = Audio(100) + Tag_Bytes_Of("Song", "Artist");
  Write_File(Elsewhere / "song.mp3", song);
  const Cli_Run run = Run({"set", "--journal", Text_Of(Elsewhere / "song.mp3"), "--title", "New", "a.mp3"});
  // The journal is checked before any song is tagged, so both a.mp3 and the file mistaken for a
  // journal keep their bytes. The status is 2 here, while undo gives 1 for the same message.
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("is not an orvane-cli journal"), std::string::npos) << run.Err;
  EXPECT_EQ(Read_File(Elsewhere / "song.mp3"), song);
  EXPECT_EQ(Read_File(Folder / "a.mp3"), Audio(100));
  const Cli_Run undo = Run({"undo", Text_Of(Elsewhere / "song.mp3")});
  EXPECT_EQ(undo.Status, 1);
  EXPECT_NE(undo.Err.find("is not an orvane-cli journal"), std::string::npos) << undo.Err;
}

#ifndef _WIN32
// "song_0042.mp3": names that sort as they are numbered.
std::string Numbered(int i) {
  // Pads to four digits: 42 has two, so two zeros go before it. The number must not exceed 9999,
  // since with five digits the unsigned subtraction would wrap to a huge count.
  std::string number = std::to_string(i);
  return "song_" + std::string(4 - number.size(), '0') + number + ".mp3";
}

TEST_F(CliUndoTest, RunKilledPartWayIsUndoneUpToWhereItStopped) {
  constexpr int Files = 1000;  // more than the few pages of output it can write ahead
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Each attempt starts from an empty folder and uses a journal of its own, so nothing is
    // carried over from the last one.
    std::filesystem::remove_all(Folder.Path());
    std::filesystem::create_directories(Folder.Path());
    for (int i = 0; i < Files; ++i) {
      const std::string name = Numbered(i);
      // Odd songs have no tag and must lose the new one; even songs must get their old tag back.
      Write_File(Folder / name, i % 2 ? Audio(200) : Audio(200) + Tag_Bytes_Of("Old", "Artist"));
    }
    const auto before = Folder_Contents(Folder.Path());
    const std::string journal = Elsewhere / ("journal" + std::to_string(attempt));
    // The kill is tied to a song between 1 and 120 of 1000, so much of the work is still ahead
    // when it comes. SIGKILL can't be caught, so the program gets no chance to tidy its journal.
    const int lines = std::uniform_int_distribution<int>(1, 120)(random);
    const Cli_Exit killed =
        Kill_Once_Written({"set", "--journal", journal, "--title", "New", "."}, Folder.Path(), Numbered(lines));
    ASSERT_EQ(killed.Signal, SIGKILL) << "the run ended before it was killed";
    // At least one song must have changed by then, or undo would have nothing to prove.
    ASSERT_NE(Folder_Contents(Folder.Path()), before);
    const Cli_Run undo = Run({"undo", journal});
    EXPECT_EQ(undo.Status, 0) << undo.Err;
    EXPECT_EQ(undo.Err, "");
    EXPECT_EQ(Folder_Contents(Folder.Path()), before) << "attempt " << attempt;
  }
}
#endif

}  // namespace
}  // namespace Orvane::Testing
