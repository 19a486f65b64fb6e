#pragma once
// Changing the case of tag fields and file names: Title Case, UPPER, lower and
// Sentence case of UTF-8 texts, and the batch operations that write them
// through the same dry runs, journal and undo as every other change. Letters
// of ASCII, Latin-1 and Cyrillic change case; every other character stays.

#include <array>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "editing/Batch.h"
#include "id3v2/Id3v2.h"

namespace Orvane {

enum class Case_Style { Title, Upper, Lower, Sentence };

// The style a name gives ("title", "upper", "lower", "sentence"), any case.
std::optional<Case_Style> Case_Style_Named(std::string_view name);

// `text` in `style`. Title Case capitalises each word but the small words
// ("of", "the", "and", ...) inside the text, keeps Roman numerals (II, IV, XIV)
// in capitals and keeps words such as "AC/DC" or "R.E.M." as they are, and, in a
// text that is not all capitals, words all in capitals ("ABBA"). Sentence case
// lowers all but the first letter, "I", Roman numerals and words such as "AC/DC".
std::string Convert_Case(std::string_view text, Case_Style style);

// The tag fields a case change treats: title, artist, album, comment, in that order.
using Case_Fields = std::array<bool, 4>;

// Writes the chosen fields of the file's tag in `style` (each as the window shows
// it, by the field rule); a file without a tag, or whose fields are already so,
// is Skipped.
File_Result Change_Case(const std::filesystem::path& file, const Case_Fields& fields, Case_Style style,
                        bool dry_run = false, Change_Recorder* recorder = nullptr);
// Change_Case with the file's existing ID3v2 tag kept in step (both tags or
// neither): the chosen fields of the ID3v2 tag in `style` too, each from its
// own, whole text, so that a text the ID3v1 tag holds cut stays whole there.
File_Result Change_Case_In_Step(const std::filesystem::path& file, const Case_Fields& fields, Case_Style style,
                                const Id3v2_Access& access = Taglib_Id3v2(), Change_Recorder* recorder = nullptr);

// Renames the file to its name in `style` (the extension kept as it is), as
// Tag to File renames; a name already so is Skipped.
File_Result Change_Name_Case(const std::filesystem::path& file, Case_Style style, bool dry_run = false,
                             Change_Recorder* recorder = nullptr, Planned_Names* planned = nullptr);

}  // namespace Orvane
