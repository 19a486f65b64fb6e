#pragma once
// The ID3v1.1 track number: a zero byte at the comment's 29th place makes its
// 30th the track, 1 to 255, and leaves the comment 28 characters. Numbering a
// list of files goes through the same writes, journal and undo as every other
// tag change.

#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <vector>

#include "editing/Batch.h"
#include "id3v2/Id3v2.h"
#include "tag/TagInfo.h"

namespace Orvane {

// Puts `track` (1 to 255) into the record's track byte. A comment with text in
// its last two characters is cut to 28 (the loss returned, "comment cut to 28
// characters"); one that already ends in padding or a track loses nothing.
Text_Loss Set_Track(TagInfo& tag, int track);
// Takes the track number out: the comment holds 30 characters again.
void Remove_Track(TagInfo& tag);

// "Number Tracks": the files get the tracks start, start + 1, ... in the order
// given, each through Set_Fields (a file without a tag gets one). With
// `per_folder`, each folder's files (a run of files of one folder in the list)
// are numbered from `start` on their own, as the albums of a library are. With
// `keep_v2`, a file's existing ID3v2 tag gets the track too, as "n/N", N the
// last number of its run (both tags or neither). Stops between files at `stop`.
Folder_Summary Number_Tracks(const std::vector<std::filesystem::path>& files, int start = 1,
                             const File_Observer& observer = {}, std::stop_token stop = {}, bool dry_run = false,
                             Change_Recorder* recorder = nullptr, bool keep_v2 = false,
                             const Id3v2_Access& access = Taglib_Id3v2(), bool per_folder = false);

}  // namespace Orvane
