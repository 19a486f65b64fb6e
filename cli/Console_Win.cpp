// Windows: see Console_Win.h.

#include "cli/Console_Win.h"
#include "cli/Output.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <string>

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

// The console behind a stream, or null. The C library's isatty says yes to any
// character device (NUL too), and with a value of its own rather than 1.
HANDLE Console_Of(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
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

bool Is_Terminal(std::FILE* stream) { return Console_Of(stream) != nullptr; }

void Put_Text(std::FILE* stream, std::string_view text) {
  // The C library hands a console its bytes in a code page of its own choosing
  // (Wine's takes them for Latin-1); the console's own wide call shows every
  // character as it is.
  static HANDLE const Out_Console = Console_Of(stdout);
  static HANDLE const Err_Console = Console_Of(stderr);
  HANDLE const console = stream == stdout ? Out_Console : stream == stderr ? Err_Console : nullptr;
  if (console == nullptr || text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  std::fflush(stream);
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  for (std::size_t done = 0; done < wide.size();) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
    if (!::WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) || written == 0) return;
    done += written;
  }
}

}  // namespace Orvane::Cli
