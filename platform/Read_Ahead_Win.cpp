// Windows implementation of the read-ahead: a few threads that open each
// coming file, look at its length and read its first and last bytes, each read
// a request of its own in flight beside the others'.

#include "platform/Read_Ahead.h"
#include "platform/Win_Support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Orvane::Platform {

namespace {

std::mutex Defaults_Lock;
Read_Ahead_Settings Defaults;

// More would only hold memory: a tag reader never looks further.
constexpr std::size_t Most_Bytes = 64 * 1024;

// A file that is already in the cache is read in a few microseconds; one that
// is not takes a trip to the disk, a tenth of a millisecond and more. A thread
// that has met nothing but cached files for a while stops: reading ahead of a
// warm folder only takes processor time from the loop.
constexpr std::chrono::microseconds Cached_Read{50};
constexpr std::size_t Cached_Run = 32;

}  // namespace

Read_Ahead_Settings Read_Ahead_Defaults() {
  const std::lock_guard<std::mutex> hold(Defaults_Lock);
  return Defaults;
}

void Set_Read_Ahead_Defaults(const Read_Ahead_Settings& settings) {
  const std::lock_guard<std::mutex> hold(Defaults_Lock);
  Defaults = settings;
}

struct Read_Ahead::State {
  std::filesystem::path Folder;
  std::size_t Count = 0;
  Name_At Name;
  Read_Ahead_Settings Settings;
  // The loop reports every file, but the threads that wait are woken only every
  // Wake_Step files: waking them all for each file would cost more than it brings.
  std::size_t Wake_Step = 1;

  std::atomic<std::size_t> Next{0};     // the next file a thread takes
  std::atomic<std::size_t> Loop_At{0};  // the file the loop is at
  std::atomic<bool> Stopping{false};
  std::atomic<std::size_t> Sleepers{0};
  std::mutex Lock;
  std::condition_variable Wake;
  std::vector<std::thread> Workers;

  bool In_Window(std::size_t index) const {
    return index <= Loop_At.load(std::memory_order_seq_cst) + Settings.Window;
  }

  // Waits until file `index` lies within the window; false when stopping.
  bool Wait_For(std::size_t index) {
    if (In_Window(index)) return !Stopping.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> hold(Lock);
    // Counted before the window is looked at again, so that the loop, which moves
    // the window first and looks at the count second, cannot miss this thread.
    Sleepers.fetch_add(1, std::memory_order_seq_cst);
    Wake.wait(hold, [&] { return Stopping.load(std::memory_order_acquire) || In_Window(index); });
    Sleepers.fetch_sub(1, std::memory_order_seq_cst);
    return !Stopping.load(std::memory_order_acquire);
  }

  void Touch(const std::string& name, std::vector<char>& buffer) const {
    const std::wstring path = Win::Api_Path(Folder / Win::Wide(name));
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER length{};
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileSizeEx(handle, &length) && length.QuadPart > 0) {
      const auto size = static_cast<std::size_t>(length.QuadPart);
      const std::size_t tail = std::min(Settings.Tail_Bytes, size);
      const std::size_t head = std::min(Settings.Head_Bytes, size);
      // What is read does not matter; that it is now in the cache does.
      const auto read = [&](std::size_t offset, std::size_t count) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
        DWORD got = 0;
        (void)::ReadFile(handle, buffer.data(), static_cast<DWORD>(count), &got, &at);
      };
      if (tail > 0) read(size - tail, tail);
      if (head > 0) read(0, head);
    }
    ::CloseHandle(handle);
  }

  void Work() {
    std::size_t cached_in_a_row = 0;
    std::string name;
    std::vector<char> buffer(std::max<std::size_t>({Settings.Head_Bytes, Settings.Tail_Bytes, 1}));
    for (;;) {
      const std::size_t index = Next.fetch_add(1, std::memory_order_relaxed);
      if (index >= Count) return;
      // The loop reads the file it is at itself; reading it here too would only
      // add a second request behind its own.
      if (index <= Loop_At.load(std::memory_order_acquire)) continue;
      if (!Wait_For(index)) return;
      name.assign(Name(index));
      if (name.empty()) continue;
      const auto start = std::chrono::steady_clock::now();
      Touch(name, buffer);
      if (std::chrono::steady_clock::now() - start >= Cached_Read) {
        cached_in_a_row = 0;
      } else if (++cached_in_a_row == Cached_Run) {
        return;
      }
    }
  }
};

Read_Ahead::Read_Ahead(const std::filesystem::path& folder, std::size_t count, Name_At name_at,
                       const Read_Ahead_Settings& settings) {
  if (count < settings.Smallest_Folder || count < 2 || settings.Threads == 0 || !name_at) return;
  const DWORD attributes = ::GetFileAttributesW(Win::Api_Path(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
  Shared = std::make_unique<State>();
  Shared->Folder = folder;
  Shared->Count = count;
  Shared->Name = std::move(name_at);
  Shared->Settings = settings;
  Shared->Settings.Head_Bytes = std::min(settings.Head_Bytes, Most_Bytes);
  Shared->Settings.Tail_Bytes = std::min(settings.Tail_Bytes, Most_Bytes);
  Shared->Settings.Window = std::max<std::size_t>(settings.Window, 1);
  Shared->Wake_Step = std::max<std::size_t>(Shared->Settings.Window / 4, 1);
  const std::size_t threads = std::min(settings.Threads, count);
  Shared->Workers.reserve(threads);
  // Ctrl+C on Windows runs its handler on a thread of its own: the readers need
  // no signal mask.
  for (std::size_t i = 0; i < threads; ++i) {
    // Fewer threads than asked for (the system has none to spare) only means
    // fewer reads in flight.
    try {
      Shared->Workers.emplace_back([state = Shared.get()] { state->Work(); });
    } catch (const std::exception&) {
      break;
    }
  }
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
  Shared->Stopping.store(true, std::memory_order_seq_cst);
  {
    const std::lock_guard<std::mutex> hold(Shared->Lock);
    Shared->Wake.notify_all();
  }
  for (std::thread& worker : Shared->Workers) worker.join();
  Shared.reset();
}

void Read_Ahead::Reached(std::size_t index) {
  if (!Shared) return;
  State& state = *Shared;
  state.Loop_At.store(index, std::memory_order_seq_cst);
  if (index % state.Wake_Step == 0 && state.Sleepers.load(std::memory_order_seq_cst) > 0) {
    const std::lock_guard<std::mutex> hold(state.Lock);
    state.Wake.notify_all();
  }
}

std::size_t Read_Ahead::Threads() const { return Shared ? Shared->Workers.size() : 0; }

}  // namespace Orvane::Platform
