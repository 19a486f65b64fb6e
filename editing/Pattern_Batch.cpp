/*
 * Applies a name pattern to files, one at a time or over a folder: a name's fields go into the
 * ID3v1 tag, or the tag's fields make the file's new name. Each folder command runs its
 * single-file function through a folder walk, passing on the dry-run flag and the recorder. Text
 * the tag cannot hold does not stop a write; it is listed in the result's Lost.
 */
#include "editing/Pattern_Batch.h"

#include <algorithm>
#include <span>
#include <string>

#include "editing/Folder.h"
#include "editing/Id3v2_Step.h"
#include "editing/Track_Number.h"
#include "platform/Platform.h"
#include "tag/Genres.h"
#include "tag/Tag_File.h"

namespace Orvane {

namespace {

using F = Id3v2_Field;

constexpr std::string_view Not_A_Genre = "not a genre the ID3v1 tag has";
constexpr std::string_view Not_A_Track = "not a track number the ID3v1 tag can hold (1 to 255)";

void Assign_Noting(File_Result& result, std::string_view name, std::span<char> field, std::string_view text) {
  const Text_Loss loss = Assign(field, text);
  if (loss.Any()) result.Lost.push_back({name, loss});
}

// The track a name gave, or 0 when the ID3v1 tag cannot hold it.
int Track_Number(const std::string& digits) {
  // Three digits at most keep stoi from overflowing. Match_Name has already taken off leading
  // zeros, so "0012" arrives as "12"; "300" gives 0.
  if (digits.empty() || digits.size() > 3) return 0;
  const int value = std::stoi(digits);
  return value <= 255 ? value : 0;
}

Name_Match Match_File(const std::filesystem::path& file, const Name_Pattern& pattern) {
  return Match_Name(pattern, Name_Stem(Display_Name(Platform::Name_Of(file))));
}

bool Has_Control_Character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Bytes of UTF-8 characters are 0x80 and up; where char is signed they would be negative and
    // pass for control characters without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace

File_Result File_To_Tag(const std::filesystem::path& file, const Name_Pattern& pattern, bool dry_run,
                        Change_Recorder* recorder) {
  const Name_Match match = Match_File(file, pattern);
  // A name that does not split one way only fails here, before the tag is touched.
  if (match.Outcome != Match_Outcome::Matched) {
    return {file,
            {},
            Outcome::Failed,
            Make_Error(match.Outcome == Match_Outcome::Ambiguous ? Name_Error::Split_More_Ways
                                                                 : Name_Error::Does_Not_Match),
            false};
  }
  const auto& fields = match.Fields;
  const auto given = [&](F field) -> const std::optional<std::string>& {
    return fields[static_cast<std::size_t>(field)];
  };
  const int track = given(F::Track) ? Track_Number(*given(F::Track)) : 0;
  File_Result result{file, {}, Outcome::Changed, {}, false};
  Change_Tag(
      result,
      [&](TagInfo& tag, bool had_tag) {
        result.Had_Tag = had_tag;
        Assign(tag.Header, "TAG");
        if (given(F::Title)) Assign_Noting(result, "title", tag.Title, *given(F::Title));
        if (given(F::Artist)) Assign_Noting(result, "artist", tag.Artist, *given(F::Artist));
        if (given(F::Album)) Assign_Noting(result, "album", tag.Album, *given(F::Album));
        if (given(F::Year)) Assign_Noting(result, "year", tag.Year, *given(F::Year));
        if (given(F::Comment)) {
          // A track, new or already in the tag, sits in the last two comment bytes, so the comment
          // may then fill only the first 28.
          const bool keeps_track = track != 0 || Track_Of(tag) != 0;
          Assign_Noting(result, "comment",
                        keeps_track ? std::span<char>(tag.Comment).first(28) : std::span<char>(tag.Comment),
                        *given(F::Comment));
          // The comment was assigned to bytes 0 to 27 only, so these two still hold the old
          // comment's end or the old track; they are blanked before Set_Track runs.
          if (track != 0) tag.Comment[28] = tag.Comment[29] = ' ';
        }
        if (given(F::Genre)) {
          // A name without a code leaves the tag's genre as it was and is noted as lost, while the
          // other fields still go in.
          if (const auto code = Genre_Code_Of(*given(F::Genre))) {
            Set_Genre_Code(tag, *code);
          } else {
            result.Lost.push_back({"genre", Text_Loss(false, 0, 0, Not_A_Genre)});
          }
        }
        // Comes after the comment, whose last two bytes the track takes. When the name gave no
        // comment, the old one can lose its end here, so the loss is put down to "comment".
        if (track != 0) {
          if (const Text_Loss loss = Set_Track(tag, track); loss.Any()) result.Lost.push_back({"comment", loss});
        } else if (given(F::Track)) {
          result.Lost.push_back({"track", Text_Loss(false, 0, 0, Not_A_Track)});
        }
      },
      dry_run, recorder);
  return result;
}

Folder_Summary File_To_Tag_Folder(const std::filesystem::path& folder, const Name_Pattern& pattern,
                                  const File_Observer& observer, std::stop_token stop, bool dry_run,
                                  Change_Recorder* recorder, const Kept_Out* kept_out) {
  return For_Each_Mp3_File(
      folder, observer,
      [&](const std::filesystem::path& file) { return File_To_Tag(file, pattern, dry_run, recorder); }, stop, kept_out);
}

// No match and an ambiguous match both give an empty set of texts, with no error to tell them
// apart.
Id3v2_Changes Texts_Of_Name(const std::filesystem::path& file, const Name_Pattern& pattern) {
  const Name_Match match = Match_File(file, pattern);
  return match.Outcome == Match_Outcome::Matched ? match.Fields : Id3v2_Changes{};
}

File_Result Tag_To_File(const std::filesystem::path& file, const std::filesystem::path& folder,
                        const Name_Pattern& pattern, bool dry_run, Change_Recorder* recorder, Planned_Names* planned) {
  const Tag_Read read = Read_Tag_From(file);
  if (read.Error) return {file, {}, Outcome::Failed, read.Error, false};
  File_Result skipped{file, {}, Outcome::Skipped, {}, read.Has_Tag};
  if (!read.Has_Tag) return skipped;
  const std::optional<std::string> name = Make_Name(pattern, read.Tag);
  // The pattern holds no separator, so one here came from a field: the name would leave the folder.
  if (!name || name->find_first_of("\\/") != std::string::npos) return skipped;
  // Unlike a missing field or a separator, which only skip the file, this fails it, so the user
  // gets a reason.
  if (Has_Control_Character(*name)) {
    return {file, {}, Outcome::Failed, Make_Error(Name_Error::Control_Character), true};
  }
  File_Result result = Rename_Within(file, Platform::Join(folder, *name), dry_run, recorder, planned);
  result.Had_Tag = true;
  return result;
}

Folder_Summary Tag_To_File_Folder(const std::filesystem::path& folder, const Name_Pattern& pattern, bool dry_run,
                                  const File_Observer& observer, std::stop_token stop, Change_Recorder* recorder,
                                  const Kept_Out* kept_out, Planned_Names* planned) {
  // One set of planned names serves the whole run, so it has to live outside the per-file call; a
  // caller's own set takes its place when given.
  Planned_Names own;
  Planned_Names* names = planned != nullptr ? planned : &own;
  return For_Each_Any_File(
      folder, observer,
      [&](const std::filesystem::path& file) { return Tag_To_File(file, folder, pattern, dry_run, recorder, names); },
      stop, kept_out);
}

}  // namespace Orvane
