/*
 * Words the result for one file as a single line of text. Preview_Line picks the form from the
 * outcome and from which parts of the result are filled in, and hands a planned tag write to
 * Planned_Text. That function parses the former and the new tag bytes into two records and lists
 * the fields that differ between them.
 */
#include "editing/Preview.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <tuple>

#include "editing/Folder.h"
#include "editing/Id3v2_Step.h"
#include "platform/Platform.h"
#include "tag/Genres.h"

namespace Orvane {

std::string Planned_Text(const Tag_Write& plan, const Plan_Wording& wording) {
  // Without a former tag the new one is compared with a default record, so "new tag" is followed
  // only by the fields that differ from that.
  const TagInfo before = plan.Had_Tag ? Parse(plan.Former) : TagInfo{};
  const TagInfo after = Parse(plan.Written);
  const int old_track = Track_Of(before);
  const int new_track = Track_Of(after);
  const bool track_changed = wording.Track && old_track != new_track;
  const auto quoted = [&](std::span<const char> field) {
    // Quote comes last, on text already cut and trimmed, so nothing it adds is trimmed away.
    return "\"" + wording.Quote(std::string(Trim_Right(Until_Nul(Field_Text(field))))) + "\"";
  };
  const auto genre = [&](const TagInfo& tag) {
    // A code without a name is told as its number even when names are wanted.
    const auto name = wording.Genre_Names ? Genre_Name(Genre_Code(tag)) : std::nullopt;
    return name ? "\"" + std::string(*name) + "\"" : std::to_string(Genre_Code(tag));
  };
  const std::array<std::tuple<const char*, std::span<const char>, std::span<const char>>, 5> fields = {{
      {"title", before.Title, after.Title},
      {"artist", before.Artist, after.Artist},
      {"album", before.Album, after.Album},
      {"year", before.Year, after.Year},
      {"comment", before.Comment, after.Comment},
  }};
  std::string text;
  const auto add = [&](const std::string& change) { text += (text.empty() ? "" : ", ") + change; };
  if (!plan.Had_Tag) add("new tag");
  for (const auto& [name, old_field, new_field] : fields) {
    // A track set or taken out changes the comment's last two bytes: told as the track.
    const std::size_t compared = std::string_view(name) == "comment" && track_changed ? 28 : old_field.size();
    // Raw bytes are compared, not the shown text. When the track goes from 0 to 3, only the
    // comment's first 28 bytes count here; with wording.Track off, all 30 do.
    if (!std::equal(old_field.begin(), old_field.begin() + static_cast<std::ptrdiff_t>(compared), new_field.begin())) {
      add(std::string(name) + " " + quoted(old_field) + " -> " + quoted(new_field));
    }
  }
  if (track_changed) add("track " + std::to_string(old_track) + " -> " + std::to_string(new_track));
  if (Genre_Code(before) != Genre_Code(after)) add("genre " + genre(before) + " -> " + genre(after));
  return text.empty() ? "no change" : text;
}

std::string Preview_Line(const File_Result& result, const std::filesystem::path& folder) {
  const std::string name = Name_Below(result.Path, folder);
  switch (result.Result) {
    case Outcome::Skipped: return {};
    case Outcome::Failed:
      // A target name marks the failure as that of a rename.
      if (!result.New_Path.empty()) {
        return name + ": not renamed to \"" + Display_Name(Platform::Name_Of(result.New_Path)) +
               "\": " + Reason(result.Error);
      }
      return name + ": not changed: " + Reason(result.Error);
    case Outcome::Changed: break;
  }
  // The order matters: a planned tag write, then a rename, and what remains is told as ID3v2.
  if (result.Planned) return name + ": " + Planned_Text(*result.Planned);
  if (!result.New_Path.empty()) return name + " -> " + Display_Name(Platform::Name_Of(result.New_Path));
  std::string line = name + ": ID3v2";
  for (const File_Result::Replacement& field : result.Replaced) {
    line += " " + std::string(Id3v2_Field_Names[static_cast<std::size_t>(field.Field)]) + " \"" + field.Old +
            "\" -> \"" + field.New + "\"";
  }
  return line;
}

}  // namespace Orvane
