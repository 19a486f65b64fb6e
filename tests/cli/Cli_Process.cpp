/*
 * Runs orvane-cli as a child process and collects what it writes, with each output on a pipe or a
 * pseudo-terminal. The constructor connects the streams and spawns the program, Read_Some moves
 * bytes from a read end into Result, and Finish drains both streams, reaps the program and returns
 * Result. A handle of -1 means closed. Pid stays positive until the program is reaped, which tells
 * the destructor whether it still has to kill it.
 */
#include "cli/Cli_Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "cli/Run_Cli.h"

namespace Orvane::Testing {

namespace {

void Close(int& handle) {
  if (handle >= 0) ::close(handle);
  handle = -1;
}

// A pipe's read end for us and its write end for the program.
bool Make_Pipe(int& ours, int& theirs) {
  int ends[2];
  // Close-on-exec keeps both ends out of spawned programs; the copies that dup2 makes for the
  // program don't carry the flag.
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  ours = ends[0];
  theirs = ends[1];
  return true;
}

// A terminal in raw mode: its master side for us, its slave side for the program.
bool Make_Terminal(int& ours, int& theirs) {
  ours = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ours < 0 || ::grantpt(ours) != 0 || ::unlockpt(ours) != 0) return false;
  theirs = ::open(::ptsname(ours), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (theirs < 0) return false;
  // Raw mode turns off output processing, so a newline arrives as written, without an added
  // carriage return.
  struct termios mode {};
  if (::tcgetattr(theirs, &mode) != 0) return false;
  ::cfmakeraw(&mode);
  return ::tcsetattr(theirs, TCSANOW, &mode) == 0;
}

}  // namespace

Cli_Process::Cli_Process(const std::vector<std::string>& arguments, const std::filesystem::path& folder, Stream out,
                         Stream err) {
  int out_write = -1;
  int err_write = -1;
  const bool made = (out == Stream::Pipe ? Make_Pipe(Out_Read, out_write) : Make_Terminal(Out_Read, out_write)) &&
                    (err == Stream::Pipe ? Make_Pipe(Err_Read, err_write) : Make_Terminal(Err_Read, err_write));
  // With a small pipe, a program that writes a lot soon blocks while nobody reads, instead of
  // running to its end.
  if (made && out == Stream::Pipe) ::fcntl(Out_Read, F_SETPIPE_SZ, 4096);
  if (!made) {
    if (out == Stream::Pipe && err == Stream::Pipe) throw std::runtime_error("pipe failed");
    Close(out_write);
    Close(err_write);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_write, STDERR_FILENO);
  const std::string directory = folder.string();
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // The program starts with the default handling of every signal, whatever the
  // test runner set for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> words{ORVANE_CLI_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int spawned = ::posix_spawn(&Pid, ORVANE_CLI_PATH, &actions, &attributes, argv.data(), const_cast<char* const*>(Cli_Environment()));
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    Pid = -1;
    throw std::runtime_error("cannot start " ORVANE_CLI_PATH);
  }
  // Once our copy is closed, the program's exit can bring end of file. A terminal's slave side
  // stays open in Out_Keep or Err_Keep instead, so that its master doesn't report a hang-up.
  if (out == Stream::Pipe) Close(out_write);
  if (err == Stream::Pipe) Close(err_write);
  Out_Keep = out_write;
  Err_Keep = err_write;
}

Cli_Process::~Cli_Process() {
  if (Pid > 0) {
    ::kill(Pid, SIGKILL);
    while (::waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (int* handle : {&Out_Read, &Err_Read, &Out_Keep, &Err_Keep}) Close(*handle);
}

bool Cli_Process::Read_Some(int& handle, std::string& target) {
  std::array<char, 4096> buffer;
  const ssize_t got = ::read(handle, buffer.data(), buffer.size());
  if (got > 0) {
    target.append(buffer.data(), static_cast<std::size_t>(got));
    return true;
  }
  // EINTR and EAGAIN pass, so they leave the handle open; end of file or another error closes it.
  if (got == 0 || (errno != EINTR && errno != EAGAIN)) Close(handle);
  return false;
}

bool Cli_Process::Ended() const {
  siginfo_t info{};
  // WNOWAIT leaves the program for Finish to reap. While it still runs, waitid also returns 0, but
  // si_pid stays 0.
  return ::waitid(P_PID, static_cast<id_t>(Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == Pid;
}

void Cli_Process::Close_Out() { Close(Out_Read); }

void Cli_Process::Read_Out_Until(const std::string& text) {
  while (Out_Read >= 0 && Result.Out.find(text) == std::string::npos) Read_Some(Out_Read, Result.Out);
}

Cli_Exit Cli_Process::Finish() {
  int status = 0;
  bool ended = false;
  while (!ended) {
    std::array<pollfd, 2> polled{};
    polled[0] = {Out_Read, POLLIN, 0};  // a negative descriptor is ignored by poll
    polled[1] = {Err_Read, POLLIN, 0};
    // Reading both streams while waiting keeps the program from blocking on a full pipe. Its exit
    // is checked once 20 ms pass with nothing to read.
    if (::poll(polled.data(), polled.size(), 20) > 0) {
      if (polled[0].revents != 0) Read_Some(Out_Read, Result.Out);
      if (polled[1].revents != 0) Read_Some(Err_Read, Result.Err);
      continue;
    }
    ended = ::waitpid(Pid, &status, WNOHANG) == Pid;
  }
  Pid = -1;
  // Gone: what is left can be read without waiting.
  for (auto [handle, target] : {std::pair{&Out_Read, &Result.Out}, std::pair{&Err_Read, &Result.Err}}) {
    if (*handle < 0) continue;
    ::fcntl(*handle, F_SETFL, O_NONBLOCK);
    // Where a write end is still open, as with a kept terminal, EAGAIN ends this loop instead of
    // end of file.
    while (*handle >= 0 && Read_Some(*handle, *target)) {
    }
  }
  // An exit with 2 gives Status 2 and Signal 0; death by SIGKILL gives Status -1 and Signal 9.
  Result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  Result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return Result;
}

Cli_Exit Kill_Once_Written(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                           const std::string& mark) {
  Cli_Process process(arguments, folder);
  // This also returns if the output ends without the mark. The program isn't reaped before Finish,
  // so its Id can't have passed to another process when the kill is sent.
  process.Read_Out_Until(mark);
  ::kill(process.Id(), SIGKILL);
  return process.Finish();
}

}  // namespace Orvane::Testing
