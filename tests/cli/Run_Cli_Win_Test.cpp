// The quoting by which the Windows tests hand orvane-cli its arguments: what
// CommandLineToArgvW, which the program reads its command line with, gives back
// must be the arguments themselves, or every test after it would test the wrong
// command.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string>
#include <vector>

#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

std::vector<std::wstring> Split_As_The_Program_Does(const std::wstring& command_line) {
  int count = 0;
  wchar_t** split = ::CommandLineToArgvW(command_line.c_str(), &count);
  std::vector<std::wstring> words;
  if (split == nullptr) return words;
  for (int i = 0; i < count; ++i) words.emplace_back(split[i]);
  ::LocalFree(split);
  return words;
}

TEST(RunCliWindows, EveryArgumentComesBackAsItWasGiven) {
  const std::vector<std::wstring> arguments = {
      L"plain",
      L"",
      L"two words",
      L"\t",
      L"say \"hi\"",
      L"\"",
      L"\"\"",
      L"C:\\folder\\",
      L"C:\\my folder\\",
      L"a\\\\b",
      L"a\\\"b",
      L"a\\\\\"b c",
      L"\\",
      L"\\\\",
      L"ends with a quote\"",
      L"%20 & | < > ^",
      L"Кино – 東京",
      L"line\nbreak",
  };
  std::wstring command_line = L"\"C:\\program files\\orvane-cli.exe\"";
  for (const std::wstring& argument : arguments) command_line += L" " + Quoted_Argument(argument);
  std::vector<std::wstring> expected = {L"C:\\program files\\orvane-cli.exe"};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(Split_As_The_Program_Does(command_line), expected);
  // Each alone too, so that a failure names the argument.
  for (const std::wstring& argument : arguments) {
    const std::vector<std::wstring> words = Split_As_The_Program_Does(L"x.exe " + Quoted_Argument(argument));
    EXPECT_EQ(words, (std::vector<std::wstring>{L"x.exe", argument})) << Quoted_Argument(argument).size();
  }
}

// Through the program itself: the titles it writes are the arguments it got.
TEST(RunCliWindows, TheProgramGetsEachArgumentAsGiven) {
  Temp_Folder folder;
  Write_File(folder / "a b.mp3", Audio(100));
  for (const std::string title : {"say \"hi\"", "C:\\end\\", "", "a\\\\\"b", " ", "%20 & | < > ^"}) {
    SCOPED_TRACE(title);
    const Cli_Run run = Run_Cli({"set", "--title", title, "a b.mp3"}, folder.Path());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "tagged: a b.mp3\n");
    EXPECT_EQ(Read_File(folder / "a b.mp3").substr(100 + 3, 30), Tag_Bytes_Of(title, "").substr(3, 30));
  }
}

}  // namespace
}  // namespace Orvane::Testing
