// What the runs of orvane-cli share on every system: reading what they printed
// and left behind. Starting the program is Run_Cli_Posix.cpp's and
// Run_Cli_Win.cpp's.

#include "cli/Run_Cli.h"

#include <algorithm>

#include "core/Test_Files.h"
#include "platform/Platform.h"

namespace Orvane::Testing {

const std::filesystem::path& Cli_State_Folder() {
  // Removed with the test program: no run leaves anything in it for the next.
  static const Temp_Folder folder;
  return folder.Path();
}

std::string Shown(std::string_view text) {
  std::string shown(text);
#ifdef _WIN32
  std::replace(shown.begin(), shown.end(), '/', '\\');
#endif
  return shown;
}

std::string Text_Of(const std::filesystem::path& path) { return Platform::Path_Bytes(path); }

std::string Journal_Name(const std::filesystem::path& folder, std::string_view name) {
  std::string text = Text_Of(std::filesystem::canonical(folder));
#ifdef _WIN32
  std::replace(text.begin(), text.end(), '\\', '/');
#endif
  if (!text.ends_with('/')) text += '/';
  return text.append(name);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::map<std::string, std::string> Folder_Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) contents[Platform::Name_Of(entry.path())] = Read_File(entry.path());
  }
  return contents;
}

}  // namespace Orvane::Testing
