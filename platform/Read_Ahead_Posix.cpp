// POSIX (Linux) implementation of the read-ahead: batched, through io_uring on
// the loop's thread or one call at a time after a first look at the cache;
// otherwise a few threads (Read_Ahead_Schedule) that open each coming file,
// look at its length and read its first and last bytes.

#include "platform/Read_Ahead.h"

#include "platform/Platform.h"
#include "platform/Prepared_Open.h"
#include "platform/Read_Ahead_Schedule.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Platform {

namespace {

std::mutex Defaults_Lock;
Read_Ahead_Settings Batched_Settings();
Read_Ahead_Settings Defaults = Batched_Settings();

// More would only hold memory: a tag reader never looks further.
constexpr std::size_t Most_Bytes = 64 * 1024;

// The folder jobs read ahead batched unless told otherwise.
Read_Ahead_Settings Batched_Settings() {
  Read_Ahead_Settings settings;
  settings.Batched = true;
  return settings;
}

// 0: as chosen; 1: plain.
std::atomic<int> Forced_Plain{0};

// Reads all of `out` at `offset`; without `wait`, only from the cache, and
// EAGAIN when that would mean waiting for the disk.
int Read_Whole(int handle, std::string& out, std::uint64_t offset, bool wait) {
  std::size_t done = 0;
  while (done < out.size()) {
    iovec part{out.data() + done, out.size() - done};
    const ssize_t got = ::preadv2(handle, &part, 1, static_cast<off_t>(offset + done), wait ? 0 : RWF_NOWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

}  // namespace

Io_Path Io_Path_In_Use() {
  if (Forced_Plain.load(std::memory_order_acquire) == 1) return Io_Path::Plain;
  static const Io_Path chosen = [] {
    const char* asked = std::getenv("ORVANE_IO");
    if (asked != nullptr && std::strcmp(asked, "plain") == 0) return Io_Path::Plain;
    return Posix::Uring_Batch::Available() ? Io_Path::Uring : Io_Path::Plain;
  }();
  return chosen;
}

void Force_Plain_Io(bool plain) { Forced_Plain.store(plain ? 1 : 0, std::memory_order_release); }

Read_Ahead_Settings Read_Ahead_Defaults() {
  const std::lock_guard<std::mutex> hold(Defaults_Lock);
  return Defaults;
}

void Set_Read_Ahead_Defaults(const Read_Ahead_Settings& settings) {
  const std::lock_guard<std::mutex> hold(Defaults_Lock);
  Defaults = settings;
}

struct Read_Ahead::State {
  int Folder_Handle = -1;
  std::size_t Count = 0;
  Name_At Name;
  Read_Ahead_Settings Settings;
  // The threads, when they run.
  std::unique_ptr<Read_Ahead_Schedule> Schedule;

  // Batched: the ring, or the first file looked at one call at a time.
  bool Batched = false;
  std::filesystem::path Folder;
  Posix::Uring_Batch Ring;
  bool Ring_On = false;
  Posix::Prepared_Open First;

  ~State() {
    if (First.Handle >= 0) ::close(First.Handle);
  }

  // Looks at the first file as the loop will, and keeps what it found for the
  // loop: whether the look had to wait for the disk tells whether reading
  // ahead can help. A job that opens no file (a rename) only has the file's
  // inode looked up.
  bool First_Is_Cold() {
    const std::string name(Name(0));
    if (name.empty()) return false;
    const auto start = std::chrono::steady_clock::now();
    const auto slow = [&] { return std::chrono::steady_clock::now() - start >= Cached_Read; };
    struct stat info {};
    if (Settings.Head_Bytes == 0 && Settings.Tail_Bytes == 0) {
      (void)::fstatat(Folder_Handle, name.c_str(), &info, 0);
      return slow();
    }
    const int flags = Posix::Open_Flags(Settings.For_Writing);
    int handle = -1;
    do {
      handle = ::openat(Folder_Handle, name.c_str(), flags);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return slow();
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(handle);
      return slow();
    }
    // The bytes tell best: a read that may not wait fails when they are not in
    // the cache. Only a file without them is judged by how long it took to open.
    bool cold = info.st_size == 0 && slow();
    const auto size = static_cast<std::uint64_t>(info.st_size);
    First.Head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(Settings.Head_Bytes, size)));
    First.Tail.resize(static_cast<std::size_t>(std::min<std::uint64_t>(Settings.Tail_Bytes, size)));
    bool whole = true;
    for (auto [bytes, offset] : {std::pair{&First.Head, std::uint64_t{0}}, std::pair{&First.Tail, size - First.Tail.size()}}) {
      if (bytes->empty()) continue;
      int failed = Read_Whole(handle, *bytes, offset, false);
      if (failed == EAGAIN || failed == EOPNOTSUPP) {
        cold = true;
        failed = Read_Whole(handle, *bytes, offset, true);
      }
      if (failed != 0) whole = false;
    }
    // Bytes that could not be read are the loop's to read, and to fail on.
    if (!whole) First.Head.clear(), First.Tail.clear();
    First.Handle = handle;
    First.Flags = flags;
    First.Info = info;
    First.Path.clear();
    Append_Joined(First.Path, Folder.native(), name);
    return cold;
  }

  void Touch(const std::string& name, std::vector<char>& buffer) const {
    // As the loop's own open: never blocks on a FIFO, never takes a terminal.
    const int handle = ::openat(Folder_Handle, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return;
    struct stat info {};
    if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      const auto size = static_cast<std::size_t>(info.st_size);
      const std::size_t tail = std::min(Settings.Tail_Bytes, size);
      const std::size_t head = std::min(Settings.Head_Bytes, size);
      // What is read does not matter; that it is now in the cache does.
      if (tail > 0) (void)::pread(handle, buffer.data(), tail, static_cast<off_t>(size - tail));
      if (head > 0) (void)::pread(handle, buffer.data(), head, 0);
    }
    ::close(handle);
  }
};

Read_Ahead::Read_Ahead(const std::filesystem::path& folder, std::size_t count, Name_At name_at,
                       const Read_Ahead_Settings& settings) {
  if (!name_at || count == 0) return;
  if (!settings.Batched && (count < settings.Smallest_Folder || count < 2 || settings.Threads == 0)) return;
  const int folder_handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_handle < 0) return;
  Shared = std::make_unique<State>();
  Shared->Folder_Handle = folder_handle;
  Shared->Count = count;
  Shared->Name = std::move(name_at);
  Shared->Settings = settings;
  Shared->Settings.Head_Bytes = std::min(settings.Head_Bytes, Most_Bytes);
  Shared->Settings.Tail_Bytes = std::min(settings.Tail_Bytes, Most_Bytes);
  Shared->Settings.Window = std::max<std::size_t>(settings.Window, 1);
  if (settings.Batched) {
    State& state = *Shared;
    state.Batched = true;
    state.Folder = folder;
    const bool wants_bytes = state.Settings.Head_Bytes > 0 || state.Settings.Tail_Bytes > 0;
    if (wants_bytes && Io_Path_In_Use() == Io_Path::Uring) {
      state.Ring_On = state.Ring.Start(folder_handle, folder, count, state.Name,
                                       {state.Settings.Head_Bytes, state.Settings.Tail_Bytes, settings.For_Writing});
      if (state.Ring_On) return;
    }
    // Threads that only repeat what the cache already holds cost more than they save.
    if (!state.First_Is_Cold() || count < settings.Smallest_Folder || count < 2 || settings.Threads == 0) return;
  }
  Shared->Schedule = std::make_unique<Read_Ahead_Schedule>(
      count, Shared->Name, Shared->Settings,
      [state = Shared.get()](const std::string& name, std::vector<char>& buffer) { state->Touch(name, buffer); });
  // The threads inherit a mask that blocks every signal, so that a signal meant
  // for the program (Ctrl+C) reaches the thread that runs the loop.
  sigset_t all;
  sigset_t before;
  ::sigfillset(&all);
  const bool masked = ::pthread_sigmask(SIG_SETMASK, &all, &before) == 0;
  Shared->Schedule->Start();
  if (masked) ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

Read_Ahead::Read_Ahead(Read_Ahead&& other) noexcept = default;

Read_Ahead& Read_Ahead::operator=(Read_Ahead&& other) noexcept {
  if (this != &other) {
    Stop();
    Shared = std::move(other.Shared);
  }
  return *this;
}

Read_Ahead::~Read_Ahead() { Stop(); }

void Read_Ahead::Stop() {
  if (!Shared) return;
  if (Shared->Batched) Posix::Withdraw_Open();
  if (Shared->Schedule) Shared->Schedule->Stop();
  // The ring's last opens may still name files by the folder's handle.
  const int folder_handle = Shared->Folder_Handle;
  Shared.reset();
  ::close(folder_handle);
}

void Read_Ahead::Reached(std::size_t index) {
  if (!Shared) return;
  State& state = *Shared;
  if (state.Batched) {
    Posix::Prepared_Open open;
    if (state.Ring_On ? state.Ring.Take(index, open) : index == 0 && state.First.Handle >= 0) {
      Posix::Offer_Open(std::move(state.Ring_On ? open : state.First));
      state.First.Handle = -1;
    } else {
      Posix::Withdraw_Open();
    }
  }
  if (state.Schedule) state.Schedule->Reached(index);
}

bool Read_Ahead::Reads_Bytes_Ahead() const { return Shared && Shared->Ring_On && Shared->Ring.Reading(); }

std::size_t Read_Ahead::Threads() const { return Shared && Shared->Schedule ? Shared->Schedule->Threads() : 0; }

}  // namespace Orvane::Platform
