/*
 * Checks the case conversion first as a plain text function, through a table of titles and styles,
 * and then as an edit of a file on disk. The second test takes one file through a dry run, a tag
 * change, a rename and an undo. Each step needs the state the one before it left, so their order
 * matters.
 */
#include "editing/Case_Convert.h"

#include <gtest/gtest.h>

#include "core/Test_Files.h"
#include "editing/Folder.h"
#include "editing/Undo.h"
#include "tag/Tag_File.h"

namespace Orvane {
namespace {

using namespace Testing;

TEST(CaseConvert, EachStyleOverRealWorldTitles) {
  struct Case {
    std::string text;
    Case_Style style;
    std::string expected;
  };
  // Context decides the result: "in" stays small inside "Back in Black", but "the" is raised at
  // the start and after a dash or colon, and "for" at the end. Capitals inside mixed text survive
  // ("BBC"), while "THE BEATLES" is recased.
  const Case cases[] = {
      {"the beatles", Case_Style::Title, "The Beatles"},
      {"THE BEATLES", Case_Style::Title, "The Beatles"},
      {"back in black", Case_Style::Title, "Back in Black"},
      {"AC/DC", Case_Style::Title, "AC/DC"},
      {"ac/dc", Case_Style::Title, "Ac/dc"},
      {"live at the BBC", Case_Style::Title, "Live at the BBC"},
      {"R.E.M. - the one i love", Case_Style::Title, "R.E.M. - The One I Love"},
      {"rocky ii: the return of the king", Case_Style::Title, "Rocky II: The Return of the King"},
      {"henry viii", Case_Style::Title, "Henry VIII"},
      {"radio mix (live)", Case_Style::Title, "Radio Mix (Live)"},
      {"song of the year", Case_Style::Title, "Song of the Year"},
      {"what are you waiting for", Case_Style::Title, "What Are You Waiting For"},
      {"björk - jóga", Case_Style::Title, "Björk - Jóga"},
      {"кино - группа крови", Case_Style::Title, "Кино - Группа Крови"},
      {"the beatles", Case_Style::Upper, "THE BEATLES"},
      {"Björk", Case_Style::Upper, "BJÖRK"},
      {"THE BEATLES", Case_Style::Lower, "the beatles"},
      {"ÉTÉ", Case_Style::Lower, "été"},
      {"THE ONE I LOVE", Case_Style::Sentence, "The one I love"},
      {"a day in the life of AC/DC part ii", Case_Style::Sentence, "A day in the life of AC/DC part II"},
      {"", Case_Style::Title, ""},
      {"  spaced   out  ", Case_Style::Title, "  Spaced   Out  "},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert_Case(c.text, c.style), c.expected) << c.text;
  // Style names match whatever their case, and an unknown name gives an empty result.
  EXPECT_EQ(Case_Style_Named("Title"), Case_Style::Title);
  EXPECT_EQ(Case_Style_Named("SENTENCE"), Case_Style::Sentence);
  EXPECT_FALSE(Case_Style_Named("camel"));
}

TEST(CaseConvert, TagFieldsAndNamesThroughTheUndoHistory) {
  Temp_Folder folder;
  const auto file = folder / "the beatles - let it be.mp3";
  const std::string tag = Tag_Bytes_Of("let it be", "THE BEATLES", "let it be", "1970", "a comment");
  // With 200 bytes of audio in front, substr(200) below reads the tag alone.
  Write_File(file, Audio(200) + tag);
  const File_Result planned = Change_Case(file, {true, true, false, false}, Case_Style::Title, true);
  ASSERT_EQ(planned.Result, Outcome::Changed);
  ASSERT_TRUE(planned.Planned);
  EXPECT_EQ(Read_File(file).substr(200), tag) << "a dry run writes nothing";

  Undo_History history;
  // Both changes go into this one step, so the single Undo_Last below takes back the rename as
  // well as the tag.
  history.Begin_Step("Change Case");
  EXPECT_EQ(Change_Case(file, {true, true, false, false}, Case_Style::Title, false, &history).Result, Outcome::Changed);
  const File_Result renamed = Change_Name_Case(file, Case_Style::Title, false, &history);
  ASSERT_EQ(renamed.Result, Outcome::Changed) << Reason(renamed.Error);
  const auto new_file = folder / "The Beatles - Let It Be.mp3";
  // The flags chose title and artist, so the album keeps its small letters.
  EXPECT_EQ(Read_File(new_file).substr(200),
            Tag_Bytes_Of("Let It Be", "The Beatles", "let it be", "1970", "a comment"));
  // Converting again finds nothing left to change.
  EXPECT_EQ(Change_Case(new_file, {true, true, false, false}, Case_Style::Title).Result, Outcome::Skipped);

  const Undo_Result undone = history.Undo_Last();
  EXPECT_EQ(undone.Refused.size(), 0U);
  EXPECT_EQ(Read_File(file).substr(200), tag);
}

}  // namespace
}  // namespace Orvane
