#pragma once
// A folder's files, as every listing and batch operation of the program sees them.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Orvane {

// The names (native bytes) of the files of `folder`, subfolders left out, sorted
// as a file manager shows them: by name, ignoring the case of ASCII letters, ties
// broken byte by byte. A folder that cannot be read gives no names and `error`.
std::vector<std::string> List_Folder(const std::filesystem::path& folder, std::error_code& error);

// The program's MP3 test: the last three characters of the name are exactly "mp3",
// case-sensitive, with no dot required ("demo_mp3" passes, "SONG.MP3" does not).
bool Is_Mp3_Name(std::string_view name);

// A file name or path as UTF-8 for showing to the user. Bytes that are not valid
// UTF-8 become U+FFFD; the file itself is always reached through its path.
std::string Display_Name(std::string_view native);
std::string Display_Path(const std::filesystem::path& path);

// A short description of why a file operation failed, for messages.
std::string Reason(const std::error_code& error);

}  // namespace Orvane
