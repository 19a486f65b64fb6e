// What orvane-cli does on Windows alone: names Windows refuses, files another
// program holds open, renames that change the case of a name only, and the
// locks that keep two runs at once from losing each other's updates.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

class CliWindowsTest : public ::testing::Test {
 protected:
  Cli_Run Run(const std::vector<std::string>& arguments) { return Run_Cli(arguments, Folder.Path()); }

  Temp_Folder Folder;
};

// A name its tag would give that Windows refuses is that file's failure, with
// the reason; the file keeps its name and the run goes on.
TEST_F(CliWindowsTest, ANameWindowsRefusesIsTheFilesFailure) {
  struct Case {
    const char* Title;
    const char* Refused;  // the new name
    const char* Reason;
  };
  const Case cases[] = {
      {"Why?", "Band - Why?.mp3", "Windows does not allow the characters"},
      {"AC:DC", "Band - AC:DC.mp3", "Windows does not allow the characters"},
      {"Say \"Hi\"", "Band - Say \"Hi\".mp3", "Windows does not allow the characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    std::filesystem::remove_all(Folder.Path());
    std::filesystem::create_directory(Folder.Path());
    const std::string refused = Audio(100) + Tag_Bytes_Of(c.Title, "Band");
    const std::string fine = Audio(100) + Tag_Bytes_Of("Fine", "Band");
    Write_File(Folder / "a.mp3", refused);
    Write_File(Folder / "b.mp3", fine);
    const Cli_Run run = Run({"tag-to-file", "."});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, Shown("renamed: ./b.mp3 -> ./Band - Fine.mp3\n"));
    EXPECT_TRUE(run.Err.starts_with(Shown("orvane-cli: ./a.mp3: not renamed to ./") + c.Refused + ": ")) << run.Err;
    EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
    EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_EQ(Folder_Contents(Folder.Path()),
              (std::map<std::string, std::string>{{"a.mp3", refused}, {"Band - Fine.mp3", fine}}));
  }
}

// A device's name, which every folder has already.
TEST_F(CliWindowsTest, ADevicesNameIsRefused) {
  const std::string song = Audio(100) + Tag_Bytes_Of("CON", "");
  Write_File(Folder / "a.mp3", song);
  const Cli_Run run = Run({"tag-to-file", "--pattern", "%title%", "a.mp3"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find("Windows keeps the name for a device"), std::string::npos) << run.Err;
  EXPECT_EQ(Folder_Contents(Folder.Path()), (std::map<std::string, std::string>{{"a.mp3", song}}));
}

// A player holds one file open without sharing it: that file fails with the
// reason, the others are written.
TEST_F(CliWindowsTest, AFileAnotherProgramHoldsIsNamedAndTheRunGoesOn) {
  const std::string before = Audio(200) + Tag_Bytes_Of("Song", "Artist");
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) Write_File(Folder / name, before);
  const Held_Open held(Folder / "b.mp3");
  ASSERT_TRUE(held.Holding());
  const Cli_Run run = Run({"set", "--album", "Album", "."});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, Shown("orvane-cli: ./b.mp3: it is in use by another program\n"));
  EXPECT_EQ(run.Out, Shown("tagged: ./a.mp3\ntagged: ./c.mp3\n"));
  EXPECT_EQ(Read_File(Folder / "c.mp3"), Audio(200) + Tag_Bytes_Of("Song", "Artist", "Album"));
}

// The name differs from the one its tag gives in case only: the file gets the
// new spelling, and no second file appears.
// The dry run says so first.
TEST_F(CliWindowsTest, ARenameInCaseOnlyGivesTheNewSpelling) {
  const std::string song = Audio(100) + Tag_Bytes_Of("Title", "Artist");
  Write_File(Folder / "artist - title.mp3", song);
  const Cli_Run dry = Run({"tag-to-file", "--dry-run", "."});
  EXPECT_EQ(dry.Status, 0) << dry.Err;
  EXPECT_EQ(dry.Out, Shown("would rename: ./artist - title.mp3 -> ./Artist - Title.mp3\n"));
  const Cli_Run run = Run({"tag-to-file", "."});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Shown("renamed: ./artist - title.mp3 -> ./Artist - Title.mp3\n"));
  EXPECT_EQ(Folder_Contents(Folder.Path()), (std::map<std::string, std::string>{{"Artist - Title.mp3", song}}));

  // Change Case's names too (its tags change with them).
  for (const bool dry_run : {true, false}) {
    std::vector<std::string> arguments = {"change-case", "--to", "upper", "--names", "Artist - Title.mp3"};
    if (dry_run) arguments.insert(arguments.begin() + 1, "--dry-run");
    const Cli_Run changed = Run(arguments);
    EXPECT_EQ(changed.Status, 0) << changed.Err;
    EXPECT_NE(changed.Out.find(std::string(dry_run ? "would rename" : "renamed") +
                               ": Artist - Title.mp3 -> ARTIST - TITLE.mp3\n"),
              std::string::npos)
        << changed.Out;
  }
  const auto contents = Folder_Contents(Folder.Path());
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_EQ(contents.begin()->first, "ARTIST - TITLE.mp3");
}

// The program keeps its recovery copies under LOCALAPPDATA, which Run_Cli points
// at the test program's own folder: a copy put there is one `leftovers` names,
// and none of the user's own shows.
TEST_F(CliWindowsTest, RecoveryCopiesAreLookedForInTheTestsOwnFolder) {
  const std::filesystem::path recovery = Cli_State_Folder() / "Orvane" / "recovery";
  std::filesystem::create_directories(recovery);
  Write_File(recovery / "recovery-song", "not what a rewrite writes");
  const Cli_Run run = Run({"leftovers", "."});
  std::filesystem::remove_all(Cli_State_Folder() / "Orvane");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Lines(run.Out).size(), 1u) << run.Out;
  EXPECT_EQ(run.Out.rfind("damaged recovery copy: " + Text_Of(recovery / "recovery-song"), 0), 0u) << run.Out;
}

// Two runs on one folder at once, each setting another field of every file:
// each waits for the other's lock on a file, so every file ends with both.
TEST_F(CliWindowsTest, TwoRunsAtOnceLoseNoUpdate) {
  constexpr std::size_t Files = 100;
  for (std::size_t i = 0; i < Files; ++i) {
    Write_File(Folder / ("song " + std::to_string(1000 + i) + ".mp3"),
               i % 2 ? Audio(300) : Audio(300) + Tag_Bytes_Of("Old", "Old"));
  }
  Cli_Run artists;
  std::thread other([&] { artists = Run({"set", "--artist", "A", "."}); });
  const Cli_Run titles = Run({"set", "--title", "T", "."});
  other.join();
  for (const Cli_Run* run : {&titles, const_cast<const Cli_Run*>(&artists)}) {
    EXPECT_EQ(run->Status, 0) << run->Err;
    EXPECT_EQ(Lines(run->Out).size(), Files);
  }
  const std::string both = Audio(300) + Tag_Bytes_Of("T", "A").substr(0, 63);
  std::size_t lost = 0;
  for (const auto& [name, content] : Folder_Contents(Folder.Path())) {
    if (content.size() != 300 + 128 || !content.starts_with(both)) ++lost;
  }
  EXPECT_EQ(lost, 0u) << "files that kept only one of the two changes";
}

// Four runs append to one journal at once: each waits for the one that holds
// it, each end names the line of its change, and undo takes back every change.
TEST_F(CliWindowsTest, FourRunsOnOneJournalUndoWhole) {
  constexpr int Runs = 4;
  constexpr int Files = 30;
  Temp_Folder elsewhere;
  const std::string journal = Text_Of(elsewhere / "journal");
  std::vector<std::vector<std::string>> arguments(Runs);
  for (int run = 0; run < Runs; ++run) {
    arguments[run] = {"set", "--journal", journal, "--title", "Run " + std::to_string(run)};
    for (int i = 0; i < Files; ++i) {
      const std::string name = std::to_string(run) + " song " + std::to_string(100 + i) + ".mp3";
      Write_File(Folder / name, i % 2 ? Audio(200) : Audio(200) + Tag_Bytes_Of("Old", "Artist"));
      arguments[run].push_back(name);
    }
  }
  const auto before = Folder_Contents(Folder.Path());
  std::vector<Cli_Run> runs(Runs);
  std::vector<std::thread> threads;
  for (int run = 0; run < Runs; ++run) threads.emplace_back([&, run] { runs[run] = Run(arguments[run]); });
  for (std::thread& thread : threads) thread.join();
  for (const Cli_Run& run : runs) {
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Lines(run.Out).size(), static_cast<std::size_t>(Files));
  }
  const std::string text = Read_File(elsewhere / "journal");
  std::size_t ends = 0;
  for (const std::string& line : Lines(text)) {
    const nlohmann::json object = nlohmann::json::parse(line);
    if (!object.contains("done")) continue;
    ++ends;
    const std::size_t at = object["done"]["change_at"];
    EXPECT_TRUE(std::string_view(text).substr(at).starts_with(R"({"change":"tag")")) << line;
  }
  EXPECT_EQ(ends, static_cast<std::size_t>(Runs * Files));
  const Cli_Run undo = Run({"undo", journal});
  EXPECT_EQ(undo.Status, 0) << undo.Err;
  EXPECT_EQ(undo.Err, "");
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
}

}  // namespace
}  // namespace Orvane::Testing
