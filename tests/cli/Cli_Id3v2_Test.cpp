// orvane-cli and the ID3v2 tag: show, from-v2, to-v2 and --keep-v2.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <nlohmann/json.hpp>
#include <map>
#include <random>
#include <sstream>

#ifndef _WIN32
#include "cli/Cli_Process.h"
#endif
#include "cli/Run_Cli.h"
#include "core/Test_Files.h"
#include "platform/Platform.h"
#include "platform/Rewrite.h"

namespace Orvane::Testing {
namespace {

using nlohmann::json;

// Runs orvane-cli on prepared MP3 files in a temporary folder and checks exit status, printed text
// and the bytes left on disk. The usual path is to copy fixtures in, keep a snapshot of the
// folder, run commands, then compare either the JSON that `show` prints or the raw bytes with that
// snapshot. Tests of undo send several commands to one journal, kept in a second folder so that it
// never appears in the snapshot. The tests that kill a write part-way need fork and signals, so
// Windows builds leave them out.
const std::filesystem::path Fixtures = ORVANE_ID3V2_FIXTURES;

// The size of the ID3v2 tag at the start of `bytes` (its header's size field).
std::size_t Id3v2_Size(const std::string& bytes) {
  // The size field is bytes 6 to 9, highest first, with seven bits used in each, hence 128 and not
  // 256. Bytes 00 00 02 01 give 2 * 128 + 1 = 257, so the whole tag takes 267 bytes. The cast
  // keeps a byte of 0x80 or more from counting as negative. `bytes` must hold at least 10 bytes
  // and begin with a tag: neither is checked here.
  std::size_t size = 0;
  for (int i = 6; i < 10; ++i) size = size * 128 + static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  // The size field leaves out the 10-byte header itself. The result is therefore also the offset
  // of the first byte after the tag, which is how the tests use it with substr.
  return 10 + size;
}

// GoogleTest makes a new fixture object for each test, so both folders start empty and no test
// sees another's files.
class CliId3v2Test : public ::testing::Test {
 protected:
  // The program runs with Folder as its working folder, so tests pass bare names such as "a.mp3"
  // and expect them back in the output.
  Cli_Run Run(const std::vector<std::string>& arguments) { return Run_Cli(arguments, Folder.Path()); }
  // An empty `as` keeps the fixture's own name. A fixture from "hand-built/" needs a new name,
  // because Folder has no such subfolder to copy into. copy_file throws if the target exists, so a
  // test that wants a fresh copy must remove the old one first.
  void Copy(const std::string& name, const std::string& as = "") {
    std::filesystem::copy_file(Fixtures / name, Folder / (as.empty() ? name : as));
  }

  // Holds the music files and no journal, so that Folder_Contents before and after an undo can be
  // compared whole.
  Temp_Folder Folder;
  Temp_Folder Elsewhere;  // for the journal
};

// The two tags differ in most fields, so a value printed under the wrong heading would show. The
// ID3v1 part prints its empty comment and gives the genre as code and name; the ID3v2 part has no
// line for the comment it lacks and gives the genre as text.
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
  // A file with an ID3v1 tag alone, for the case where "id3v2" is null.
  Write_File(Folder / "plain.mp3", Audio(200) + Tag_Bytes_Of("Song", "Artist"));
  const Cli_Run run = Run({"show", "--json", "."});
  EXPECT_EQ(run.Status, 0);
  const json files = json::parse(run.Out);
  // Stops the test here on a wrong count: indexing a const json array past its end is undefined.
  // The files come sorted by name, so "plain.mp3" is files[0] and "v24-utf16.mp3" is files[1].
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0]["id3v2"].is_null());
  // "has_tag" speaks of the ID3v1 tag alone: it is false here although the file has a full ID3v2
  // tag.
  EXPECT_EQ(files[1]["has_tag"], false);
  EXPECT_EQ(files[1]["id3v2"], json::parse(R"({"version":"2.4","partial":false,"title":"Ünïcödé 東京","artist":"Artíst",
      "album":"Albüm","year":"2004","comment":"Cömment","genre":"Jazz","track":"7"})"));
}

TEST_F(CliId3v2Test, AnUnreadableId3v2TagIsReportedAndNothingWritten) {
  Copy("v24-cut-short.mp3", "cut.mp3");
  const auto before = Folder_Contents(Folder.Path());
  // Covers reading, writing in both directions and a dry run, with the file named directly and
  // found through its folder. All must fail in the same way.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"show", "cut.mp3"}, {"from-v2", "cut.mp3"}, {"to-v2", "."}, {"to-v2", "--dry-run", "cut.mp3"}}) {
    const Cli_Run run = Run(arguments);
    EXPECT_EQ(run.Status, 1) << arguments[0];
    // A file found through "." is reported as "./cut.mp3", one named directly as "cut.mp3". The
    // path is the last argument in each case, after any option.
    EXPECT_EQ(run.Err, "orvane-cli: " + Shown(arguments.back() == "." ? "./" : "") +
                           "cut.mp3: its ID3v2 tag runs past the end of the file\n")
        << arguments[0];
  }
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
}

// The three files cover the combinations: a.mp3 has both tags, b.mp3 only ID3v2 and c.mp3 only
// ID3v1. A file without the source tag is passed over silently and does not change the exit
// status.
TEST_F(CliId3v2Test, FromV2AndToV2WriteOneTagEachAndDryRunsNone) {
  Copy("both-disagree.mp3", "a.mp3");
  Copy("v23-latin1-padded.mp3", "b.mp3");
  Write_File(Folder / "c.mp3", Audio(200) + Tag_Bytes_Of("Song", "Artist"));
  const auto before = Folder_Contents(Folder.Path());

  // c.mp3 has no ID3v2 tag to read from, so it gets no line.
  Cli_Run run = Run({"from-v2", "--dry-run", "."});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(
      run.Out,
      // The padding goes from NULs to spaces: album and comment change too.
      Shown("would tag: ./a.mp3: title \"Old Title\" -> \"New Title\", artist \"Old Artist\" -> \"New Artist\", "
            "album \"New Album\" -> \"New Album\", year \"2019\" -> \"2020\", comment \"\" -> \"\", genre 17 -> 13\n"
            "would tag: ./b.mp3: new tag, title \"\" -> \"Latin Title\", artist \"\" -> \"Latin Artist\", "
            "album \"\" -> \"Album\", year \"\" -> \"1999\", comment \"\" -> \"A comment\", genre 0 -> 17\n"));
  run = Run({"to-v2", "--dry-run", "."});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Shown("would tag: ./a.mp3: ID3v2 title \"New Title\" -> \"Old Title\", artist \"New Artist\" -> "
                           "\"Old Artist\", year \"2020\" -> \"2019\", genre \"Pop\" -> \"Rock\"\n"))
      << "b.mp3 has no ID3v1 tag, c.mp3 no ID3v2 tag";
  // Checked after both dry runs and before the first real write, as `before` is also the reference
  // for the checks below.
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);

  run = Run({"to-v2", "a.mp3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "tagged: a.mp3\n");
  auto after = Folder_Contents(Folder.Path());
  // What follows the ID3v2 tag, audio and ID3v1 tag alike, must be untouched. Each side is cut at
  // its own tag's size, so the check would hold even if the rewritten tag had another length.
  EXPECT_EQ(after["a.mp3"].substr(Id3v2_Size(after["a.mp3"])), before.at("a.mp3").substr(Id3v2_Size(before.at("a.mp3"))));
  json shown = json::parse(Run({"show", "--json", "a.mp3"}).Out)[0]["id3v2"];
  EXPECT_EQ(shown["title"], "Old Title");
  EXPECT_EQ(shown["version"], "2.3");

  run = Run({"from-v2", "b.mp3", "c.mp3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "tagged: b.mp3\n");
  after = Folder_Contents(Folder.Path());
  // The new ID3v1 tag goes at the end, so the whole former file must still be the beginning of the
  // new one.
  EXPECT_EQ(after["b.mp3"].substr(0, before.at("b.mp3").size()), before.at("b.mp3"));
  EXPECT_EQ(after["c.mp3"], before.at("c.mp3"));
  // This takes the file's whole object, not its "id3v2" member as above: title and genre_code are
  // those of the new ID3v1 tag.
  shown = json::parse(Run({"show", "--json", "b.mp3"}).Out)[0];
  EXPECT_EQ(shown["title"], "Latin Title");
  EXPECT_EQ(shown["genre_code"], 17);
}

// The file's name is part of the test: file-to-tag reads artist "Band" and title "Song" from it at
// the end.
TEST_F(CliId3v2Test, KeepV2FollowsSetAndFileToTag) {
  Copy("both-disagree.mp3", "Band - Song.mp3");
  Cli_Run run = Run({"set", "--album", "Kept", "--genre", "Jazz", "."});
  EXPECT_EQ(run.Status, 0);
  json shown = json::parse(Run({"show", "--json", "."}).Out)[0]["id3v2"];
  EXPECT_EQ(shown["album"], "New Album") << "without --keep-v2";

  // The run before has already put these values in the ID3v1 tag. The file is still reported as
  // tagged, because its ID3v2 tag changes.
  run = Run({"set", "--keep-v2", "--album", "Kept", "--genre", "Jazz", "."});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Shown("tagged: ./Band - Song.mp3\n"));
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

// Four commands write to one journal and several files are changed more than once, so undo must
// take the changes back from the last to the first to reach the original bytes.
TEST_F(CliId3v2Test, JournalUndoesTheId3v2WritesByteForByte) {
  Copy("both-disagree.mp3", "a.mp3");
  Copy("v23-latin1-padded.mp3", "b.mp3");
  Copy("v24-utf16.mp3", "c.mp3");
  Copy("v23-utf16-no-padding.mp3", "d.mp3");  // without padding: every longer text makes it grow
  Copy("both-disagree.mp3", "Band - Song.mp3");
  const auto before = Folder_Contents(Folder.Path());
  const std::string journal = Text_Of(Elsewhere / "journal");
  // to-v2 comes first, while the two tags of a.mp3 still disagree; after from-v2 there would be
  // nothing left for it to write.
  EXPECT_EQ(Run({"to-v2", "--journal", journal, "a.mp3"}).Status, 0);
  EXPECT_EQ(Run({"from-v2", "--journal", journal, "."}).Status, 0);
  const Cli_Run set = Run({"set", "--keep-v2", "--journal", journal, "--album", "A Much Longer Album", "."});
  EXPECT_EQ(set.Status, 0) << set.Err;
  EXPECT_EQ(Run({"file-to-tag", "--keep-v2", "--journal", journal, "Band - Song.mp3"}).Status, 0);
  const auto changed = Folder_Contents(Folder.Path());
  // Makes sure the hard case took place: a tag that grows moves the audio behind it, and undo has
  // to move it back.
  ASSERT_NE(Id3v2_Size(changed.at("d.mp3")), Id3v2_Size(before.at("d.mp3"))) << "the ID3v2 tag grew";

  const Cli_Run dry = Run({"undo", "--dry-run", journal});
  EXPECT_EQ(dry.Status, 0) << dry.Err;
  EXPECT_EQ(Folder_Contents(Folder.Path()), changed);
  const Cli_Run undo = Run({"undo", journal});
  EXPECT_EQ(undo.Status, 0) << undo.Err;
  EXPECT_EQ(undo.Err, "");
  // Turns the dry run's text into what the real undo should print. "would restore: " is 15
  // characters long; its replacement does not contain the searched text, so the search can go on
  // from the same position.
  std::string would = dry.Out;
  for (std::size_t at = 0; (at = would.find("would restore: ", at)) != std::string::npos;) {
    would.replace(at, 15, "restored: ");
  }
  EXPECT_EQ(undo.Out, would) << "the dry run said what the undo did";
  // The journal holds each path absolute, so that undo can run anywhere.
  const std::string folder = Journal_Name(Folder.Path());
  // d.mp3 comes before c.mp3 because undo works backwards. Each was changed in both tags by
  // separate commands, yet gets a single line.
  EXPECT_NE(undo.Out.find("restored: " + folder + "d.mp3\nrestored: " + folder + "c.mp3\n"), std::string::npos)
      << "one line a file for both of its tags:\n" << undo.Out;
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
  // The first undo marked its work in the journal, so a second one finds nothing to take back.
  EXPECT_EQ(Run({"undo", journal}).Out, "");
}

// Tags other programs wrote, as a user meets them: a tag this program cannot
// write is named and left whole, both tags of it; an extended header hides no
// frame; an iTunes comment is never the comment.
TEST_F(CliId3v2Test, TagsItCannotWriteAreLeftWholeAndTheRestKeepEveryFrame) {
  Copy("hand-built/v22.mp3", "old.mp3");
  Copy("hand-built/v23-extended-header.mp3", "extended.mp3");
  Copy("hand-built/itunes-comm.mp3", "itunes.mp3");
  const auto before = Folder_Contents(Folder.Path());

  // --keep-v2 asks for both tags to be written. As the ID3v2.2 tag cannot be, the ID3v1 tag must
  // not be written either, or the two would part.
  Cli_Run run = Run({"set", "--keep-v2", "--album", "New", "old.mp3"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "orvane-cli: old.mp3: its ID3v2.2 tag cannot be written; nothing was written\n");
  EXPECT_EQ(Read_File(Folder / "old.mp3"), before.at("old.mp3"));

  run = Run({"show", "extended.mp3"});
  // The four leading spaces pick the line from the ID3v2 part; the ID3v1 fields are indented by
  // two.
  EXPECT_NE(run.Out.find("    Album:   Ünïcödé Sessions"), std::string::npos) << run.Out;
  run = Run({"set", "--keep-v2", "--album", "New", "extended.mp3"});
  EXPECT_EQ(run.Out, "tagged: extended.mp3\n");
  const std::string extended = Read_File(Folder / "extended.mp3");
  // Frames that --album does not concern must survive the rewrite of the tag.
  EXPECT_NE(extended.find("POPM"), std::string::npos);
  EXPECT_NE(extended.find("TXXX"), std::string::npos);
  EXPECT_NE(Run({"show", "extended.mp3"}).Out.find("    Album:   New\n"), std::string::npos);

  // The ID3v1 comment is empty: nothing erases iTunes' described comments.
  run = Run({"to-v2", "--dry-run", "itunes.mp3"});
  EXPECT_EQ(run.Out, "") << "both tags agree";
  EXPECT_EQ(Run({"to-v2", "itunes.mp3"}).Out, "");
  EXPECT_EQ(Read_File(Folder / "itunes.mp3"), before.at("itunes.mp3"));
}

#ifndef _WIN32
// A growing rewrite killed part-way: the next run names what it left, and
// `leftovers` puts the file back or clears the leftover away.
TEST_F(CliId3v2Test, WhatAnInterruptedRewriteLeftIsNamedAndPutRight) {
  // One way for a rewrite to be cut off, and what `leftovers` should make of it.
  struct Case {
    // Also the name of the case's subfolder and the path given to the program.
    const char* name;
    bool in_place;  // a file with another hard link is rewritten in place, after a recovery copy
    // The child process ends just before this step is carried out.
    Platform::Rewrite_Step kill_at;
    std::string listed;  // the kind `leftovers` lists
    std::vector<std::string> fix;
    std::string fixed;  // what the fix prints, the file's path for %
  };
  // Beside: the new file is written but has not replaced the original, which is still whole. In
  // place: the kill comes as the file's own blocks are about to be moved, so the recovery copy is
  // what brings it back.
  const Case cases[] = {
      {"beside", false, Platform::Rewrite_Step::Replace_Original, "unfinished new file", {"--remove"}, "removed: "},
      {"in place", true, Platform::Rewrite_Step::Move_Block, "recovery copy", {"--put-back"}, "put back: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = Folder / c.name;
    std::filesystem::create_directory(folder);
    const std::filesystem::path file = folder / "song.mp3";
    std::filesystem::copy_file(Fixtures / "hand-built/v23-no-padding-full.mp3", file);
    // The second name makes the link count 2. It lies in the other folder, so that the runs on
    // c.name do not meet it.
    if (c.in_place) std::filesystem::create_hard_link(file, Elsewhere / "other name.mp3");
    const std::string before = Read_File(file);
    // The child calls the rewrite itself, since Before_Step lets it stop at an exact step. It
    // leaves by _exit, which runs no destructors or exit handlers, so nothing is tidied up, much
    // as after a kill.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::error_code error;
      Platform::File opened = Platform::File::Open(file, Platform::File::Access::Read_Write, error);
      Platform::Rewrite_Settings settings;
      // Must be the folder the program itself uses, or the later `leftovers` run would not find
      // the recovery copy.
      settings.Recovery_Folder = Cli_State_Folder() / "orvane" / "recovery";
      // Small blocks, so that even this short file is moved in steps.
      settings.Block_Size = 64;
      // Status 0 means that the step was reached. If Replace_Head returns instead, the child ends
      // with 1 and the parent's check fails.
      settings.Before_Step = [&](Platform::Rewrite_Step step) {
        if (step == c.kill_at) ::_exit(0);
      };
      (void)Platform::Replace_Head(opened, file, 10, std::string(5000, 'x'), settings);
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "killed at the step";

    // The bytes as the killed child left them, to show below that a damaged file is not touched
    // again.
    const std::string left = Read_File(file);
    const Cli_Run set = Run({"set", "--title", "T", c.name});
    EXPECT_NE(set.Err.find("warning: left by an interrupted write of"), std::string::npos) << set.Err;
    // A file rewritten in place part-way may be damaged: nothing touches it.
    EXPECT_EQ(set.Out, c.in_place ? "" : "tagged: " + std::string(c.name) + "/song.mp3\n");
    if (c.in_place) {
      EXPECT_EQ(Read_File(file), left);
      // Naming the file directly is refused as well, with an error status, not just passed over as
      // in the folder run.
      EXPECT_EQ(Run({"set", "--title", "T", (std::filesystem::path(c.name) / "song.mp3").string()}).Status, 1);
    }
    Cli_Run run = Run({"leftovers", c.name});
    EXPECT_EQ(run.Status, 0);
    // One line also shows that the `set` run named the leftover without clearing it away.
    ASSERT_EQ(Lines(run.Out).size(), 1u) << run.Out;
    // rfind with position 0 can match only at the start, so this tests how the line begins.
    EXPECT_EQ(run.Out.rfind(c.listed + ": ", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find("song.mp3)"), std::string::npos) << run.Out;
    // Builds, for instance, "leftovers --remove beside": the option goes between the command and
    // the folder.
    std::vector<std::string> fix = {"leftovers"};
    fix.insert(fix.end(), c.fix.begin(), c.fix.end());
    fix.push_back(c.name);
    run = Run(fix);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.rfind(c.fixed, 0), 0u) << run.Out;
    EXPECT_EQ(Run({"leftovers", c.name}).Out, "") << "nothing left";
    // Only this case can be compared with `before`: in the other one the `set` run has given the
    // file a new title.
    if (c.in_place) {
      EXPECT_EQ(Read_File(file), before) << "put back whole";
    }
  }
}
#endif

// An album changed beside a 200 KB cover: the journal keeps the frames that
// changed, not the cover, and the undo still gives the file back byte for byte.
TEST_F(CliId3v2Test, JournalLinesKeepWhatChangedNotTheCover) {
  Copy("hand-built/v23-big-apic.mp3", "cover.mp3");
  const std::string before = Read_File(Folder / "cover.mp3");
  const std::filesystem::path journal = Elsewhere / "journal";
  for (const std::string& album : {std::string("X"), std::string(5000, 'a')}) {  // in place, then grown
    // A fresh journal for each round, so that the sizes below measure one change. Removing a
    // missing file is no error, which the first round relies on.
    std::filesystem::remove(journal);
    const Cli_Run set = Run({"set", "--keep-v2", "--journal", Text_Of(journal), "--album", album, "cover.mp3"});
    ASSERT_EQ(set.Status, 0) << set.Err;
    // The cover alone would take some 200,000 bytes on a line, more still in hex, so a limit of
    // 2048 shows that it was left out. Nor could the 5000-letter album stand there written out.
    std::size_t longest = 0;
    std::istringstream lines(Read_File(journal));
    for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
    EXPECT_LT(longest, 2048u) << album.size();
    EXPECT_LT(std::filesystem::file_size(journal), 4096u) << album.size();
    // The undo also puts the file back for the next round, so the test cannot go on if it fails.
    ASSERT_EQ(Run({"undo", journal.string()}).Status, 0);
    EXPECT_EQ(Read_File(Folder / "cover.mp3"), before) << album.size();
  }
}

// A journal written by the version that kept both tags whole still undoes.
TEST_F(CliId3v2Test, JournalOfTheEarlierFormStillUndoes) {
  // The journal is made by hand: the test changes the file itself, then writes the line an earlier
  // run would have left for that change.
  Copy("v23-latin1-padded.mp3", "a.mp3");
  const std::string before = Read_File(Folder / "a.mp3");
  ASSERT_EQ(Run({"to-v2", "a.mp3"}).Status, 0);  // nothing to do: no ID3v1 tag
  // Two lowercase digits a byte, high half first: 0x93 gives "93". Without the casts a byte from
  // 0x80 up could be negative and index outside the digits.
  const auto hex = [](const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
      constexpr std::string_view digits = "0123456789abcdef";
      out += digits[static_cast<unsigned char>(c) >> 4];
      out += digits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
  };
  const std::size_t size = Id3v2_Size(before);
  const std::string former = before.substr(0, size);
  // Both titles are 11 bytes long, so the tag's size stays true and the audio does not move. If
  // the title were not found, replace would throw.
  std::string written = former;
  written.replace(written.find("Latin Title"), 11, "Other Title");
  Write_File(Folder / "a.mp3", written + before.substr(size));
  // Drops the NUL padding at the end of a tag; the full size is recorded beside it in the journal,
  // so that the padding can be restored. For a tag of nothing but NULs, npos + 1 is 0 and the
  // result is empty.
  const auto trimmed = [](const std::string& tag) { return tag.substr(0, tag.find_last_not_of('\0') + 1); };
  const std::filesystem::path journal = Elsewhere / "journal";
  // Says version 1 and has no line for the run. dump() quotes and escapes the path. former_length
  // is the length of the whole file, former_tag_size that of the tag with its padding.
  Write_File(journal,
             "{\"orvane_journal\":1}\n{\"change\":\"id3v2\",\"path\":" + json(Text_Of(Folder / "a.mp3")).dump() +
                 ",\"former_length\":" + std::to_string(before.size()) + ",\"former_tag\":\"" + hex(trimmed(former)) +
                 "\",\"former_tag_size\":" + std::to_string(size) + ",\"written_tag\":\"" + hex(trimmed(written)) +
                 "\",\"written_tag_size\":" + std::to_string(size) + "}\n");
  const Cli_Run undo = Run({"undo", journal.string()});
  EXPECT_EQ(undo.Status, 0) << undo.Err;
  EXPECT_EQ(Read_File(Folder / "a.mp3"), before);
}

// The second write is not in the journal, so the tag no longer matches what the journal says was
// written. Undo must then fail and keep the newer text, not overwrite it with the old.
TEST_F(CliId3v2Test, Id3v2WriteChangedSinceIsLeftAloneAndNamed) {
  Copy("both-disagree.mp3", "a.mp3");
  const std::string journal = Text_Of(Elsewhere / "journal");
  EXPECT_EQ(Run({"to-v2", "--journal", journal, "a.mp3"}).Status, 0);
  EXPECT_EQ(Run({"set", "--keep-v2", "--title", "Theirs", "a.mp3"}).Status, 0);  // no journal
  const std::string theirs = Read_File(Folder / "a.mp3");
  const Cli_Run undo = Run({"undo", journal});
  EXPECT_EQ(undo.Status, 1);
  EXPECT_EQ(undo.Out, "");
  EXPECT_EQ(undo.Err, "orvane-cli: " + Journal_Name(Folder.Path(), "a.mp3") + ": not restored: changed since\n");
  EXPECT_EQ(Read_File(Folder / "a.mp3"), theirs);
}

TEST_F(CliId3v2Test, FromV2WarnsOfLostTextTakesAnEncodingAndDryRunsFieldByField) {
  Copy("v24-utf16.mp3", "c.mp3");  // its title holds 東京
  const std::string before = Read_File(Folder / "c.mp3");
  Cli_Run run = Run({"from-v2", "--dry-run", "c.mp3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out,
            "would tag: c.mp3: new tag, title \"\" -> \"Ünïcödé ??\", artist \"\" -> \"Artíst\", "
            "album \"\" -> \"Albüm\", year \"\" -> \"2004\", comment \"\" -> \"Cömment\", genre 0 -> 8\n");
  EXPECT_EQ(run.Err, "orvane-cli: c.mp3: warning: title: 2 characters not held by the code page\n");
  EXPECT_EQ(Read_File(Folder / "c.mp3"), before);

  // --strict changes only the exit status here: the file is tagged all the same, with the same
  // warning.
  run = Run({"from-v2", "--strict", "c.mp3"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "tagged: c.mp3\n");
  EXPECT_EQ(run.Err, "orvane-cli: c.mp3: warning: title: 2 characters not held by the code page\n");

  // Starts again from a file without an ID3v1 tag. The removal is needed, as Copy does not
  // overwrite.
  std::filesystem::remove(Folder / "c.mp3");
  Copy("v24-utf16.mp3", "c.mp3");
  // Code page 932 turns the loss round: it holds 東京 but not Ü, ï, ö and é, hence 4 characters. The
  // other fields have accented letters too, so the title's warning is searched for and not taken
  // as the whole output.
  run = Run({"from-v2", "--encoding", "932", "c.mp3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Err.find("orvane-cli: c.mp3: warning: title: 4 characters not held by the code page\n"),
            std::string::npos)
      << run.Err;
  const std::string after = Read_File(Folder / "c.mp3");
  // An ID3v1 tag is the last 128 bytes: "TAG", then 30 bytes of title, which so begin 125 bytes
  // before the end. Each of the two characters takes two bytes.
  EXPECT_NE(after.substr(after.size() - 125, 30).find("\x93\x8c\x8b\x9e"), std::string::npos) << "東京 in Shift JIS";
}

#ifndef _WIN32
// "song_0042.mp3": names that sort as they are numbered.
std::string Numbered(int i) {
  // Pads to four digits, so `i` must lie between 0 and 9999: with five digits the unsigned
  // subtraction would wrap round and the string's constructor would throw.
  std::string number = std::to_string(i);
  return "song_" + std::string(4 - number.size(), '0') + number + ".mp3";
}

// SIGKILL cannot be caught, so the run gets no chance to finish a file or its journal. Undo has to
// manage with whatever had reached the disk.
TEST_F(CliId3v2Test, ToV2RunKilledPartWayIsUndoneUpToWhereItStopped) {
  constexpr int Files = 1000;  // more than the few pages of output it can write ahead
  const std::string in_place = Read_File(Fixtures / "both-disagree.mp3");
  // No padding, and an ID3v1 title longer than the ID3v2 one: the tag grows.
  const std::string grows = Read_File(Fixtures / "v23-utf16-no-padding.mp3") + Tag_Bytes_Of("A Longer Title Here", "X");
  // Seeded afresh, so that runs of the test stop the program at different places.
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The last attempt may have left more than music files behind, so the folder is emptied and
    // made anew.
    std::filesystem::remove_all(Folder.Path());
    std::filesystem::create_directories(Folder.Path());
    // Files rewritten in place and files that grow take turns, so that the kill can fall in either
    // kind of write.
    for (int i = 0; i < Files; ++i) Write_File(Folder / Numbered(i), i % 2 ? grows : in_place);
    const auto before = Folder_Contents(Folder.Path());
    const std::string journal = Elsewhere / ("journal" + std::to_string(attempt));
    // The number of the file whose name in the output sets off the kill. At most 120 of 1000, it
    // leaves the run plenty still to do when the signal comes.
    const int lines = std::uniform_int_distribution<int>(1, 120)(random);
    const Cli_Exit killed = Kill_Once_Written({"to-v2", "--journal", journal, "."}, Folder.Path(), Numbered(lines));
    ASSERT_EQ(killed.Signal, SIGKILL) << "the run ended before it was killed";
    // The kill must come after some change, or the undo below would prove nothing.
    ASSERT_NE(Folder_Contents(Folder.Path()), before);
    const Cli_Run undo = Run({"undo", journal});
    EXPECT_EQ(undo.Status, 0) << undo.Err;
    EXPECT_EQ(undo.Err, "");
    // A new file that a kill caught before it took the original's place is left
    // beside it; the music files are as they were.
    auto after = Folder_Contents(Folder.Path());
    // Only names ending in ".mp3" are compared; this takes out the unfinished new file.
    std::erase_if(after, [](const auto& file) { return !file.first.ends_with(".mp3"); });
    EXPECT_EQ(after, before) << "attempt " << attempt;
  }
}
#endif

}  // namespace
}  // namespace Orvane::Testing
