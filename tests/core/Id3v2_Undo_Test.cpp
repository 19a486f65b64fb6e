// Undo of ID3v2 writes: the former ID3v2 tag back byte for byte, padding
// included, in place or through a whole new file, and never over a file that
// someone changed since.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/Test_Files.h"
#include "core/Test_Id3v2.h"
#include "core/Test_Recording.h"
#include "editing/Batch.h"
#include "editing/Id3v2_Step.h"
#include "editing/Undo.h"
#include "id3v2/Id3v2_Codec.h"

namespace Orvane {
namespace {

using namespace Testing;
using F = Id3v2_Field;

const std::filesystem::path Fixtures = ORVANE_ID3V2_FIXTURES;

// Sets the title alone; the other entries stay unset, so a test that writes this expects the title
// to be the one frame it touched.
Id3v2_Changes Title(std::string title) {
  Id3v2_Changes changes;
  changes[static_cast<std::size_t>(F::Title)] = std::move(title);
  return changes;
}

// Each test works on copies in a folder of its own, so the fixtures stay as they are and can serve
// as the expected bytes after an undo.
class Id3v2Undo : public ::testing::Test {
 protected:
  std::filesystem::path Copy(const std::string& name) {
    const std::filesystem::path path = Folder / name;
    // A test may copy the same fixture twice, as the loop over two albums does with the first copy
    // still there; without overwrite_existing the second copy would throw.
    std::filesystem::copy_file(Fixtures / name, path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }

  Temp_Folder Folder;
  const Id3v2_Access& Access = Taglib_Id3v2();
};

// An album changed in a tag with a 200 KB picture: the undo keeps the changed
// frame and the header, not the picture, and gives the former tag back whole.
TEST(TagDelta, KeepsWhatTheWriteChangedAndGivesTheFormerTagBack) {
  const std::string file = Read_File(std::filesystem::path(ORVANE_ID3V2_FIXTURES) / "hand-built/v23-big-apic.mp3");
  const std::string former = file.substr(0, Id3v2_Size(file));
  // A one-letter album and one of 3000 letters. The limit of 200 bytes holds for both, because the
  // delta keeps former bytes and the long new text is in the written tag, not in the former one.
  for (const std::string& album : {std::string("X"), std::string(3000, 'a')}) {
    Id3v2_Changes changes;
    changes[static_cast<std::size_t>(F::Album)] = album;
    std::string written;
    ASSERT_FALSE(Render_Id3v2(former, changes, former.size(), written));
    const Tag_Delta delta = Delta_Of(former, written);
    EXPECT_LT(delta.Own_Bytes(), 200u) << album.size();
    EXPECT_TRUE(Is_Written(delta, written));
    EXPECT_TRUE(Is_Former(delta, former));
    EXPECT_EQ(Former_Tag(delta, written), former);

    std::string other = written;
    // One bit flipped, the length unchanged: a check of the size alone would take this for the
    // written tag.
    other[other.size() / 2] ^= 1;
    EXPECT_FALSE(Is_Written(delta, other));
    EXPECT_FALSE(Former_Tag(delta, other)) << "another tag gives no former tag";
    Tag_Delta made_up = delta;
    // The piece starts at the last byte and asks for two, so it runs one byte past the end.
    made_up.Former.push_back({Tag_Piece::Kind::Copy, {}, written.size() - 1, 2});
    EXPECT_FALSE(Former_Tag(made_up, written)) << "a piece past the written tag";
    // This takes the place of the bad copy piece, so the refusal now rests on the length alone. It
    // has to come before the zeros are made: 2^62 bytes could never be allocated.
    made_up.Former.back() = {Tag_Piece::Kind::Zeros, {}, 0, std::uint64_t{1} << 62};
    EXPECT_FALSE(Former_Tag(made_up, written)) << "pieces larger than the former tag";
  }
}

TEST_F(Id3v2Undo, ReplacingATagKeepsEveryByteAfterItAndNeedsATagToReplace) {
  const std::filesystem::path path = Copy("both-disagree.mp3");
  const std::string before = Read_File(path);
  const std::string rest = before.substr(Id3v2_Size(before));
  std::string tag;
  std::uint64_t length = 0;
  ASSERT_FALSE(Access.Read_Id3v2_Bytes(path, tag, length));
  EXPECT_EQ(tag, before.substr(0, Id3v2_Size(before)));
  EXPECT_EQ(length, before.size());
  // Cutting the zeros at the end leaves the header and the frames; what was cut is the padding,
  // whose length gives the middle case below.
  const std::string frames = tag.substr(0, tag.find_last_not_of('\0') + 1);
  for (const std::size_t padding : {std::size_t{0}, tag.size() - frames.size(), std::size_t{5000}}) {
    // The same frames in a smaller, the same and a larger space.
    std::string other = frames + std::string(padding, '\0');
    const std::size_t size = other.size() - 10;
    // The size in an ID3v2 header leaves out the ten header bytes and has seven bits to a byte,
    // the highest first in bytes 6 to 9. A size of 5000 is 39 * 128 + 8, so the bytes are 00 00 27
    // 08. With the old size left in, the header would not agree with the new padding.
    for (int i = 0; i < 4; ++i) other[static_cast<std::size_t>(9 - i)] = static_cast<char>((size >> (7 * i)) & 0x7F);
    // The file is not copied afresh between passes: each one replaces the tag the pass before
    // left, and the audio behind it must come through all three.
    ASSERT_FALSE(Access.Replace_Id3v2(path, other)) << padding;
    EXPECT_EQ(Read_File(path), other + rest) << padding;
  }
  const std::filesystem::path plain = Folder / "plain.mp3";
  Write_File(plain, Audio(300));
  // There is no tag to replace, so the call is refused and must not put one in front of the audio.
  EXPECT_EQ(Access.Replace_Id3v2(plain, tag), std::errc::operation_canceled);
  EXPECT_EQ(Read_File(plain), Audio(300));
}

TEST_F(Id3v2Undo, PutsBackTheFormerTagInPlaceAndWhenItGrew) {
  struct Case {
    const char* file;
    std::string title;
    // Whether the size of the tag changes. If it does, what follows the tag has to move; if not,
    // the padding absorbs the new title.
    bool grows;
  };
  const Case cases[] = {
      {"v23-latin1-padded.mp3", "Short", false},  // padding takes it; no ID3v1 tag
      {"both-disagree.mp3", "Short", false},      // both tags
      {"v23-latin1-padded.mp3", std::string(5000, 'x'), true},
      {"v23-utf16-no-padding.mp3", "A Longer Title Than Before", true},  // no padding, no ID3v1 tag
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = Copy(c.file);
    const std::string before = Read_File(path);
    // An hour back, and set before the recorded write. With the present time, a restored time
    // could not be told from one the write or the undo had just left.
    const auto time = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    std::filesystem::last_write_time(path, time);
    Recording recording;
    bool had_tag = false;
    ASSERT_FALSE(Write_Id3v2_Recorded(Access, path, Title(c.title), had_tag, &recording)) << c.file;
    ASSERT_EQ(recording.Changes.size(), 1u) << c.file;
    const std::string written = Read_File(path);
    ASSERT_NE(written, before) << c.file;
    EXPECT_EQ(Id3v2_Size(written) != Id3v2_Size(before), c.grows) << c.file;
    EXPECT_EQ(written.substr(Id3v2_Size(written)), before.substr(Id3v2_Size(before))) << c.file;

    const Undo_Result result = Undo_Changes(recording.Changes);
    EXPECT_EQ(result.Restored, 1u) << c.file;
    EXPECT_TRUE(result.Refused.empty()) << c.file;
    EXPECT_EQ(Read_File(path), before) << c.file;
    EXPECT_EQ(std::filesystem::last_write_time(path), time) << c.file;
    // The new file of a grown tag took the old one's place: nothing else is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), std::filesystem::directory_iterator{}),
              1)
        << c.file;
    // The next case may use another fixture, and a copy left here would make its count of one file
    // in the folder fail.
    std::filesystem::remove(path);
  }
}

// One command writes two tags and records two changes, but the result counts files: 1 restored,
// not 2. The long album also makes the ID3v2 tag grow, so the undo has to go through a change of
// size.
TEST_F(Id3v2Undo, BothTagsOfOneCommandAreTakenBackAsOneFile) {
  for (const std::string& album : {std::string("Kept"), std::string(3000, 'a')}) {
    const std::filesystem::path path = Copy("both-disagree.mp3");
    const std::string before = Read_File(path);
    Recording recording;
    Field_Values values;
    values.Texts[2] = album;
    Id3v2_Changes texts;
    texts[static_cast<std::size_t>(F::Album)] = album;
    const File_Result result = Keep_Id3v2_In_Step(
        path, texts, true, [&](Change_Recorder* recorder) { return Set_Fields(path, values, false, recorder); },
        Access, &recording);
    ASSERT_EQ(result.Result, Outcome::Changed);
    ASSERT_EQ(recording.Changes.size(), 2u);
    EXPECT_EQ(recording.Changes[1].What, File_Change::Kind::Id3v2);

    // The flag asks for a dry run: it reports what an undo would restore, and the next line checks
    // that the file still holds the changed tags.
    EXPECT_EQ(Undo_Changes(recording.Changes, true).Restored, 1u) << "a dry run follows the chain";
    EXPECT_NE(Read_File(path), before);
    const Undo_Result undone = Undo_Changes(recording.Changes);
    EXPECT_EQ(undone.Restored, 1u);
    // The message is evaluated only if the expectation fails, and then Refused has an entry, so
    // the index is valid.
    EXPECT_TRUE(undone.Refused.empty()) << undone.Refused[0].Reason;
    EXPECT_EQ(Undo_Lines(undone), "1 file was restored.");
    EXPECT_EQ(Read_File(path), before);
  }
}

TEST_F(Id3v2Undo, LeavesAloneAFileWhoseId3v2TagChangedSince) {
  const std::filesystem::path mine = Copy("v23-latin1-padded.mp3");
  const std::filesystem::path theirs = Copy("both-disagree.mp3");
  Recording recording;
  bool had_tag = false;
  ASSERT_FALSE(Write_Id3v2_Recorded(Access, mine, Title("Mine"), had_tag, &recording));
  ASSERT_FALSE(Write_Id3v2_Recorded(Access, theirs, Title("Mine"), had_tag, &recording));
  // Another program puts its own title in, in the same space and at the same time.
  const auto time = std::filesystem::last_write_time(theirs);
  // "Them" is as long as "Mine", and the time is put back afterwards. Size and time match the
  // record, so only the content of the tag can show the change.
  ASSERT_FALSE(Access.Write_Id3v2(theirs, Title("Them"), had_tag));
  std::filesystem::last_write_time(theirs, time);
  const std::string meddled = Read_File(theirs);

  const Undo_Result result = Undo_Changes(recording.Changes);
  EXPECT_EQ(result.Restored, 1u);
  ASSERT_EQ(result.Refused.size(), 1u);
  EXPECT_EQ(result.Refused[0].Path, theirs);
  EXPECT_EQ(result.Refused[0].Reason, "changed since");
  EXPECT_EQ(Read_File(theirs), meddled);
  EXPECT_EQ(Read_File(mine), Read_File(Fixtures / "v23-latin1-padded.mp3"));
}

TEST_F(Id3v2Undo, ChangeRecordedWithoutItsEnd) {
  // A run killed between the record and the write, or after the write.
  const std::filesystem::path written = Copy("v23-utf16-no-padding.mp3");
  const std::filesystem::path refused = Copy("v23-latin1-padded.mp3");
  Recording recording;
  bool had_tag = false;
  ASSERT_FALSE(Write_Id3v2_Recorded(Access, written, Title("A Much Longer Title"), had_tag, &recording));
  // From here the recorder refuses. The write must then fail and leave the file alone, though its
  // former state has already been noted: hence two entries in Befores.
  recording.Refuse = std::make_error_code(std::errc::interrupted);
  EXPECT_TRUE(Write_Id3v2_Recorded(Access, refused, Title("Never"), had_tag, &recording));
  ASSERT_EQ(recording.Befores.size(), 2u);
  EXPECT_EQ(Read_File(refused), Read_File(Fixtures / "v23-latin1-padded.mp3"));

  std::vector<File_Change> unfinished = recording.Befores;
  // Without Left, a change no longer says how the write left the file, as after a killed run. The
  // undo has to judge by the file itself: the written one is restored, and the other still has its
  // former tag and counts as unchanged.
  for (File_Change& change : unfinished) change.Left.reset();
  const Undo_Result result = Undo_Changes(unfinished);
  EXPECT_EQ(result.Restored, 1u);
  EXPECT_EQ(result.Unchanged, 1u);
  EXPECT_TRUE(result.Refused.empty());
  EXPECT_EQ(Read_File(written), Read_File(Fixtures / "v23-utf16-no-padding.mp3"));
}

TEST_F(Id3v2Undo, WriteThatChangesNothingIsNotRecorded) {
  const std::filesystem::path path = Copy("both-agree.mp3");
  Recording recording;
  EXPECT_EQ(Tag_To_Id3v2(path, false, Access, &recording).Result, Outcome::Skipped);
  bool had_tag = false;
  // Writing back the title just read is a real call with nothing to change. It succeeds, and the
  // recorder must not even have been given a former state.
  const std::string title = Taglib_Id3v2().Read_Tags(path).V2->Fields[0];
  EXPECT_FALSE(Write_Id3v2_Recorded(Access, path, Title(title), had_tag, &recording));
  EXPECT_TRUE(recording.Befores.empty());
}

TEST_F(Id3v2Undo, HistoryKeepsTheTagBytesOfItsCommandsBounded) {
  constexpr std::size_t Bound = 3000;
  Undo_History history(Bound);
  // Each call is one command with a single change that holds the given number of tag bytes.
  const auto step = [&](std::size_t bytes) {
    history.Begin_Step();
    File_Change change;
    change.What = File_Change::Kind::Id3v2;
    change.V2.Tags.Former = {Tag_Piece{Tag_Piece::Kind::Bytes, std::string(bytes, 'x'), 0, 0}};
    history.After(change);
  };
  // Three times 1000 is exactly 3000, which the bound still allows. One byte more makes 3001, so
  // the oldest goes and 2001 bytes remain in three commands. Then 5000 more makes 7001; the older
  // ones all go, and the last stays though it alone is over the bound.
  step(1000);
  step(1000);
  step(1000);
  EXPECT_EQ(history.Steps(), 3u) << "just within the bound";
  step(1);
  EXPECT_EQ(history.Steps(), 3u) << "over it: the oldest command goes";
  step(5000);
  EXPECT_EQ(history.Steps(), 1u) << "the last command is kept whole, alone";
}

}  // namespace
}  // namespace Orvane
