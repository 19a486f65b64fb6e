#pragma once
// The threads of a read-ahead, the same on every system: each takes the next
// file within the window ahead of the loop, waits while it lies beyond, and
// hands it to the system's own touch of a file (open it, read its first and
// last bytes). Internal to the platform files that implement Read_Ahead.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Read_Ahead.h"

namespace Orvane::Platform {

// A file that is already in the cache is read in a few microseconds; one that
// is not takes a trip to the disk, a tenth of a millisecond and more.
inline constexpr std::chrono::microseconds Cached_Read{50};

class Read_Ahead_Schedule {
 public:
  // Brings file `name` of the folder, and `Head_Bytes` and `Tail_Bytes` of it,
  // into the system's cache; `buffer` holds as many bytes as the larger of the
  // two. Called from the threads, for one file at a time on each.
  using Touch = std::function<void(const std::string& name, std::vector<char>& buffer)>;

  // For a loop over `count` files; `settings` as given to the Read_Ahead, the
  // byte counts already within what a tag reader needs. No thread runs yet.
  Read_Ahead_Schedule(std::size_t count, Read_Ahead::Name_At name_at, const Read_Ahead_Settings& settings,
                      Touch touch);
  Read_Ahead_Schedule(const Read_Ahead_Schedule&) = delete;
  Read_Ahead_Schedule& operator=(const Read_Ahead_Schedule&) = delete;
  // Stops.
  ~Read_Ahead_Schedule();

  // Starts up to settings.Threads threads (fewer when the system has none to
  // spare, or there are fewer files).
  void Start();
  // Drops the reads not yet begun and waits for those under way.
  void Stop();
  // The loop is at file `index`.
  void Reached(std::size_t index);
  std::size_t Threads() const { return Workers.size(); }
  const Read_Ahead_Settings& Settings() const { return Setting; }

 private:
  bool In_Window(std::size_t index) const;
  bool Wait_For(std::size_t index);
  void Work();

  std::size_t Count = 0;
  Read_Ahead::Name_At Name;
  Read_Ahead_Settings Setting;
  Touch Touch_File;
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
};

}  // namespace Orvane::Platform
