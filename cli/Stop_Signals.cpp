#include "cli/Stop_Signals.h"

#include <signal.h>

#include <csignal>

namespace Orvane::Cli {

namespace {

volatile std::sig_atomic_t Caught = 0;

// Async-signal-safe: a store to a sig_atomic_t and nothing else.
void Note(int signal) {
  if (Caught == 0) Caught = signal;
}

constexpr int Stop_Signals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void Catch_Stop_Signals() {
  struct sigaction action {};
  action.sa_handler = Note;
  // Restarted calls keep a read or write that the signal lands in going; the
  // run stops at the next file all the same.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : Stop_Signals) sigaddset(&action.sa_mask, signal);
  for (const int signal : Stop_Signals) ::sigaction(signal, &action, nullptr);
}

int Stop_Signal() { return Caught; }

const char* Signal_Name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace Orvane::Cli
