/*
 * Checks that recorded changes to music files can be taken back exactly, and that files which no
 * longer match their record are left alone. Most tests write real files into a fresh folder,
 * change them through Update_Tag_Recorded and Rename_Recorded, and pass what a Recording collected
 * to Undo_Changes, then compare bytes, names and counts. The history tests hand an Undo_History to
 * the same two functions instead and take whole steps back. The last two tests touch no files: one
 * compares changes stored in Kept_Changes with what comes out, the other checks the text of
 * Undo_Lines.
 */
#include "editing/Undo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/Test_Files.h"
#include "core/Test_Recording.h"
#include "platform/Platform.h"

namespace Orvane {
namespace {

using namespace Testing;

// The returned function keeps only a view of the title, so the text must outlive the update. A
// literal does, and so does a temporary made in the same full expression as the
// Update_Tag_Recorded call.
Tag_Change Title_Change(std::string_view title) {
  return [title](TagInfo& tag, bool) {
    // The header is set along with the title because some of the files have no tag yet.
    Assign(tag.Header, "TAG");
    Assign(tag.Title, title);
  };
}

class Undo : public ::testing::Test {
 protected:
  Temp_Folder Folder;
};

TEST_F(Undo, PutsBackAnOverwrittenTagByteForByte) {
  const std::string before = Audio(500) + Tag_Bytes_Of("Old", "Artist", "Album", "1999", "Comment", 17);
  Write_File(Folder / "a.mp3", before);
  Recording recording;
  // The recorded calls return an error code, which is false when there was no error; ASSERT_FALSE
  // therefore means the change succeeded.
  ASSERT_FALSE(Update_Tag_Recorded(Folder / "a.mp3", Title_Change("New"), &recording));
  ASSERT_EQ(recording.Changes.size(), 1u);
  EXPECT_TRUE(recording.Changes[0].Write.Had_Tag);
  EXPECT_TRUE(recording.Changes[0].Left.has_value());
  // Without this check, an update that wrote nothing would let the comparison after the undo pass
  // as well.
  ASSERT_NE(Read_File(Folder / "a.mp3"), before);

  const Undo_Result result = Undo_Changes(recording.Changes);
  EXPECT_EQ(result.Restored, 1u);
  EXPECT_TRUE(result.Refused.empty());
  EXPECT_EQ(Read_File(Folder / "a.mp3"), before);
}

TEST_F(Undo, CutsOffATagItAdded) {
  // An empty file, one a byte too short to hold a 128-byte tag, and an ordinary one.
  for (const std::size_t size : {0u, 127u, 1000u}) {
    const std::string before = Audio(size);
    Write_File(Folder / "a.mp3", before);
    Recording recording;
    ASSERT_FALSE(Update_Tag_Recorded(Folder / "a.mp3", Title_Change("New"), &recording));
    // The tag must be appended, not written over audio: 127 bytes become 255. The undo then has to
    // cut at the old length.
    ASSERT_EQ(Read_File(Folder / "a.mp3").size(), size + 128);
    EXPECT_EQ(Undo_Changes(recording.Changes).Restored, 1u) << size;
    EXPECT_EQ(Read_File(Folder / "a.mp3"), before) << size;
  }
}

// The order matters because each change is recorded under the name the file had at that time.
// After the three changes only "a b c.mp3" exists, so the first rename cannot be taken back until
// the second one has been.
TEST_F(Undo, TakesBackARenameChainLastFirst) {
  Write_File(Folder / "a_b%20c.mp3", Audio(300));
  Recording recording;
  ASSERT_FALSE(Rename_Recorded(Folder / "a_b%20c.mp3", Folder / "a b%20c.mp3", &recording));
  ASSERT_FALSE(Rename_Recorded(Folder / "a b%20c.mp3", Folder / "a b c.mp3", &recording));
  ASSERT_FALSE(Update_Tag_Recorded(Folder / "a b c.mp3", Title_Change("New"), &recording));
  ASSERT_EQ(recording.Changes.size(), 3u);

  const Undo_Result result = Undo_Changes(recording.Changes);
  // Restored counts changes, not files: one file was changed three times.
  EXPECT_EQ(result.Restored, 3u);
  EXPECT_TRUE(result.Refused.empty());
  EXPECT_EQ(Read_File(Folder / "a_b%20c.mp3"), Audio(300));
  EXPECT_FALSE(std::filesystem::exists(Folder / "a b c.mp3"));
  EXPECT_FALSE(std::filesystem::exists(Folder / "a b%20c.mp3"));
}

TEST_F(Undo, LeavesAloneAFileChangedSinceAndSaysSo) {
  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path&)> meddle;
  };
  // Each case alters one thing an undo can recognise a file by. The name labels failures and also
  // selects the expected reason further down.
  const Case cases[] = {
      // Same length, same time, other tag bytes.
      {"tag bytes",
       [](const std::filesystem::path& file) {
         const auto time = std::filesystem::last_write_time(file);
         std::string bytes = Read_File(file);
         // The file is 200 + 128 = 328 bytes long, so this hits byte 228, which is byte 28 of the
         // tag and inside its title field.
         bytes[bytes.size() - 100] = 'X';
         Write_File(file, bytes);
         // With the length and time as recorded, only the tag bytes can give the change away.
         std::filesystem::last_write_time(file, time);
       }},
      // Same tag bytes, but the audio before them rewritten later.
      {"time",
       [](const std::filesystem::path& file) {
         std::string bytes = Read_File(file);
         bytes[0] = static_cast<char>(bytes[0] + 1);
         Write_File(file, bytes);
         // Moved on explicitly, since a quick rewrite could otherwise land on the same time stamp
         // as the recorded change.
         std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
       }},
      {"length", [](const std::filesystem::path& file) { Write_File(file, Read_File(file) + "more"); }},
      {"gone", [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
  };
  for (const Case& c : cases) {
    Write_File(Folder / "mine.mp3", Audio(200));
    Write_File(Folder / "theirs.mp3", Audio(200) + Tag_Bytes_Of("Old", "Artist"));
    Recording recording;
    ASSERT_FALSE(Update_Tag_Recorded(Folder / "mine.mp3", Title_Change("New"), &recording));
    ASSERT_FALSE(Update_Tag_Recorded(Folder / "theirs.mp3", Title_Change("New"), &recording));
    c.meddle(Folder / "theirs.mp3");
    // Taken after the meddling: these are the bytes the undo must leave in place.
    const std::string theirs = std::filesystem::exists(Folder / "theirs.mp3") ? Read_File(Folder / "theirs.mp3") : "";

    const Undo_Result result = Undo_Changes(recording.Changes);
    // theirs.mp3 was changed last, so it is tried and refused first; mine.mp3 must still be
    // restored after that.
    EXPECT_EQ(result.Restored, 1u) << c.name;
    ASSERT_EQ(result.Refused.size(), 1u) << c.name;
    EXPECT_EQ(result.Refused[0].Path, Folder / "theirs.mp3") << c.name;
    EXPECT_EQ(result.Refused[0].Reason, c.name == "gone" ? "no longer there" : "changed since") << c.name;
    EXPECT_EQ(Read_File(Folder / "mine.mp3"), Audio(200)) << c.name;
    if (c.name != "gone") {
      EXPECT_EQ(Read_File(Folder / "theirs.mp3"), theirs) << c.name;
    }
    // The report names the refused file without its folder.
    EXPECT_EQ(Undo_Lines(result),
              "1 of 2 files were restored.\n\n1 file was left alone:\ntheirs.mp3: " + result.Refused[0].Reason)
        << c.name;
  }
}

TEST_F(Undo, RenameBackNeverReplacesAFile) {
  Write_File(Folder / "a_b.mp3", Audio(100));
  Recording recording;
  ASSERT_FALSE(Rename_Recorded(Folder / "a_b.mp3", Folder / "a b.mp3", &recording));
  // The old name is now taken by a file that has nothing to do with the recorded rename.
  Write_File(Folder / "a_b.mp3", "someone else's");
  // The dry run goes first and must foresee the refusal that the real run then gives.
  for (const bool dry_run : {true, false}) {
    const Undo_Result result = Undo_Changes(recording.Changes, dry_run);
    EXPECT_EQ(result.Restored, 0u);
    ASSERT_EQ(result.Refused.size(), 1u);
    EXPECT_EQ(result.Refused[0].Reason, "its former name is taken");
  }
  EXPECT_EQ(Read_File(Folder / "a_b.mp3"), "someone else's");
  EXPECT_EQ(Read_File(Folder / "a b.mp3"), Audio(100));
}

TEST_F(Undo, ChangeRecordedWithoutItsEnd) {
  // What a journal holds when the run was killed between the record and the
  // change, or between the change and the record of its end.
  const std::string before = Audio(300) + Tag_Bytes_Of("Old", "Artist");
  Write_File(Folder / "a.mp3", before);
  Write_File(Folder / "b.mp3", Audio(300));
  Recording recording;
  ASSERT_FALSE(Update_Tag_Recorded(Folder / "a.mp3", Title_Change("New"), &recording));
  // From here on Before returns an error, which must stop an update before it writes. This stands
  // in for a run killed just after the record was made.
  recording.Refuse = std::make_error_code(std::errc::interrupted);
  EXPECT_TRUE(Update_Tag_Recorded(Folder / "b.mp3", Title_Change("New"), &recording));
  // Both changes were announced, but only the one to a.mp3 was reported as done.
  ASSERT_EQ(recording.Befores.size(), 2u);
  EXPECT_EQ(recording.Changes.size(), 1u);
  EXPECT_EQ(Read_File(Folder / "b.mp3"), Audio(300));  // refused before it was written

  std::vector<File_Change> unfinished = recording.Befores;
  // Without Left, the undo has no stamp of the finished change to compare with and must tell from
  // the file itself whether the change took place.
  for (File_Change& change : unfinished) change.Left.reset();
  const Undo_Result result = Undo_Changes(unfinished);
  // a.mp3 carries the new tag and is put back. b.mp3 never got one, so it counts as Unchanged
  // rather than Restored.
  EXPECT_EQ(result.Restored, 1u);
  EXPECT_EQ(result.Unchanged, 1u);
  EXPECT_TRUE(result.Refused.empty());
  EXPECT_EQ(Read_File(Folder / "a.mp3"), before);
  EXPECT_EQ(Read_File(Folder / "b.mp3"), Audio(300));
}

// A change that fails after it was recorded (the new name taken) is told as
// failed, never as done.
TEST_F(Undo, AChangeThatFailsIsToldAsFailed) {
  Write_File(Folder / "a_b.mp3", Audio(100));
  Write_File(Folder / "a b.mp3", "someone else's");
  Recording recording;
  // Rename_Recorded refuses to replace an existing file, and does so after Before was called, so
  // the change ends up in Failures.
  EXPECT_EQ(Rename_Recorded(Folder / "a_b.mp3", Folder / "a b.mp3", &recording), std::errc::file_exists);
  ASSERT_EQ(recording.Befores.size(), 1u);
  EXPECT_TRUE(recording.Changes.empty());
  ASSERT_EQ(recording.Failures.size(), 1u);
  ASSERT_TRUE(recording.Failures[0].Former.has_value()) << "the stamp that tells the file from another";
  // The stamp holds the size from before the change, here the 100 bytes of audio.
  EXPECT_EQ(recording.Failures[0].Former->Size, 100u);
  ASSERT_TRUE(Make_Unwritable(Folder / "a_b.mp3"));
  EXPECT_TRUE(Update_Tag_Recorded(Folder / "a_b.mp3", Title_Change("New"), &recording));
  Make_Writable(Folder / "a_b.mp3");
  // Still 1, from the failed rename above: the open fails before Before is called.
  EXPECT_EQ(recording.Befores.size(), 1u) << "a file that cannot be opened is never recorded";
}

// Without its end, a rename goes back only for the file it was made on: a file
// someone else put under the new name stays; the renamed one goes back.
TEST_F(Undo, ARenameWithoutItsEndGoesBackOnlyForItsOwnFile) {
  Write_File(Folder / "a_b.mp3", Audio(100));
  Recording recording;
  ASSERT_FALSE(Rename_Recorded(Folder / "a_b.mp3", Folder / "a b.mp3", &recording));
  std::vector<File_Change> unfinished = recording.Befores;
  unfinished[0].Left.reset();
  // The renamed file is moved aside and a stranger takes its place, so the recorded new name
  // exists but leads to the wrong file.
  std::filesystem::rename(Folder / "a b.mp3", Folder / "mine.mp3");
  Write_File(Folder / "a b.mp3", "someone else's");
  Undo_Result result = Undo_Changes(unfinished);
  ASSERT_EQ(result.Refused.size(), 1u);
  EXPECT_EQ(result.Refused[0].Reason, "changed since");
  EXPECT_EQ(Read_File(Folder / "a b.mp3"), "someone else's");

  std::filesystem::remove(Folder / "a b.mp3");
  // A rename changes neither the content nor the modification time, so the file under this name
  // matches its record again.
  std::filesystem::rename(Folder / "mine.mp3", Folder / "a b.mp3");
  result = Undo_Changes(unfinished);
  EXPECT_EQ(result.Restored, 1u);
  EXPECT_EQ(Read_File(Folder / "a_b.mp3"), Audio(100));
}

// An undo that ended between a restore and its mark leaves the file as it was
// before the change: the next undo counts it restored and touches nothing.
TEST_F(Undo, AFileAlreadyBackAsItWasCountsAsRestored) {
  Write_File(Folder / "a.mp3", Audio(300) + Tag_Bytes_Of("Old", "Artist"));
  Write_File(Folder / "b.mp3", Audio(300));
  Write_File(Folder / "c_d.mp3", Audio(300));
  Recording recording;
  ASSERT_FALSE(Update_Tag_Recorded(Folder / "a.mp3", Title_Change("New"), &recording));
  ASSERT_FALSE(Update_Tag_Recorded(Folder / "b.mp3", Title_Change("New"), &recording));
  ASSERT_FALSE(Rename_Recorded(Folder / "c_d.mp3", Folder / "c d.mp3", &recording));
  // The records stay in the Recording, so the loop below undoes the same three changes again, on
  // files that are already back.
  ASSERT_EQ(Undo_Changes(recording.Changes).Restored, 3u);
  const auto time = std::filesystem::last_write_time(Folder / "a.mp3");
  for (const bool dry_run : {true, false}) {
    const Undo_Result again = Undo_Changes(recording.Changes, dry_run);
    // These changes have their Left stamp, and a file already back as it was counts as Restored.
    // In ChangeRecordedWithoutItsEnd, where the stamp is missing, a file that was never changed
    // counts as Unchanged.
    EXPECT_EQ(again.Restored, 3u);
    EXPECT_TRUE(again.Refused.empty());
  }
  // The bytes alone would not show a needless rewrite of the same tag; the time does.
  EXPECT_EQ(std::filesystem::last_write_time(Folder / "a.mp3"), time);
  EXPECT_EQ(Read_File(Folder / "b.mp3"), Audio(300));
}

// A stop requested while an undo goes ends it after the change at hand.
TEST_F(Undo, StopsBetweenChangesWhenAsked) {
  Recording recording;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
    Write_File(Folder / name, Audio(100));
    ASSERT_FALSE(Update_Tag_Recorded(Folder / name, Title_Change("New"), &recording));
  }
  std::stop_source stop;
  std::size_t told = 0;
  // The callback is told of each change as it is dealt with and asks for the stop during the first
  // one. That change is still completed, and the next is not begun.
  const Undo_Result result = Undo_Changes(
      recording.Changes, false, [&](const File_Change&, Undo_Outcome, std::string_view) { ++told, stop.request_stop(); },
      Taglib_Id3v2(), stop.get_token());
  EXPECT_EQ(told, 1u);
  EXPECT_EQ(result.Restored, 1u);
  // c.mp3 was changed last, so it is the one restored.
  EXPECT_EQ(Read_File(Folder / "c.mp3"), Audio(100));
  // 100 bytes of audio and the 128 of the tag that is still there.
  EXPECT_EQ(Read_File(Folder / "a.mp3").size(), 228u);
}

TEST_F(Undo, DryRunTouchesNothing) {
  Write_File(Folder / "a_b.mp3", Audio(100));
  Recording recording;
  ASSERT_FALSE(Update_Tag_Recorded(Folder / "a_b.mp3", Title_Change("New"), &recording));
  ASSERT_FALSE(Rename_Recorded(Folder / "a_b.mp3", Folder / "a b.mp3", &recording));
  const std::string after = Read_File(Folder / "a b.mp3");
  // The tag change was recorded under a_b.mp3, a name that does not exist now and that a dry run
  // does not bring back. It must still count as restorable, as it would be once the rename had
  // been undone.
  const Undo_Result result = Undo_Changes(recording.Changes, true);
  EXPECT_EQ(result.Restored, 2u);
  EXPECT_EQ(Read_File(Folder / "a b.mp3"), after);
  EXPECT_FALSE(std::filesystem::exists(Folder / "a_b.mp3"));
}

TEST_F(Undo, HistoryTakesBackTheLastCommandFirst) {
  Write_File(Folder / "a.mp3", Audio(100));
  Undo_History history;
  EXPECT_TRUE(history.Empty());
  // Begin_Step opens a command; the changes recorded until the next call belong to it and are
  // undone together.
  history.Begin_Step();
  ASSERT_FALSE(Update_Tag_Recorded(Folder / "a.mp3", Title_Change("One"), &history));
  const std::string after_one = Read_File(Folder / "a.mp3");
  // An empty step must not use up an undo: the second Undo_Last below has to reach the change to
  // "One".
  history.Begin_Step();  // a command that changed nothing
  history.Begin_Step();
  ASSERT_FALSE(Update_Tag_Recorded(Folder / "a.mp3", Title_Change("Two"), &history));
  ASSERT_FALSE(Rename_Recorded(Folder / "a.mp3", Folder / "b.mp3", &history));
  EXPECT_FALSE(history.Empty());

  // Takes back the rename and then the title "Two", which leaves the file as the first command
  // left it.
  Undo_Result result = history.Undo_Last();
  EXPECT_EQ(result.Restored, 2u);
  EXPECT_EQ(Undo_Lines(result), "2 files were restored.");
  EXPECT_EQ(Read_File(Folder / "a.mp3"), after_one);
  result = history.Undo_Last();
  EXPECT_EQ(Undo_Lines(result), "1 file was restored.");
  EXPECT_EQ(Read_File(Folder / "a.mp3"), Audio(100));
  EXPECT_TRUE(history.Empty());
  // Undoing with nothing left is allowed and restores nothing.
  EXPECT_EQ(history.Undo_Last().Restored, 0u);
}

TEST_F(Undo, HistoryKeepsABoundedNumberOfCommands) {
  Write_File(Folder / "a.mp3", Audio(100));
  Undo_History history;
  // Five commands more than the history holds, each writing a different title so that the file
  // really changes every time.
  for (std::size_t i = 0; i < Undo_History::Most_Steps + 5; ++i) {
    history.Begin_Step();
    ASSERT_FALSE(Update_Tag_Recorded(Folder / "a.mp3", Title_Change(std::to_string(i)), &history));
  }
  EXPECT_EQ(history.Steps(), Undo_History::Most_Steps);
}

// The samples vary what a compact store could lose: missing stamps, shared and differing folders,
// each kind of change, and unusual paths. Each must come back equal and in the order it was added.
TEST(KeptChanges, GivesBackEveryChangeAsItWasAdded) {
  File_Change tag;
  tag.Path = "/music/rock/Artist - Title.mp3";
  tag.Write = Tag_Write{4096, true, {}, {}, 1'700'000'000'123'456'789};
  // Former and Written get different letters, so a mix-up of the two would show.
  tag.Write.Former.fill('o');
  tag.Write.Written.fill('w');
  tag.Former = File_Stamp{4096, 1'700'000'000'123'456'789};
  tag.Left = File_Stamp{4096, 1'800'000'000'000'000'001};
  File_Change appended = tag;
  appended.Path = "/music/pop/b.mp3";  // another folder, then back to the first
  appended.Write.Had_Tag = false;
  appended.Left.reset();  // its end was never told
  File_Change rename;
  rename.What = File_Change::Kind::Rename;
  rename.Path = "/music/rock/a b.mp3";
  // The two names of a rename may lie in different folders, so neither can be derived from the
  // other.
  rename.Former_Path = "/elsewhere/a_b.mp3";
  rename.Left = File_Stamp{10, 20};
  File_Change id3v2;
  id3v2.What = File_Change::Kind::Id3v2;
  id3v2.Path = "/music/rock/c.mp3";
  // The former tag is 6 bytes of content and 2042 zeros, 2048 in all. The zeros are what
  // Tag_Bytes() leaves out below.
  id3v2.V2 = Id3v2_Change{9000, Delta_Of(std::string("ID3old") + std::string(2042, '\0'), "ID3new")};
  id3v2.Former = File_Stamp{9000, 1};
  id3v2.Left = File_Stamp{11048, 2};
  File_Change relative = tag;
  // A path with no folder part at all, while at_root below has the root itself as its folder.
  relative.Path = "d.mp3";
  File_Change at_root = rename;
  at_root.Path = "/e.mp3";
  at_root.Former_Path = "f.mp3";
  File_Change not_utf8 = tag;
#ifdef _WIN32
  // Windows names are UTF-16, never bytes no decoder accepts: the nearest is a
  // name of the characters those bytes are in Windows-1252.
  not_utf8.Path = std::filesystem::path(L"/music/\u00ff\u00fe/\u00e9t\u00e9.mp3");
#else
  // POSIX file names are plain bytes. These are not valid UTF-8 and must come back unaltered, so a
  // store that converts its text would fail here.
  not_utf8.Path = "/music/\xff\xfe/\xe9t\xe9.mp3";
#endif
  // The same file as the first change and differing only in the bytes written: the two must stay
  // separate entries.
  File_Change second_tag = tag;
  second_tag.Write.Written.fill('x');

  const std::vector<File_Change> changes = {tag, appended, rename, id3v2, relative, at_root, not_utf8, second_tag};
  Kept_Changes kept;
  for (const File_Change& change : changes) kept.Add(change);
  EXPECT_EQ(kept.Size(), changes.size());
  EXPECT_EQ(kept.Tag_Bytes(), 6u) << "the former tag's own bytes, its padding counted only";
  const std::vector<File_Change> back = kept.Changes();
  ASSERT_EQ(back.size(), changes.size());
  // The index and path in the message show which sample was not given back.
  for (std::size_t i = 0; i < changes.size(); ++i) EXPECT_TRUE(back[i] == changes[i]) << i << " " << changes[i].Path;
}

TEST(UndoLines, NamesAtMostTwentyFiles) {
  Undo_Result result;
  result.Restored = 3;
  // Files 0 to 21 are refused, two more than the report names.
  for (int i = 0; i < 22; ++i) result.Refused.push_back({"/music/" + std::to_string(i) + ".mp3", "changed since"});
  const std::string lines = Undo_Lines(result);
  // The total is the 3 restored and the 22 refused.
  EXPECT_TRUE(lines.starts_with("3 of 25 files were restored.\n\n22 files were left alone:\n0.mp3: changed since\n"))
      << lines;
  // Files 0 to 19 make up the twenty that are named, which leaves 22 - 20 = 2 for the closing
  // line.
  EXPECT_TRUE(lines.ends_with("\n19.mp3: changed since\n... and 2 more.")) << lines;
}

}  // namespace
}  // namespace Orvane
