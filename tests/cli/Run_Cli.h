#pragma once
// Runs the built orvane-cli as its users do: a separate process, its output
// captured, its exit status returned.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Testing {

struct Cli_Run {
  int Status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string Out;
  std::string Err;
};

// Where the program's standard error goes: a pipe, or a terminal of its own.
enum class Error_Stream { Pipe, Terminal };

// Runs orvane-cli with `arguments` in `folder`, standard input empty. With
// Error_Stream::Terminal, Err is what the program wrote to the terminal;
// `terminal_available` (when given) says whether one could be made (never on
// Windows, whose console cannot be read back as a terminal can). On Windows,
// where the program ends its lines with CR LF, Out and Err hold them as "\n".
Cli_Run Run_Cli(const std::vector<std::string>& arguments, const std::filesystem::path& folder = ".",
                Error_Stream error_stream = Error_Stream::Pipe, bool* terminal_available = nullptr);

#ifndef _WIN32
// The environment the program runs in: the tests' own, but with the C locale in
// UTF-8, so that the code page the program picks from the locale is Windows-1252
// whatever the locale of whoever runs the tests.
char* const* Cli_Environment();
#endif
// The program's XDG_STATE_HOME there (LOCALAPPDATA on Windows): a folder of the
// test program's own, so that no recovery copy of the user's own shows in a
// test, and a test can make one.
const std::filesystem::path& Cli_State_Folder();

// Output as the program prints it, given with a slash between each folder and
// the names the program found in it: on Windows that separator is a backslash.
// Every slash of `text` is taken for one; elsewhere `text` comes back as it is.
std::string Shown(std::string_view text);
// A path as an argument of the program takes it: its bytes, UTF-8 on Windows.
std::string Text_Of(const std::filesystem::path& path);

// How a journal names a file of `folder` (a folder that exists): from the root,
// symbolic links resolved, with slashes between folders on Windows too. `name`
// may hold slashes itself; empty, it is the folder and a slash.
std::string Journal_Name(const std::filesystem::path& folder, std::string_view name = "");

#ifdef _WIN32
// One argument as a Windows command line spells it, so that the program's
// CommandLineToArgvW gives it back unchanged.
std::wstring Quoted_Argument(const std::wstring& argument);
#endif

// Splits output into its lines, without the newlines.
std::vector<std::string> Lines(const std::string& text);

// Every file of a folder (no subfolders), name to bytes: what a run left behind.
std::map<std::string, std::string> Folder_Contents(const std::filesystem::path& folder);

}  // namespace Orvane::Testing
