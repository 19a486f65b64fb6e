/*
 * Checks the copying of fields between an ID3v1 record and an ID3v2 tag at three levels. First
 * come conversions on values in memory: a tag becomes a record, the two are compared, and a record
 * becomes a set of changes. Then Id3v2_To_Tag and Tag_To_Id3v2 run on copies of fixture files,
 * where the bytes outside the written tag must stay the same. Last, the editor runs the same
 * operations through a fake window, and the tests compare messages, notices and the files after an
 * undo. Messages pile up until Take_Messages, so a step takes its own before the next.
 */
#include "editing/Id3v2_Step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "core/Fake_Window.h"
#include "core/Test_Files.h"
#include "core/Test_Id3v2.h"
#include "editing/Editor.h"
#include "id3v2/Id3v2_Codec.h"
#include "tag/Genres.h"

namespace Orvane {
namespace {

using namespace Testing;
using F = Id3v2_Field;

const std::filesystem::path Fixtures = ORVANE_ID3V2_FIXTURES;

// ID3v1 fields have a fixed width, so the text is cut at the first NUL and then loses its trailing
// padding; in this order, spaces before a NUL go too. The result is a copy that does not depend on
// the field.
std::string Shown(std::span<const char> field) { return std::string(Trim_Right(Until_Nul(Field_Text(field)))); }

Id3v2_Tag V2(std::array<std::string, Id3v2_Field_Count> fields, int version = 3) { return {version, fields}; }

TEST(Id3v2Step, TheId3v1RecordFromAnId3v2TagFollowsTheFieldRule) {
  const std::string long_title = "A Title Much Longer Than Thirty Characters";
  const TagInfo tag = Tag_From_Id3v2(V2({long_title, "東京 Artist", "Album", "2004-05", "Comment", "Jazz", "7"}));
  EXPECT_TRUE(Is_Tag_Header(tag.Header));
  // Thirty characters is all a title can hold: the text ends in "Than Thirt".
  EXPECT_EQ(Field_Text(tag.Title), long_title.substr(0, 30));
  // One '?' for each character, not for each of its three UTF-8 bytes.
  EXPECT_EQ(Shown(tag.Artist), "?? Artist");
  EXPECT_EQ(Field_Text(tag.Year), "2004");
  EXPECT_EQ(Shown(tag.Comment), "Comment");
  EXPECT_EQ(Track_Of(tag), 7);
  EXPECT_EQ(Genre_Code(tag), 8);

  struct Case {
    std::string track;
    int byte;
    std::string genre;
    int code;
  };
  // Track 255 is the largest a byte holds, so 256 gives 0, which means no track; "3/12" and "0"
  // give 0 as well. Genre names match without regard to case, and one with no ID3v1 code gives
  // 255.
  const Case cases[] = {{"", 0, "", 255},  {"255", 255, "rock", 17}, {"256", 0, "Synthwave", 255},
                        {"3/12", 0, "Other", 12}, {"0", 0, "Blues", 0}};
  for (const Case& c : cases) {
    const TagInfo t = Tag_From_Id3v2(V2({"", "", "", "", std::string(30, 'c'), c.genre, c.track}));
    EXPECT_EQ(Track_Of(t), c.byte) << c.track;
    EXPECT_EQ(Genre_Code(t), c.code) << c.genre;
    // A track number takes the last two bytes of the 30-byte comment, a NUL and the number. So of
    // the 30 c's 28 remain with track 255, and all 30 where the track is 0.
    EXPECT_EQ(Field_Text(t.Comment).substr(0, c.byte ? 28 : 30), std::string(c.byte ? 28 : 30, 'c')) << c.track;
  }
}

TEST(Id3v2Step, TheId3v1RecordIsInTheCodePageInUseAndSaysWhatItLost) {
  const Id3v2_Tag v2 = V2({"Привет мир", "Ärtist", std::string(31, 'a'), "", "", "", ""});
  std::vector<Field_Loss> lost;
  Tag_From_Id3v2(v2, &lost);
  // A loss holds whether the text was cut, how many characters were stored and how many of them
  // the code page lacks. "Привет мир" has 10 characters of which 9 are lost, as the space
  // survives; the 31 a's are cut to 30.
  EXPECT_EQ(lost, (std::vector<Field_Loss>{{"title", {false, 10, 9}}, {"album", {true, 30, 0}}}));

  Use_Code_Page(*Find_Code_Page(1251));
  lost.clear();
  const TagInfo tag = Tag_From_Id3v2(v2, &lost);
  // The code page in use is state outside this test, so it goes back to 1252 before the checks and
  // does not carry over into later tests.
  Use_Code_Page(*Find_Code_Page(1252));
  EXPECT_EQ(std::string(tag.Title.data(), 10), "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0");
  // In code page 1251 the Cyrillic title fits, and now the Ä of the artist is the character
  // without a place.
  EXPECT_EQ(lost, (std::vector<Field_Loss>{{"artist", {false, 6, 1}}, {"album", {true, 30, 0}}}));
}

TEST(Id3v2Step, DifferencesAreCountedAsTheRecordCanHoldThem) {
  Tag_Read v1;
  v1.Has_Tag = true;
  v1.Tag = Tag_From_Id3v2(V2({"Title", "Artist", "Album", "2001", "Note", "Rock", "9"}));
  struct Case {
    std::array<std::string, Id3v2_Field_Count> v2;
    std::vector<F> differences;
  };
  // Genres are compared by code: "rock" and "Rock" are both 17, while "Synthwave" has none,
  // becomes 255 and differs. A field that is empty in the ID3v2 tag but filled in the record
  // counts as a difference.
  const Case cases[] = {
      {{"Title", "Artist", "Album", "2001", "Note", "Rock", "9"}, {}},
      {{"Title", "Artist", "Album", "2001", "Note", "rock", "9"}, {}},
      {{"Other", "Artist", "Album", "2001", "Note", "Rock", "9"}, {F::Title}},
      {{"Title", "Artist", "Album", "2002", "", "Pop", ""}, {F::Year, F::Comment, F::Genre, F::Track}},
      {{"Title", "Artist", "Album", "2001", "Note", "Synthwave", "9"}, {F::Genre}},
  };
  for (const Case& c : cases) EXPECT_EQ(Id3v2_Differences(v1, V2(c.v2)), c.differences) << c.v2[0];

  // A text the record must cut agrees when the cut text does.
  Tag_Read cut;
  cut.Has_Tag = true;
  cut.Tag = Tag_From_Id3v2(V2({std::string(40, 'x'), "東京", "", "", "", "", ""}));
  EXPECT_TRUE(Id3v2_Differences(cut, V2({std::string(40, 'x'), "東京", "", "", "", "", ""})).empty());
  // The ID3v1 record of this program's own writes pads with spaces, others with NULs.
  Tag_Read nul_padded;
  nul_padded.Has_Tag = true;
  nul_padded.Tag = Parse(Tag_Bytes{});
  Assign(nul_padded.Tag.Header, "TAG");
  std::copy_n("Title", 5, nul_padded.Tag.Title.begin());
  // Code 0 is a real genre, "Blues", and would differ from the empty genre below.
  Set_Genre_Code(nul_padded.Tag, 255);
  EXPECT_TRUE(Id3v2_Differences(nul_padded, V2({"Title", "", "", "", "", "", ""})).empty());
  // Without a record, every field the ID3v2 tag fills.
  EXPECT_EQ(Id3v2_Differences(Tag_Read{}, V2({"Title", "", "", "1999", "", "", "3"})),
            (std::vector<F>{F::Title, F::Year, F::Track}));
}

TEST(Id3v2Step, ChangesIntoTheId3v2TagTouchOnlyWhatDiffers) {
  // The empty genre and track become code 255 and no track byte, so this record has nothing to
  // give for them.
  const TagInfo v1 = Tag_From_Id3v2(V2({"Old Title", "Artist", "Album", "19x9", "", "", ""}));
  const Id3v2_Tag v2 = V2({"New Title", "Artist", std::string(40, 'a'), "2001", "", "Jazz", "4"});
  const Id3v2_Changes changes = Id3v2_Changes_From_Tag(v1, v2, All_Id3v2_Fields);
  EXPECT_EQ(changes[0], "Old Title");
  EXPECT_FALSE(changes[1]) << "agrees";
  EXPECT_EQ(changes[2], "Album") << "differs, so the record's text is written";
  EXPECT_FALSE(changes[3]) << "a year that is not four digits is not written";
  EXPECT_FALSE(changes[4]);
  EXPECT_FALSE(changes[5]) << "a genre code without a name is not written";
  EXPECT_FALSE(changes[6]) << "a record without a track byte keeps the track";
  // The list limits what may be written: the album differs here too, but is not in it.
  const Id3v2_Changes title_only = Id3v2_Changes_From_Tag(v1, v2, std::array{F::Artist, F::Title});
  EXPECT_EQ(title_only[0], "Old Title");
  EXPECT_FALSE(title_only[2]);
}

class Id3v2Files : public ::testing::Test {
 protected:
  // The target must not exist yet, since copy_file throws when it does, so a name can be copied
  // once per folder. A fixture from a subfolder needs `as`, because the temporary folder has no
  // such subfolder.
  std::filesystem::path Copy(const std::string& name, const std::string& as = "") {
    const auto path = Folder / (as.empty() ? name : as);
    std::filesystem::copy_file(Fixtures / name, path);
    return path;
  }
  Temp_Folder Folder;
};

TEST_F(Id3v2Files, Id3v2ToTagWritesOnlyTheId3v1Record) {
  const auto only_v2 = Copy("v24-utf16.mp3");
  const std::string before = Read_File(only_v2);
  // With true as second argument the operation reports what it would do and leaves the file alone.
  EXPECT_EQ(Id3v2_To_Tag(only_v2, true).Result, Outcome::Changed);
  EXPECT_EQ(Read_File(only_v2), before) << "a dry run writes nothing";
  const File_Result result = Id3v2_To_Tag(only_v2);
  EXPECT_EQ(result.Result, Outcome::Changed);
  EXPECT_TRUE(result.Had_Tag);
  const std::string after = Read_File(only_v2);
  // The file had no ID3v1 record, so one of 128 bytes is added at the end, behind everything that
  // was there.
  ASSERT_EQ(after.size(), before.size() + 128);
  EXPECT_EQ(after.substr(0, before.size()), before);
  const TagInfo tag = Read_Tag(only_v2);
  EXPECT_EQ(Shown(tag.Title), "Ünïcödé ??");
  EXPECT_EQ(Shown(tag.Artist), "Artíst");
  EXPECT_EQ(Track_Of(tag), 7);
  EXPECT_EQ(Genre_Code(tag), 8);
  EXPECT_EQ(Id3v2_To_Tag(only_v2).Result, Outcome::Skipped) << "now in step";

  const auto both = Copy("both-disagree.mp3");
  const std::string both_before = Read_File(both);
  ASSERT_EQ(Id3v2_To_Tag(both).Result, Outcome::Changed);
  const std::string both_after = Read_File(both);
  // Here the old record is replaced and not followed by a second one: without their last 128 bytes
  // the two files are the same.
  EXPECT_EQ(both_after.substr(0, both_after.size() - 128), both_before.substr(0, both_before.size() - 128));
  EXPECT_EQ(Shown(Read_Tag(both).Title), "New Title");

  const auto plain = Folder / "plain.mp3";
  Write_File(plain, Audio(300));
  const File_Result none = Id3v2_To_Tag(plain);
  EXPECT_EQ(none.Result, Outcome::Skipped);
  // Skipped can also mean in step, so Had_Tag is what tells that there was no ID3v2 tag.
  EXPECT_FALSE(none.Had_Tag);
  EXPECT_EQ(Read_File(plain), Audio(300));
}

// What the ID3v1 record cannot take is told as lost text; a tag read only in
// part blanks no ID3v1 field it did not give; a record already so is not written.
TEST_F(Id3v2Files, Id3v2ToTagTellsWhatTheRecordCannotHoldAndBlanksNothingItCouldNotRead) {
  std::vector<Field_Loss> lost;
  Tag_From_Id3v2(V2({"T", "", "", "", "", "Synthwave", "300"}), &lost);
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_EQ(Describe_Loss(lost[0].Field, lost[0].Loss),
            "track: more than the 255 tracks the ID3v1 tag can number");
  EXPECT_EQ(Describe_Loss(lost[1].Field, lost[1].Loss), "genre: not a genre the ID3v1 tag has");

  // The title of this tag is in an encrypted frame: it is not known to be empty.
  const auto cut = Copy("hand-built/v23-encrypted-title.mp3", "cut.mp3");
  // The record gets a title that the encrypted frame cannot replace and a comment that the
  // readable COMM frame must.
  TagInfo v1;
  Assign(v1.Header, "TAG");
  Assign(v1.Title, "Old Title");
  Assign(v1.Comment, "Kept comment");
  Set_Genre_Code(v1, 17);
  ASSERT_FALSE(Write_Tag(v1, cut));
  const File_Result result = Id3v2_To_Tag(cut);
  ASSERT_EQ(result.Result, Outcome::Changed);
  EXPECT_EQ(Loss_Text(result.Lost),
            "ID3v2 tag: read only in part, so the fields it did not give were kept as they were");
  const TagInfo now = Read_Tag(cut);
  EXPECT_EQ(Shown(now.Title), "Old Title") << "a field the tag did not give";
  EXPECT_EQ(Shown(now.Comment), "TIT2 is encrypted") << "a field it gave";
  EXPECT_EQ(Track_Of(now), 8);

  // A record that already says what the ID3v2 tag would give: nothing written, nothing said.
  const std::string again = Read_File(cut);
  const File_Result second = Id3v2_To_Tag(cut);
  EXPECT_EQ(second.Result, Outcome::Skipped);
  // The tag is still read in part, but the note about it belongs to a write, and nothing was
  // written.
  EXPECT_TRUE(second.Lost.empty());
  EXPECT_EQ(Read_File(cut), again);

  Tags_Read partial;
  partial.V2 = V2({"T", "", "", "", "", "", ""});
  partial.V2->Partial = true;
  EXPECT_EQ(Id3v2_Notice(partial).rfind("The ID3v2.3 tag could be read only in part. ", 0), 0u) << Id3v2_Notice(partial);
}

TEST_F(Id3v2Files, TagToId3v2WritesOnlyTheId3v2Tag) {
  const auto both = Copy("both-disagree.mp3");
  const std::string before = Read_File(both);
  EXPECT_EQ(Tag_To_Id3v2(both, true).Result, Outcome::Changed);
  EXPECT_EQ(Read_File(both), before);
  ASSERT_EQ(Tag_To_Id3v2(both).Result, Outcome::Changed);
  const std::string after = Read_File(both);
  // Each file is cut at its own tag size, since the new tag may be longer than the old one.
  EXPECT_EQ(after.substr(Id3v2_Size(after)), before.substr(Id3v2_Size(before))) << "audio and ID3v1 record";
  const Tags_Read read = Taglib_Id3v2().Read_Tags(both);
  ASSERT_TRUE(read.V2);
  EXPECT_EQ(read.V2->Version, 3);
  // The track stays "5" although the two tags differ in it, because the record has no track to
  // give.
  EXPECT_EQ(read.V2->Fields, (std::array<std::string, Id3v2_Field_Count>{"Old Title", "Old Artist", "New Album",
                                                                         "2019", "", "Rock", "5"}));

  for (const char* name : {"v23-latin1-padded.mp3", "v24-cut-short.mp3"}) {
    const auto path = Copy(name);
    const std::string content = Read_File(path);
    const File_Result result = Tag_To_Id3v2(path);
    EXPECT_EQ(Read_File(path), content) << name;
    EXPECT_NE(result.Result, Outcome::Changed) << name;
  }
  EXPECT_EQ(Tag_To_Id3v2(Folder / "v24-cut-short.mp3").Error, Id3v2_Error::Runs_Past_End);
  const auto plain = Folder / "plain.mp3";
  Write_File(plain, Audio(300) + Tag_Bytes_Of("Song", "Artist"));
  EXPECT_EQ(Tag_To_Id3v2(plain).Result, Outcome::Skipped);
  EXPECT_EQ(Read_File(plain), Audio(300) + Tag_Bytes_Of("Song", "Artist")) << "no ID3v2 tag is created";
}

// An access whose writes fail, to see the failure reach the user.
class Failing_Writes : public Id3v2_Access {
 public:
  // Reading goes to the real access, so the editor gets as far as the write before it meets an
  // error.
  Tags_Read Read_Tags(const std::filesystem::path& path) const override { return Taglib_Id3v2().Read_Tags(path); }
  std::error_code Write_Id3v2(const std::filesystem::path&, const Id3v2_Changes&, bool& had_tag,
                              const Before_Id3v2_Write&) const override {
    // Says that the tag was there, so the caller sees a failed write and not a file without an
    // ID3v2 tag.
    had_tag = true;
    ++Writes;
    return std::make_error_code(std::errc::no_space_on_device);
  }
  std::error_code Read_Id3v2_Bytes(const std::filesystem::path& path, std::string& tag,
                                   std::uint64_t& length) const override {
    return Taglib_Id3v2().Read_Id3v2_Bytes(path, tag, length);
  }
  std::error_code Replace_Id3v2(const std::filesystem::path& path, const std::string& tag) const override {
    return Taglib_Id3v2().Replace_Id3v2(path, tag);
  }
  mutable int Writes = 0;
};

class EditorId3v2 : public Id3v2Files {
 protected:
  EditorId3v2() {
    Editor.Load();
    Editor.On_Id3v2_Notice([this](const std::string& notice) { Notices.push_back(notice); });
  }
  // Declared before Editor, because members are built in this order and Editor is given the
  // window's ports.
  Fake_Window Window;
  // The type is written with its namespace because the member takes the same name.
  Orvane::Editor Editor{Window.Ports()};
  std::vector<std::string> Notices;
};

TEST_F(EditorId3v2, TheOpenFileTellsWhatItsId3v2TagSays) {
  Editor.Accept_Folder(Folder.Path());
  struct Case {
    const char* file;
    std::string notice;
  };
  const Case cases[] = {
      {"both-disagree.mp3",
       "The ID3v2.3 tag differs in Title, Artist, Year, Genre, Track. ID3v2.3: Title \"New Title\", Artist \"New "
       "Artist\", Year \"2020\", Genre \"Pop\", Track \"5\"."},
      {"v23-utf16-no-padding.mp3",
       "This file has an ID3v2.3 tag and no ID3v1 tag. ID3v2.3: Title \"Ünïcödé Title\", Artist \"Ärtist\", Year "
       "\"2010\", Comment \"No padding\"."},
      {"both-agree.mp3", ""},
      {"v24-cut-short.mp3", "The ID3v2 tag could not be read: its ID3v2 tag runs past the end of the file."},
  };
  for (const Case& c : cases) {
    Editor.Open_File(Copy(c.file));
    EXPECT_EQ(Editor.Id3v2_Notice_Text(), c.notice) << c.file;
  }
  Editor.Close_File_Click();
  EXPECT_EQ(Editor.Id3v2_Notice_Text(), "");
  // One call for each change of the text: set by the first file; cleared and set by the second;
  // cleared by the third; set by the fourth; cleared on closing.
  EXPECT_EQ(Notices.size(), 6u) << "cleared with the fields at each open, then set";
  EXPECT_EQ(Window.Text(Edit_Field::Title), "") << "closing clears";
}

TEST_F(EditorId3v2, KeepInStepFollowsEachId3v1WriteIntoTheId3v2Tag) {
  const auto file = Copy("both-disagree.mp3", "Someone - Something.mp3");
  Editor.Accept_Folder(Folder.Path());
  const std::string before = Read_File(file);

  Editor.Open_File(file);
  Window.Set_Text(Edit_Field::Title, "Typed Title");
  Editor.Update_Tag(file);
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tag_Updated)});
  EXPECT_EQ(Taglib_Id3v2().Read_Tags(file).V2->Fields[0], "New Title") << "off at start";

  Editor.Set_Keep_Id3v2(true);
  Editor.Open_File(file);
  Window.Set_Text(Edit_Field::Title, "Typed Title");
  Editor.Update_Tag(file);
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tag_Updated)});
  Tags_Read read = Taglib_Id3v2().Read_Tags(file);
  EXPECT_EQ(read.V2->Fields[0], "Typed Title");
  // The artist was not typed: it comes from the ID3v1 record through the box, and goes into the
  // ID3v2 tag with the others.
  EXPECT_EQ(read.V2->Fields[1], "Old Artist") << "all fields of Update Tag";
  std::string after = Read_File(file);
  // The audio lies between the ID3v2 tag, whose size can differ before and after, and the 128
  // bytes of the ID3v1 record.
  EXPECT_EQ(after.substr(Id3v2_Size(after), after.size() - Id3v2_Size(after) - 128),
            before.substr(Id3v2_Size(before), before.size() - Id3v2_Size(before) - 128))
      << "the audio";

  Editor.File2Tag_File(file);
  read = Taglib_Id3v2().Read_Tags(file);
  EXPECT_EQ(read.V2->Fields[0], "Something");
  EXPECT_EQ(read.V2->Fields[1], "Someone");

  Window.Set_Text(Edit_Field::Album, "Checked Album");
  // Fix_All_Tags writes the checked boxes to the folder's files, so the album changes and the
  // title stays "Something".
  Window.Set_Checked(Check_Box::Album, true);
  Editor.Fix_All_Tags(Folder.Path());
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tags_Updated, Texts::Program_Information)});
  read = Taglib_Id3v2().Read_Tags(file);
  EXPECT_EQ(read.V2->Fields[2], "Checked Album");
  EXPECT_EQ(read.V2->Fields[0], "Something");
  EXPECT_EQ(Id3v2_Differences(read.V1, *read.V2), std::vector<F>{F::Track})
      << "the fields written agree; the ID3v1 tag has no track to give";

  Editor.File2Tag_Folder(Folder.Path());
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tags_From_Names)});
}

TEST_F(EditorId3v2, AFailedId3v2WriteIsReportedLikeAnyOther) {
  Failing_Writes failing;
  Editor.Use_Id3v2(failing);
  Editor.Set_Keep_Id3v2(true);
  const auto file = Copy("v23-latin1-padded.mp3");
  Editor.Accept_Folder(Folder.Path());
  Editor.Open_File(file);
  Window.Set_Text(Edit_Field::Title, "Typed");
  Editor.Update_Tag(file);
  // Both tags or neither: the ID3v1 tag is not written either, and the fields stay.
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning("The tag could not be written to \"" + Display_Path(file) +
                                                        "\": the disk is full.")});
  EXPECT_FALSE(Read_Tag_From(file).Has_Tag);
  EXPECT_EQ(Editor.Current_File(), file);

  Editor.File2Tag_Folder(Folder.Path());
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Warning("No file was changed: 1 file could not be changed:\nv23-latin1-padded.mp3: the disk is full",
                                Texts::Information)});
  EXPECT_FALSE(Read_Tag_From(file).Has_Tag);
  TagInfo tag;
  Assign(tag.Header, "TAG");
  Assign(tag.Title, "Other Title");
  // Neither write above left an ID3v1 record, so one is written directly to give the next command
  // something to copy.
  ASSERT_FALSE(Write_Tag(tag, file));
  Editor.mnuTagsToV2_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Warning("No file was changed: 1 file could not be changed:\nv23-latin1-padded.mp3: the disk is full",
                                Texts::Information)});
  EXPECT_EQ(failing.Writes, 3);
}

TEST_F(EditorId3v2, TheMenuCommandsGuardAndReportLikeTheirNeighbours) {
  Editor.mnuV2ToTagFile_Click();
  Editor.mnuTagToV2File_Click();
  Editor.mnuV2ToTags_Click();
  Editor.mnuTagsToV2_Click();
  EXPECT_EQ(Window.Take_Messages(), (std::vector{Warning(Texts::Select_A_File), Warning(Texts::Select_A_File),
                                                 Warning(Texts::Choose_A_Folder), Warning(Texts::Choose_A_Folder)}));

  const auto only_v2 = Copy("v23-latin1-padded.mp3");
  const auto plain = Folder / "plain.mp3";
  Write_File(plain, Audio(300) + Tag_Bytes_Of("Song", "Artist"));
  const auto cut = Copy("v24-cut-short.mp3");
  Editor.Accept_Folder(Folder.Path());

  Editor.List_Click(plain);
  Editor.mnuV2ToTagFile_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(Texts::No_Id3v2_Tag)});
  Editor.List_Click(plain);
  Editor.mnuTagToV2File_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(Texts::No_Id3v2_Tag)});
  Editor.List_Click(only_v2);
  Editor.mnuTagToV2File_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(Texts::No_Tag)});
  // The command dropped the selection, so each one below selects its file anew.
  EXPECT_TRUE(Editor.Current_File().empty()) << "refreshed";
  Editor.List_Click(cut);
  Editor.mnuV2ToTagFile_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning("The tag could not be written to \"" + Display_Path(cut) +
                                                        "\": its ID3v2 tag runs past the end of the file.")});
  Editor.List_Click(only_v2);
  Editor.mnuV2ToTagFile_Click();
  EXPECT_TRUE(Window.Take_Messages().empty());
  EXPECT_EQ(Shown(Read_Tag(only_v2).Title), "Latin Title");

  // The files in step already, or without the tag to copy, are left alone by the
  // operation's own rules: only the damaged one was to be changed.
  const std::string nothing_changed =
      "No file was changed: 1 file could not be changed:\nv24-cut-short.mp3: its ID3v2 tag runs past the end of the "
      "file";
  // By now v23-latin1-padded.mp3 is in step and plain.mp3 has no ID3v2 tag, so neither is counted
  // as failed.
  Editor.mnuV2ToTags_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(nothing_changed, Texts::Information)});
  Editor.mnuTagsToV2_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(nothing_changed, Texts::Information)});
  EXPECT_EQ(Window.Item_Texts(), (std::vector<std::string>{"plain.mp3", "v23-latin1-padded.mp3", "v24-cut-short.mp3"}));
}

// Every file of the folder, name to bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  // Sorted by name, so two results compare equal whatever order the directory is read in.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = Read_File(entry.path());
  }
  return files;
}

TEST_F(EditorId3v2, UndoTakesBackEachId3v2CommandWhole) {
  const auto both = Copy("both-disagree.mp3", "a.mp3");
  Copy("v23-latin1-padded.mp3", "b.mp3");
  Copy("v24-utf16.mp3", "c.mp3");
  Editor.Accept_Folder(Folder.Path());
  // Taken once: each case must bring the folder back to this state, which is also where the next
  // one starts.
  const auto before = Contents(Folder.Path());
  struct Case {
    std::string name;
    std::function<void()> run;
    std::string restored;
  };
  // The counts follow from the files: all three have an ID3v2 tag to copy from, but a.mp3 alone
  // has an ID3v1 record, so "Tags to ID3v2" changes one file.
  const Case cases[] = {
      {"ID3v2 to Tag", [&] { Editor.List_Click(both); Editor.mnuV2ToTagFile_Click(); }, "Undo ID3v2 to Tag: 1 file restored."},
      {"Tag to ID3v2", [&] { Editor.List_Click(both); Editor.mnuTagToV2File_Click(); },
       "Undo Tag to ID3v2: 1 file restored."},
      {"ID3v2 to Tags", [&] { Editor.mnuV2ToTags_Click(); }, "Undo ID3v2 to Tags: 3 files restored."},
      {"Tags to ID3v2", [&] { Editor.mnuTagsToV2_Click(); }, "Undo Tags to ID3v2: 1 file restored."},
      {"Update Tag kept in step",
       [&] {
         Editor.Set_Keep_Id3v2(true);
         Editor.List_DblClick(both);
         Window.Set_Text(Edit_Field::Title, "Typed");
         Editor.UpdateTag_Click();
         Editor.Set_Keep_Id3v2(false);
       },
       "Undo Update Tag: 1 file restored."},
      {"Update All Tags kept in step",
       [&] {
         Editor.Set_Keep_Id3v2(true);
         Window.Set_Text(Edit_Field::Album, std::string(30, 'a'));
         Window.Set_Checked(Check_Box::Album, true);
         Editor.mnuAllTags_Click();
         Editor.Set_Keep_Id3v2(false);
       },
       "Undo Update All Tags: 3 files restored."},
  };
  for (const Case& c : cases) {
    c.run();
    (void)Window.Take_Messages();
    // Without this a command that did nothing would pass the comparison after the undo.
    ASSERT_NE(Contents(Folder.Path()), before) << c.name;
    Editor.mnuUndo_Click();
    EXPECT_EQ(Window.Take_Messages(), std::vector{Information(c.restored)}) << c.name;
    EXPECT_EQ(Contents(Folder.Path()), before) << c.name;
    // One undo must take back the whole command, including both tags of a file or the three files
    // of a folder.
    EXPECT_FALSE(Editor.Can_Undo()) << c.name;
  }
}

TEST_F(EditorId3v2, Id3v2ToTagSaysWhatTextWasLost) {
  const auto lossy = Copy("v24-utf16.mp3");  // its title holds 東京
  Copy("both-agree.mp3");
  Copy("v23-latin1-padded.mp3");
  Editor.Accept_Folder(Folder.Path());
  Editor.List_Click(lossy);
  Editor.mnuV2ToTagFile_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Information("Text lost: title: 2 characters not held by the code page")});
  // Without the undo the file would already be in step, and the folder run would skip it and
  // report no loss.
  Editor.mnuUndo_Click();
  (void)Window.Take_Messages();

  Editor.mnuV2ToTags_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Information(std::string(Texts::Tags_From_Id3v2) +
                                    "\n\n1 file lost text:\nv24-utf16.mp3: title: 2 characters not held by the code page")});
}

}  // namespace
}  // namespace Orvane
