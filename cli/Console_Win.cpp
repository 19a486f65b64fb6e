// Windows: see Console_Win.h.

#include "cli/Console_Win.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

namespace Orvane::Cli {

namespace {

UINT Former_Output_Page = 0;

void Restore_Output_Page() {
  if (Former_Output_Page != 0) ::SetConsoleOutputCP(Former_Output_Page);
}

std::string Utf8(const wchar_t* wide) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string out(static_cast<std::size_t>(length - 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace

std::vector<std::string> Utf8_Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void Use_Utf8_Console() {
  const UINT former = ::GetConsoleOutputCP();
  if (former == 0 || former == CP_UTF8) return;  // no console, or already so
  if (::SetConsoleOutputCP(CP_UTF8)) {
    Former_Output_Page = former;
    std::atexit(Restore_Output_Page);
  }
}

}  // namespace Orvane::Cli
