// Windows: Ctrl+C, Ctrl+Break and a closed console window end a run between two
// files, as SIGINT, SIGTERM and SIGHUP do on POSIX; the console's handler runs
// on a thread of its own and only notes which came.

#include <atomic>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "cli/Stop_Signals.h"

namespace Orvane::Cli {

namespace {

// The POSIX numbers, so that the exit status (128 + N) means the same.
constexpr int Interrupt = 2;
constexpr int Hang_Up = 1;
constexpr int Terminate = 15;

std::atomic<int> Caught{0};

BOOL WINAPI Note(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT: signal = Interrupt; break;
    case CTRL_BREAK_EVENT: signal = Terminate; break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: signal = Hang_Up; break;
    default: return FALSE;
  }
  int none = 0;
  Caught.compare_exchange_strong(none, signal);
  return TRUE;
}

}  // namespace

void Catch_Stop_Signals() { ::SetConsoleCtrlHandler(Note, TRUE); }

int Stop_Signal() { return Caught.load(); }

const char* Signal_Name(int signal) {
  switch (signal) {
    case Interrupt: return "SIGINT";
    case Terminate: return "SIGTERM";
    case Hang_Up: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace Orvane::Cli
