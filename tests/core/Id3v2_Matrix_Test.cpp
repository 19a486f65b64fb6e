// Every hand-built tag (tests/fixtures/id3v2/hand-built) through every command
// that writes a tag while an ID3v2 tag is there: either the frames nobody asked
// to change stay byte for byte, the changed fields hold the whole text and the
// audio is untouched, and an undo gives the file back byte for byte; or nothing
// at all is written and the reason is given.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Fake_Window.h"
#include "core/Test_Files.h"
#include "core/Test_Id3v2.h"
#include "core/Test_Recording.h"
#include "editing/Editor.h"
#include "editing/Id3v2_Step.h"
#include "tag/Tag_File.h"

namespace Orvane {
namespace {

using namespace Testing;
using F = Id3v2_Field;

const std::filesystem::path Hand_Built = std::filesystem::path(ORVANE_ID3V2_FIXTURES) / "hand-built";

const std::string Long_Title = "The Rise and Fall of Ziggy Stardust and the Spiders from Mars";
const std::string Cyrillic = "Дэвид Боуи";

// A file's parts: the ID3v2 tag, the audio, and the ID3v1 record if any.
struct Parts {
  std::string V2;
  std::string Audio;
  std::string V1;
};
Parts Split(const std::string& bytes) {
  const std::size_t v2 = Id3v2_Size(bytes);
  const bool has_v1 = bytes.size() >= v2 + 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
  const std::size_t audio_end = has_v1 ? bytes.size() - 128 : bytes.size();
  return {bytes.substr(0, v2), bytes.substr(v2, audio_end - v2), has_v1 ? bytes.substr(audio_end) : ""};
}

struct Operation {
  const char* name;
  // Runs the command on `file`, telling `recorder`; the fields it means to put
  // into the ID3v2 tag go into `expected`.
  std::function<File_Result(const std::filesystem::path& file, Change_Recorder* recorder, Id3v2_Changes& expected)>
      run;
  bool writes_v2 = true;
  std::function<void(const std::filesystem::path& file)> prepare = {};  // before the command
};

// An ID3v1 record that says another title and leaves every other field blank,
// which erases nothing.
void Give_Another_Title(const std::filesystem::path& file) {
  TagInfo v1;
  Assign(v1.Header, "TAG");
  Assign(v1.Title, "V1 Title");
  Set_Genre_Code(v1, 255);
  EXPECT_FALSE(Write_Tag(v1, file));
}

Id3v2_Changes Only(F field, const std::string& text) {
  Id3v2_Changes changes;
  changes[static_cast<std::size_t>(field)] = text;
  return changes;
}

class Id3v2Matrix : public ::testing::Test {
 protected:
  Temp_Folder Folder;
};

TEST_F(Id3v2Matrix, EveryWriteKeepsWhatItWasNotAskedToChangeOrWritesNothing) {
  const std::vector<Operation> operations = {
      {"set --keep-v2 --album",
       [](const std::filesystem::path& file, Change_Recorder* recorder, Id3v2_Changes& expected) {
         expected = Only(F::Album, Long_Title);
         Field_Values values;
         values.Texts[2] = Long_Title;
         return Keep_Id3v2_In_Step(
             file, expected, true, [&](Change_Recorder* r) { return Set_Fields(file, values, false, r); },
             Taglib_Id3v2(), recorder);
       }},
      {"file-to-tag --keep-v2",
       [](const std::filesystem::path& file, Change_Recorder* recorder, Id3v2_Changes& expected) {
         expected = Texts_Of_Name(file);
         return Keep_Id3v2_In_Step(
             file, expected, false, [&](Change_Recorder* r) { return File_To_Tag(file, false, r); }, Taglib_Id3v2(),
             recorder);
       }},
      {"to-v2",
       [](const std::filesystem::path& file, Change_Recorder* recorder, Id3v2_Changes& expected) {
         expected = Only(F::Title, "V1 Title");
         return Tag_To_Id3v2(file, false, Taglib_Id3v2(), recorder);
       },
       true, Give_Another_Title},
      {"from-v2",
       [](const std::filesystem::path& file, Change_Recorder* recorder, Id3v2_Changes& expected) {
         expected = {};
         return Id3v2_To_Tag(file, false, Taglib_Id3v2(), recorder);
       },
       false},
  };
  struct Case {
    const char* file;
    std::optional<Id3v2_Error> refused;                        // by every operation that writes the ID3v2 tag
    std::optional<Id3v2_Error> title_refused = std::nullopt;  // by those that change the title
  };
  const Case cases[] = {
      {"v23-extended-header.mp3", {}},
      {"v23-extended-header-crc.mp3", {}},
      {"v24-extended-header.mp3", {}},
      {"v23-zero-length-frame.mp3", {}},
      {"v23-invalid-frame-id.mp3", {}},
      {"v23-rvad.mp3", {}},
      {"v23-tdrc.mp3", {}},
      {"v23-tcon-numeric.mp3", {}},
      {"v23-utf16-frames.mp3", {}},
      {"v23-grouping-frame.mp3", {}},
      {"v23-grouping-title.mp3", {}},
      {"v23-encrypted-frame.mp3", {}},
      {"v23-encrypted-title.mp3", {}, Id3v2_Error::Unreadable_Field},
      {"v23-compressed-frame.mp3", {}},
      {"itunes-comm.mp3", {}},
      {"itunes-comm-with-comment.mp3", {}},
      {"v22.mp3", Id3v2_Error::Cannot_Write_V2_2},
      {"v24-footer-unsync.mp3", {}},
      {"v24-itunes-sizes.mp3", {}},
      {"v23-whole-tag-unsync.mp3", Id3v2_Error::Whole_Tag_Unsynchronised},
      {"v23-big-apic.mp3", {}},
      {"v24-multi-tpe1.mp3", {}},
      {"v23-two-tpe1.mp3", {}},
      {"v23-no-padding-full.mp3", {}},
      {"v23-nonzero-padding.mp3", {}},
      {"v23-frame-past-end.mp3", Id3v2_Error::Unreadable_Frames},
  };
  for (const Case& c : cases) {
    for (const Operation& operation : operations) {
      SCOPED_TRACE(std::string(c.file) + ", " + operation.name);
      const std::filesystem::path file = Folder / (Cyrillic + " - " + Long_Title + ".mp3");
      std::filesystem::remove(file);
      std::filesystem::copy_file(Hand_Built / c.file, file);
      if (operation.prepare) operation.prepare(file);
      const std::string before = Read_File(file);
      const Id3v2_Tag v2_before = *Taglib_Id3v2().Read_Tags(file).V2;
      Recording recording;
      Id3v2_Changes expected;
      const File_Result result = operation.run(file, &recording, expected);
      const std::string after = Read_File(file);
      const Parts was = Split(before);
      const Parts now = Split(after);
      const bool changes_title = expected[static_cast<std::size_t>(F::Title)].has_value() &&
                                 *expected[static_cast<std::size_t>(F::Title)] != v2_before[F::Title];
      const std::optional<Id3v2_Error> refused =
          !operation.writes_v2 ? std::nullopt : c.refused ? c.refused : changes_title ? c.title_refused : std::nullopt;
      if (refused) {
        EXPECT_EQ(result.Result, Outcome::Failed);
        EXPECT_EQ(result.Error, *refused);
        EXPECT_NE(Reason(result.Error).find("nothing was written"), std::string::npos) << Reason(result.Error);
        EXPECT_EQ(after, before) << "both tags or neither";
        EXPECT_TRUE(recording.Changes.empty());
        continue;
      }
      ASSERT_NE(result.Result, Outcome::Failed) << Reason(result.Error);
      EXPECT_EQ(now.Audio, was.Audio) << "the audio moved or changed";
      const Id3v2_Tag v2_after = *Taglib_Id3v2().Read_Tags(file).V2;
      if (!operation.writes_v2) {
        EXPECT_EQ(now.V2, was.V2) << "the ID3v2 tag was written";
        // A tag read in part gives no field it could not read to the record.
        if (v2_before.Partial && was.V1.size() == 128) {
          EXPECT_EQ(now.V1.substr(3, 30), was.V1.substr(3, 30));
        }
      } else {
        EXPECT_TRUE(Untouched_Frames_Kept(was.V2, now.V2, expected)) << "a frame nobody asked to change changed";
        EXPECT_EQ(now.V2.substr(0, 6), was.V2.substr(0, 6)) << "the version and the flags";
        for (std::size_t f = 0; f < Id3v2_Field_Count; ++f) {
          const std::string& want = expected[f] && !expected[f]->empty() ? *expected[f] : v2_before.Fields[f];
          EXPECT_EQ(v2_after.Fields[f], want) << Id3v2_Field_Names[f];
        }
      }
      const Undo_Result undone = Undo_Changes(recording.Changes);
      EXPECT_TRUE(undone.Refused.empty()) << (undone.Refused.empty() ? "" : undone.Refused[0].Reason);
      EXPECT_EQ(Read_File(file), before) << "the undo";
    }
  }
}

// The window's "Update Tag" with "Keep ID3v2 in Step": the boxes' whole texts go
// into the ID3v2 tag, a box the ID3v1 record could hold only cut keeps the
// ID3v2 text whole, and Undo gives the file back.
TEST_F(Id3v2Matrix, UpdateTagKeepsTheWholeTextsAndUndoesByteForByte) {
  Fake_Window window;
  Editor editor{window.Ports()};
  editor.Load();
  editor.Set_Keep_Id3v2(true);
  const std::filesystem::path file = Folder / "song.mp3";
  std::filesystem::copy_file(Hand_Built / "v23-utf16-frames.mp3", file);
  const std::string before = Read_File(file);
  editor.Accept_Folder(Folder.Path());
  editor.Open_File(file);
  // The album box shows the ID3v1 album, cut to 30 characters; the title is typed anew.
  window.Set_Text(Edit_Field::Title, Cyrillic + " — " + Long_Title);
  editor.Update_Tag(file);
  EXPECT_EQ(window.Take_Messages().size(), 1u) << "the lost-text note of the ID3v1 title";
  const Id3v2_Tag v2 = *Taglib_Id3v2().Read_Tags(file).V2;
  EXPECT_EQ(v2[F::Title], Cyrillic + " — " + Long_Title);
  EXPECT_EQ(v2[F::Album], "Ünïcödé: The Long Album Title Beyond Thirty");
  EXPECT_EQ(v2[F::Artist], Cyrillic) << "'?' in the ID3v1 box is no new text";
  EXPECT_TRUE(Untouched_Frames_Kept(Split(before).V2, Split(Read_File(file)).V2, Only(F::Title, "")));
  editor.mnuUndo_Click();
  EXPECT_EQ(window.Take_Messages().size(), 1u);
  EXPECT_EQ(Read_File(file), before);
}

}  // namespace
}  // namespace Orvane
