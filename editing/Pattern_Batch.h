#pragma once
// File to Tag and Tag to File by a file-name pattern (Name_Pattern), beside the
// fixed "Artist - Title" forms of Batch.h, with the same results, dry runs,
// journal and undo. A name that does not match the pattern, or matches it more
// than one way, leaves its file alone and fails it with Name_Error::
// Does_Not_Match or Split_More_Ways, so that every report names it.

#include <filesystem>
#include <stop_token>

#include "editing/Batch.h"
#include "editing/Name_Pattern.h"

namespace Orvane {

// Writes the fields the file's name gives into its tag (appending one when it
// has none), keeping the others. Each text by the field rule (its losses in
// File_Result::Lost); the genre by its name (a name the table lacks is not
// written, and told); the track as the ID3v1.1 track byte (1 to 255).
File_Result File_To_Tag(const std::filesystem::path& file, const Name_Pattern& pattern, bool dry_run = false,
                        Change_Recorder* recorder = nullptr);
// Each file of the folder whose name passes the MP3 test, but those `kept_out` holds.
Folder_Summary File_To_Tag_Folder(const std::filesystem::path& folder, const Name_Pattern& pattern,
                                  const File_Observer& observer = {}, std::stop_token stop = {}, bool dry_run = false,
                                  Change_Recorder* recorder = nullptr, const Kept_Out* kept_out = nullptr);
// The texts the file's name gives, as Keep_Id3v2_In_Step takes them; nothing
// when the name does not match.
Id3v2_Changes Texts_Of_Name(const std::filesystem::path& file, const Name_Pattern& pattern);

// Renames the file in `folder` to the name the pattern makes from its tag.
// No tag, or a field outside [ ] empty, or a "/" or "\" in a field: Skipped;
// otherwise as the fixed Tag_To_File.
File_Result Tag_To_File(const std::filesystem::path& file, const std::filesystem::path& folder,
                        const Name_Pattern& pattern, bool dry_run = false, Change_Recorder* recorder = nullptr,
                        Planned_Names* planned = nullptr);
// Every file of the folder, whatever its name, but those `kept_out` holds.
Folder_Summary Tag_To_File_Folder(const std::filesystem::path& folder, const Name_Pattern& pattern,
                                  bool dry_run = false, const File_Observer& observer = {}, std::stop_token stop = {},
                                  Change_Recorder* recorder = nullptr, const Kept_Out* kept_out = nullptr,
                                  Planned_Names* planned = nullptr);

}  // namespace Orvane
