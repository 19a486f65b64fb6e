#include "platform/Read_Ahead_Schedule.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace Orvane::Platform {

namespace {

// A thread that has met nothing but cached files (Cached_Read) for a while
// stops: reading ahead of a warm folder only takes processor time from the loop.
constexpr std::size_t Cached_Run = 32;

}  // namespace

Read_Ahead_Schedule::Read_Ahead_Schedule(std::size_t count, Read_Ahead::Name_At name_at,
                                         const Read_Ahead_Settings& settings, Touch touch)
    : Count(count), Name(std::move(name_at)), Setting(settings), Touch_File(std::move(touch)) {
  Setting.Window = std::max<std::size_t>(settings.Window, 1);
  Wake_Step = std::max<std::size_t>(Setting.Window / 4, 1);
}

Read_Ahead_Schedule::~Read_Ahead_Schedule() { Stop(); }

void Read_Ahead_Schedule::Start() {
  const std::size_t threads = std::min(Setting.Threads, Count);
  Workers.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) {
    // Fewer threads than asked for (the system has none to spare) only means
    // fewer reads in flight.
    try {
      Workers.emplace_back([this] { Work(); });
    } catch (const std::exception&) {
      break;
    }
  }
}

void Read_Ahead_Schedule::Stop() {
  Stopping.store(true, std::memory_order_seq_cst);
  {
    const std::lock_guard<std::mutex> hold(Lock);
    Wake.notify_all();
  }
  for (std::thread& worker : Workers) worker.join();
  Workers.clear();
}

void Read_Ahead_Schedule::Reached(std::size_t index) {
  Loop_At.store(index, std::memory_order_seq_cst);
  if (index % Wake_Step == 0 && Sleepers.load(std::memory_order_seq_cst) > 0) {
    const std::lock_guard<std::mutex> hold(Lock);
    Wake.notify_all();
  }
}

bool Read_Ahead_Schedule::In_Window(std::size_t index) const {
  return index <= Loop_At.load(std::memory_order_seq_cst) + Setting.Window;
}

// Waits until file `index` lies within the window; false when stopping.
bool Read_Ahead_Schedule::Wait_For(std::size_t index) {
  if (In_Window(index)) return !Stopping.load(std::memory_order_acquire);
  std::unique_lock<std::mutex> hold(Lock);
  // Counted before the window is looked at again, so that the loop, which moves
  // the window first and looks at the count second, cannot miss this thread.
  Sleepers.fetch_add(1, std::memory_order_seq_cst);
  Wake.wait(hold, [&] { return Stopping.load(std::memory_order_acquire) || In_Window(index); });
  Sleepers.fetch_sub(1, std::memory_order_seq_cst);
  return !Stopping.load(std::memory_order_acquire);
}

void Read_Ahead_Schedule::Work() {
  std::size_t cached_in_a_row = 0;
  std::string name;
  std::vector<char> buffer(std::max<std::size_t>({Setting.Head_Bytes, Setting.Tail_Bytes, 1}));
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
    Touch_File(name, buffer);
    if (std::chrono::steady_clock::now() - start >= Cached_Read) {
      cached_in_a_row = 0;
    } else if (++cached_in_a_row == Cached_Run) {
      return;
    }
  }
}

}  // namespace Orvane::Platform
