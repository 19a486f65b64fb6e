#pragma once
// What a path handed to the window from outside (on its command line, or dropped
// on it) stands for: a folder to list, or a file to open together with its folder.

#include <filesystem>
#include <system_error>

namespace Orvane {

enum class Path_Kind {
  Folder,      // list it, as if chosen with "Choose Folder"
  Mp3_File,    // list its folder and open it: its name passes the list's MP3 test
  Other_File,  // a file the list does not show (its name does not end in "mp3")
  Unusable,    // nothing there, or it cannot be looked at; Error says why
};

struct Path_Target {
  Path_Kind Kind = Path_Kind::Unusable;
  // The folder to list: the path itself, or the file's folder. Absolute, without
  // "." or ".." parts and without a trailing separator (but for the root).
  std::filesystem::path Folder;
  // A file's full path, formed as the list forms its keys (folder, then name).
  std::filesystem::path File;
  std::error_code Error;
};

// Looks at `path` (relative to the current folder when not absolute), following
// symbolic links. Never changes anything.
Path_Target Find_Target(const std::filesystem::path& path);

}  // namespace Orvane
