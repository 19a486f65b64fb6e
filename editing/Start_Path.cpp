/*
 * Sorts a path into folder, MP3 file or other file by making it absolute and normal, then asking
 * the file system what is there. Each early return leaves Kind at Unusable, with the cause in
 * Error.
 */
#include "editing/Start_Path.h"

#include "editing/Folder.h"
#include "platform/Platform.h"

namespace Orvane {

Path_Target Find_Target(const std::filesystem::path& path) {
  Path_Target target;
  if (path.empty()) {
    target.Error = std::make_error_code(std::errc::no_such_file_or_directory);
    return target;
  }
  // Made absolute before it is normalised, so that leading ".." parts are resolved against the
  // current folder.
  std::filesystem::path full = std::filesystem::absolute(path, target.Error);
  if (target.Error) return target;
  full = full.lexically_normal();
  // "music/" names the folder "music": the list keys its files without a doubled
  // separator.
  if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();

  const std::filesystem::file_status status = std::filesystem::status(full, target.Error);
  if (target.Error) return target;
  if (std::filesystem::is_directory(status)) {
    target.Kind = Path_Kind::Folder;
    target.Folder = full;
    return target;
  }
  target.Folder = full.parent_path();
  const std::string name = Platform::Name_Of(full);
  target.File = Platform::Join(target.Folder, name);
  target.Kind = Is_Mp3_Name(name) ? Path_Kind::Mp3_File : Path_Kind::Other_File;
  return target;
}

}  // namespace Orvane
