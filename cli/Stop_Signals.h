#pragma once
// Ctrl-C, a plain kill and a closed terminal (SIGINT, SIGTERM, SIGHUP) end a run
// between two files instead of in the middle of one: the handler only notes the
// signal, and the run looks at the note before each file.

namespace Orvane::Cli {

// Installs the handler for the three signals.
void Catch_Stop_Signals();

// The first of the three signals caught so far, or 0.
int Stop_Signal();

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* Signal_Name(int signal);

}  // namespace Orvane::Cli
