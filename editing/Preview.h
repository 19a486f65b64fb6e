#pragma once
// What a dry run of a folder command would do to each file, as lines for the
// user to read before the command runs.

#include <functional>
#include <string>

#include "editing/Batch.h"
#include "tag/Tag_File.h"

namespace Orvane {

// How a planned tag write is worded: `Quote` turns a field's text into what is
// shown between the quotes (a terminal escapes control characters); `Track`
// tells a changed track as such rather than as a comment's last bytes; genres
// are told by name with `Genre_Names`, by code otherwise.
struct Plan_Wording {
  std::function<std::string(const std::string&)> Quote = [](const std::string& text) { return text; };
  bool Track = true;
  bool Genre_Names = true;
};

// A planned tag write, field by field: "new tag, title "Old" -> "New", track
// 0 -> 3, genre "Rock" -> "Pop"". "no change" when the bytes stay.
std::string Planned_Text(const Tag_Write& plan, const Plan_Wording& wording = {});

// One file of a dry run: "NAME: title ..." for a tag, "NAME -> NEW NAME" for a
// rename, "NAME: not changed: REASON" for a failure. Empty for a file the
// command leaves alone. NAME is the file's path below `folder` when it lies
// below it.
std::string Preview_Line(const File_Result& result, const std::filesystem::path& folder = {});

}  // namespace Orvane
