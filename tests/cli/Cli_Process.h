#pragma once
// orvane-cli started as a process that the test can reach while it runs: send it
// a signal, hold its output back, give it terminals instead of pipes. A standard
// output pipe is as small as the system allows (a page), so that the program
// blocks in a write once a few lines wait unread: a test that reads nothing for a
// while knows the program is still in the middle of its job.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Orvane::Testing {

enum class Stream { Pipe, Terminal };

struct Cli_Exit {
  int Status = -1;  // the exit status, or -1 when the program did not exit normally
  int Signal = 0;   // the signal that ended it, when one did
  std::string Out;
  std::string Err;
};

class Cli_Process {
 public:
  // Starts orvane-cli with `arguments` in `folder`, standard input empty, standard
  // output and error each on a pipe or on a terminal of its own (in raw mode, so
  // that it passes bytes as written). Throws when it cannot start.
  Cli_Process(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
              Stream out = Stream::Pipe, Stream err = Stream::Pipe);
  ~Cli_Process();
  Cli_Process(const Cli_Process&) = delete;
  Cli_Process& operator=(const Cli_Process&) = delete;

  // False when a terminal was asked for and none could be made; nothing runs then.
  bool Started() const { return Pid > 0; }
  pid_t Id() const { return Pid; }

  // Whether the program has ended (it is not reaped: Finish still tells how).
  bool Ended() const;

  // Closes our end of its standard output, as `| head -1` does once it has its line.
  void Close_Out();

  // Reads standard output until it holds `text` (or the program closed it).
  void Read_Out_Until(const std::string& text);
  const std::string& Out_So_Far() const { return Result.Out; }

  // Reads everything the program writes until it ends, and how it ended.
  Cli_Exit Finish();

 private:
  bool Read_Some(int& handle, std::string& target);

  pid_t Pid = -1;
  int Out_Read = -1;
  int Err_Read = -1;
  int Out_Keep = -1;  // the program's side of a terminal, held so that its output stays readable
  int Err_Keep = -1;
  Cli_Exit Result;
};

// Runs orvane-cli with `arguments` in `folder` and kills it (SIGKILL) once its
// standard output holds `mark`, as a crash or a power cut would stop it; returns
// how it ended. Its output pipe holds a page, so the kill lands a little after
// the mark, somewhere in what follows.
Cli_Exit Kill_Once_Written(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                           const std::string& mark);

}  // namespace Orvane::Testing
