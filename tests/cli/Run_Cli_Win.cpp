// Runs orvane-cli on Windows: CreateProcessW, its command line quoted as the C
// runtime and CommandLineToArgvW split it, standard output and error on two
// pipes read at once.

#include "cli/Run_Cli.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <array>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Win_Support.h"

namespace Orvane::Testing {

namespace {

// Closes a handle when it goes out of scope.
struct Handle {
  HANDLE Value = nullptr;
  Handle() = default;
  explicit Handle(HANDLE value) : Value(value == INVALID_HANDLE_VALUE ? nullptr : value) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }
  void Reset() {
    if (Value != nullptr) ::CloseHandle(Value);
    Value = nullptr;
  }
};

// A pipe whose write end the program inherits and whose read end stays here.
void Make_Pipe(Handle& read_end, Handle& write_end) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!::CreatePipe(&reading, &writing, &inherited, 0)) throw std::runtime_error("CreatePipe failed");
  read_end.Value = reading;
  write_end.Value = writing;
  ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
}

// Everything the program writes to the pipe, until it closes its end.
void Read_All(HANDLE pipe, std::string& target) {
  std::array<char, 4096> buffer;
  DWORD got = 0;
  while (::ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
    target.append(buffer.data(), got);
  }
}

// The text as the program meant it: CR LF, which its C runtime writes for "\n"
// on a stream in text mode, as "\n".
std::string Without_Carriage_Returns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

// One argument as the command line must spell it for CommandLineToArgvW (and
// the C runtime) to give it back unchanged: quoted when empty or when it holds
// white space or a quote; inside the quotes a quote is escaped with a
// backslash, and so is each backslash that comes before a quote or before the
// closing one. Other backslashes stand for themselves.
std::wstring Quoted_Argument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < argument.size() && argument[i] == L'\\') {
      ++backslashes;
      ++i;
    }
    if (i == argument.size()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    if (argument[i] == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted += argument[i];
  }
  return quoted + L"\"";
}

namespace {

const std::filesystem::path& Program() {
  // Made absolute once, while the working folder is still the one ctest gave.
  static const std::filesystem::path program = std::filesystem::absolute(ORVANE_CLI_PATH);
  return program;
}

// The tests' environment with LOCALAPPDATA, where the program keeps its
// recovery copies, set to the test program's own folder, and the C locale in
// UTF-8, from which Wine takes the encoding of names on the Unix side.
const std::wstring& Environment_Block() {
  static const std::wstring block = [] {
    std::wstring out;
    wchar_t* const strings = ::GetEnvironmentStringsW();
    for (const wchar_t* variable = strings; *variable != L'\0'; variable += std::wcslen(variable) + 1) {
      std::wstring name(variable, std::wcscspn(variable + 1, L"=") + 1);  // "=C:" names begin with '='
      for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
      if (name == L"LOCALAPPDATA" || name == L"LC_ALL") continue;
      out.append(variable).push_back(L'\0');
    }
    ::FreeEnvironmentStringsW(strings);
    out.append(L"LC_ALL=C.UTF-8").push_back(L'\0');
    out.append(L"LOCALAPPDATA=" + Cli_State_Folder().native()).push_back(L'\0');
    out.push_back(L'\0');
    return out;
  }();
  return block;
}

}  // namespace

Cli_Run Run_Cli(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                Error_Stream error_stream, bool* terminal_available) {
  if (error_stream == Error_Stream::Terminal) {
    if (terminal_available) *terminal_available = false;
    return {};
  }
  if (terminal_available) *terminal_available = false;

  // Runs may start at once from several threads: each program must inherit its
  // own pipes' ends only, or a pipe would not end before another program does.
  static std::mutex starting;
  std::unique_lock<std::mutex> started(starting);
  Handle out_read, out_write, err_read, err_write;
  Make_Pipe(out_read, out_write);
  Make_Pipe(err_read, err_write);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  Handle nothing(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (nothing.Value == nullptr) throw std::runtime_error("cannot open NUL");

  // The program's own name is taken up to its closing quote, backslashes and all.
  std::wstring command_line = L"\"" + Program().native() + L"\"";
  for (const std::string& argument : arguments) command_line += L" " + Quoted_Argument(Platform::Win::Wide(argument));
  const std::wstring directory = std::filesystem::absolute(folder).native();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.Value;
  startup.hStdOutput = out_write.Value;
  startup.hStdError = err_write.Value;
  PROCESS_INFORMATION process{};
  std::wstring environment = Environment_Block();
  // No console: its pipes are all the program has, as under a service or a
  // script, and none is made for it (a console of its own costs Wine a process).
  if (!::CreateProcessW(Program().c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, environment.data(), directory.c_str(), &startup,
                        &process)) {
    throw std::runtime_error("cannot start " ORVANE_CLI_PATH ": error " + std::to_string(::GetLastError()));
  }
  Handle program(process.hProcess);
  Handle thread(process.hThread);
  // Only the program holds the write ends now: each pipe ends when it exits.
  out_write.Reset();
  err_write.Reset();
  nothing.Reset();
  started.unlock();

  Cli_Run run;
  std::thread error_reader([&] { Read_All(err_read.Value, run.Err); });
  Read_All(out_read.Value, run.Out);
  error_reader.join();
  ::WaitForSingleObject(program.Value, INFINITE);
  DWORD status = 0;
  if (!::GetExitCodeProcess(program.Value, &status)) throw std::runtime_error("GetExitCodeProcess failed");
  run.Status = static_cast<int>(status);
  run.Out = Without_Carriage_Returns(run.Out);
  run.Err = Without_Carriage_Returns(run.Err);
  return run;
}

}  // namespace Orvane::Testing
