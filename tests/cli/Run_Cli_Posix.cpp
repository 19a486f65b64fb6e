// Runs orvane-cli on POSIX: posix_spawn, pipes, and a pseudo-terminal when one is
// asked for.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Run_Cli.h"

// Runs the program as a child process and returns its output and exit status. Run_Cli makes the
// pipes, or a pseudo-terminal for standard error, spawns the program on them, lets Drain read
// until the output ends, and only then reaps the child. Fd holds the descriptors, so an early
// return or an exception closes them too. Cli_Environment builds the child's environment once from
// environ and keeps it for later runs.
extern char** environ;

namespace Orvane::Testing {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
  int Handle = -1;
  ~Fd() { Reset(); }
  void Reset() {
    // Going back to -1 makes a second Reset harmless: the number may by then belong to another
    // descriptor.
    if (Handle >= 0) ::close(Handle);
    Handle = -1;
  }
};

void Make_Pipe(Fd& read_end, Fd& write_end) {
  int ends[2];
  // Close-on-exec keeps these ends out of the child, which gets only the copies dup2 makes; a
  // stray write end there could keep a pipe from ending.
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  read_end.Handle = ends[0];
  write_end.Handle = ends[1];
}

// Reads both descriptors while the program runs. The pipes end when the program
// has closed them; a terminal stays open on our side, so once the pipes have
// ended, what is left in it is read without waiting.
void Drain(Fd& out, Fd& err, bool err_is_terminal, std::string& out_text, std::string& err_text) {
  std::array<char, 4096> buffer;
  const auto read_some = [&](Fd& source, std::string& target) {
    const ssize_t got = ::read(source.Handle, buffer.data(), buffer.size());
    if (got > 0) {
      // One read takes at most 4096 bytes, so 10000 waiting bytes need at least three.
      target.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      source.Reset();
    }
    return got > 0;
  };
  // Both are polled together because a program blocked on one full pipe would never finish the
  // other.
  while (out.Handle >= 0 || (!err_is_terminal && err.Handle >= 0)) {
    std::array<pollfd, 2> polled{};
    polled[0] = {out.Handle, POLLIN, 0};  // a negative descriptor is ignored by poll
    polled[1] = {err.Handle, POLLIN, 0};
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    // Any event leads to a read, not just POLLIN: a closed pipe may report only POLLHUP, and it
    // takes the read returning 0 to reset the descriptor and end the loop.
    if (polled[0].revents != 0) read_some(out, out_text);
    if (polled[1].revents != 0) read_some(err, err_text);
  }
  if (err_is_terminal && err.Handle >= 0) {
    ::fcntl(err.Handle, F_SETFL, O_NONBLOCK);
    while (err.Handle >= 0 && read_some(err, err_text)) {
    }
  }
}

}  // namespace

Cli_Run Run_Cli(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                Error_Stream error_stream, bool* terminal_available) {
  Fd out_read, out_write, err_read, err_write;
  Make_Pipe(out_read, out_write);
  const bool terminal = error_stream == Error_Stream::Terminal;
  if (!terminal) {
    Make_Pipe(err_read, err_write);
  } else {
    // err_write is the terminal's program side; holding it open here keeps what
    // the program wrote readable after it has ended.
    err_read.Handle = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    bool made = err_read.Handle >= 0 && ::grantpt(err_read.Handle) == 0 && ::unlockpt(err_read.Handle) == 0;
    if (made) {
      err_write.Handle = ::open(::ptsname(err_read.Handle), O_RDWR | O_NOCTTY | O_CLOEXEC);
      made = err_write.Handle >= 0;
    }
    if (terminal_available) *terminal_available = made;
    // Nothing was started, so the caller gets Status -1 and empty texts.
    if (!made) return {};
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_write.Handle, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_write.Handle, STDERR_FILENO);
  const std::string directory = folder.string();
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  std::vector<std::string> words{ORVANE_CLI_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer into `words`, which must not grow from here on. No shell is involved, so an
  // argument such as "a b" arrives as one word without quoting.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, ORVANE_CLI_PATH, &actions, nullptr, argv.data(),
                                    const_cast<char* const*>(Cli_Environment()));
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " ORVANE_CLI_PATH);
  // While this copy of the write end is open, the pipe cannot end and Drain would wait forever.
  out_write.Reset();
  if (!terminal) err_write.Reset();

  Cli_Run run;
  Drain(out_read, err_read, terminal, run.Out, run.Err);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3; death by a signal gives -1.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

char* const* Cli_Environment() {
  static const std::vector<std::string> variables = [] {
    std::vector<std::string> kept;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string_view text = *variable;
      // Old values are dropped before the new ones are added, so no name appears twice.
      if (!text.starts_with("LC_") && !text.starts_with("LANG=") && !text.starts_with("LANGUAGE=") &&
          !text.starts_with("XDG_STATE_HOME=")) {
        kept.emplace_back(text);
      }
    }
    kept.emplace_back("LC_ALL=C.UTF-8");
    kept.emplace_back("XDG_STATE_HOME=" + Cli_State_Folder().string());
    return kept;
  }();
  // These point into `variables`, which is static and const, so they stay valid between calls.
  static const std::vector<char*> pointers = [] {
    std::vector<char*> list;
    for (const std::string& variable : variables) list.push_back(const_cast<char*>(variable.c_str()));
    list.push_back(nullptr);
    return list;
  }();
  return pointers.data();
}

}  // namespace Orvane::Testing
