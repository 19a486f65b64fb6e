/*
 * Builds the readable text block for one file by appending to the caller's string; nothing is
 * written to a stream here. The overload for Tags_Read runs the Tag_Read one first, then adds an
 * ID3v2 section below its lines. Tag texts pass through Append_Escaped, but the path is appended
 * as given, so it must arrive ready for display.
 */
#include "cli/Plain_Output.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "cli/Terminal_Text.h"
#include "editing/Id3v2_Step.h"
#include "tag/Genres.h"
#include "tag/TagInfo.h"

namespace Orvane::Cli {

void Append_Plain_Block(std::string& out, std::string_view shown_path, const Tag_Read& read) {
  out += shown_path;
  out += '\n';
  if (!read.Has_Tag) {
    out += "  (no tag)\n";
    return;
  }
  const TagInfo& tag = read.Tag;
  const std::array<std::pair<std::string_view, std::span<const char>>, 5> fields = {{{"Title:   ", tag.Title},
                                                                                     {"Artist:  ", tag.Artist},
                                                                                     {"Album:   ", tag.Album},
                                                                                     {"Year:    ", tag.Year},
                                                                                     {"Comment: ", tag.Comment}}};
  std::string text;  // reused: one field's text at a time
  for (const auto& [label, field] : fields) {
    text.clear();
    Append_Field_Text(text, field);
    // A view into `text`, good only until the next round clears and refills that buffer.
    const std::string_view shown = Trim_Right(text);
    out += "  ";
    // An empty field leaves no spaces dangling at the end of its line.
    out += shown.empty() ? label.substr(0, label.find(':') + 1) : label;
    // Always escaped: a tag is anybody's text, and plain show is for reading.
    Append_Escaped(out, shown);
    out += '\n';
  }
  // ID3v1.1: only a tag that numbers its track says so.
  if (const int track = Track_Of(tag); track != 0) {
    out += "  Track:   ";
    out += std::to_string(track);
    out += '\n';
  }
  const int code = Genre_Code(tag);
  out += "  Genre:   ";
  out += std::to_string(code);
  // A code without a name prints as the bare number.
  if (const auto name = Genre_Name(code)) {
    out += " (";
    out += *name;
    out += ')';
  }
  out += '\n';
}

void Append_Plain_Block(std::string& out, std::string_view shown_path, const Tags_Read& read) {
  Append_Plain_Block(out, shown_path, read.V1);
  // The return for a missing ID3v1 tag ends only the first part, so "(no tag)" can stand above an
  // ID3v2 section.
  if (!read.V2) return;
  out += "  ID3v2.";
  out += std::to_string(read.V2->Version);
  out += read.V2->Partial ? ": (read only in part: a field it holds may be missing)\n" : ":\n";
  for (std::size_t i = 0; i < Id3v2_Field_Count; ++i) {
    const std::string& text = read.V2->Fields[i];
    if (text.empty()) continue;
    std::string label(Id3v2_Field_Names[i]);
    label += ':';
    // Pads to the width of the ID3v1 labels: "Title:" gains three spaces. resize also cuts, so a
    // name of nine or more letters would lose its colon.
    label.resize(9, ' ');
    out += "    ";
    out += label;
    Append_Escaped(out, text);
    out += '\n';
  }
}

}  // namespace Orvane::Cli
