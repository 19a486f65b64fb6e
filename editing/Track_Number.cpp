/*
 * Sets and clears the track byte of a tag record, and numbers a list of files. Number_Tracks works
 * out each file's track from its place in its run, writes it through Set_Fields, alone or as the
 * ID3v1 half of Keep_Id3v2_In_Step, and gathers the results in one summary. A failed file does not
 * end the loop.
 */
#include "editing/Track_Number.h"

#include <span>
#include <string>

#include "editing/Folder.h"
#include "editing/Id3v2_Step.h"

namespace Orvane {

namespace {

bool Is_Padding(char c) { return c == ' ' || c == '\0'; }

}  // namespace

Text_Loss Set_Track(TagInfo& tag, int track) {
  Text_Loss loss;
  // A zero at the 29th place is a track already, or padding; either way the
  // comment is 28 characters at most.
  if (tag.Comment[28] != '\0' && !(Is_Padding(tag.Comment[28]) && Is_Padding(tag.Comment[29]))) {
    // Through the field rule, so that a double-byte character is never cut in half.
    const std::string text(Trim_Right(Until_Nul(Field_Text(tag.Comment))));
    // The text is a copy, since Assign writes into the very bytes it was read from.
    loss = Assign(std::span<char>(tag.Comment).first(28), text);
  }
  tag.Comment[28] = '\0';
  tag.Comment[29] = static_cast<char>(static_cast<unsigned char>(track));
  return loss;
}

void Remove_Track(TagInfo& tag) {
  if (Track_Of(tag) != 0) tag.Comment[29] = '\0';
}

Folder_Summary Number_Tracks(const std::vector<std::filesystem::path>& files, int start, const File_Observer& observer,
                             std::stop_token stop, bool dry_run, Change_Recorder* recorder, bool keep_v2,
                             const Id3v2_Access& access, bool per_folder) {
  Folder_Summary summary;
  summary.Total = files.size();
  std::size_t run_begin = 0;
  std::size_t run_end = files.size();
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (stop.stop_requested()) {
      summary.Stopped = true;
      break;
    }
    const std::filesystem::path& file = files[i];
    // Only neighbours share a run: folders A, A, B, A with start 1 give tracks 1, 2, 1, 1.
    if (per_folder && (i == 0 || i >= run_end)) {
      run_begin = i;
      run_end = i + 1;
      while (run_end < files.size() && files[run_end].parent_path() == file.parent_path()) ++run_end;
    }
    // Three files from start 5 end at 5 + 3 - 1 = 7, so their ID3v2 texts are "5/7", "6/7" and
    // "7/7".
    const int last = start + static_cast<int>(run_end - run_begin) - 1;
    Field_Values values;
    const int track = start + static_cast<int>(i - run_begin);
    File_Result result;
    // The track must fit one byte. Ten files from 250 get 250 to 255, and the last four fail
    // unwritten but still use up their numbers.
    if (track > 255) {
      result = {file, {}, Outcome::Failed, Make_Error(Name_Error::Track_Too_High), false};
    } else {
      values.Track = track;
      const auto write_v1 = [&](Change_Recorder* told) { return Set_Fields(file, values, dry_run, told); };
      // A dry run takes the plain path even with keep_v2, so it plans the ID3v1 write alone.
      if (keep_v2 && !dry_run) {
        Id3v2_Changes texts;
        texts[static_cast<std::size_t>(Id3v2_Field::Track)] = std::to_string(track) + "/" + std::to_string(last);
        result = Keep_Id3v2_In_Step(file, texts, false, write_v1, access, recorder);
      } else {
        result = write_v1(recorder);
      }
    }
    ++summary.Visited;
    if (result.Result == Outcome::Changed) ++summary.Changed;
    if (!result.Lost.empty() && result.Result == Outcome::Changed) {
      ++summary.Lossy;
      if (summary.Lossy_Files.size() < Folder_Summary::Most_Lossy_Kept) summary.Lossy_Files.push_back(result);
    }
    if (observer) observer(result, summary.Visited, files.size());
    // Moved from last, after the counts and the observer have read it.
    if (result.Result == Outcome::Failed) summary.Failures.push_back(std::move(result));
  }
  return summary;
}

}  // namespace Orvane
