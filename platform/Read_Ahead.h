#pragma once
// Several file reads in flight ahead of a loop that visits the files of a folder
// one at a time. A disk, and more so a USB disk or a network share, answers many
// requests at once far faster than the same requests one after another; the loop
// itself stays sequential, so what it does, and in which order, never changes.
// The reads only bring each coming file's inode and the bytes the loop will read
// into the system's cache: nothing is taken from them and nothing is written, so
// a file renamed or changed meanwhile is simply read again by the loop. Nothing
// here throws.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace Orvane::Platform {

struct Read_Ahead_Settings {
  std::size_t Threads = 16;           // reads in flight at most
  std::size_t Window = 1024;          // how many files ahead of the loop they may run
  std::size_t Smallest_Folder = 256;  // below this many files no thread is started
  std::size_t Head_Bytes = 0;         // also bring in the first bytes (10 for an ID3v2 header)
  std::size_t Tail_Bytes = 128;       // and the last bytes (the ID3v1 tag); with neither,
                                      // only the file's inode (what a rename needs)
};

// What a Read_Ahead gets when it is given no settings. The benchmark and the tests
// change them to compare a run with and without the reads; change them only while
// no folder is being visited.
Read_Ahead_Settings Read_Ahead_Defaults();
void Set_Read_Ahead_Defaults(const Read_Ahead_Settings& settings);

class Read_Ahead {
 public:
  // The name of file `index` (0 <= index < count) of the folder, or an empty name
  // for a file the loop will not open. Called from the reading threads while the
  // Read_Ahead lives, so it must only read: the list of names it looks into must
  // not change meanwhile.
  using Name_At = std::function<std::string_view(std::size_t index)>;

  // Starts reading ahead of a loop over `count` files of `folder`. With fewer files
  // than settings.Smallest_Folder, no threads, or a folder that cannot be opened,
  // nothing runs and every call is free.
  Read_Ahead(const std::filesystem::path& folder, std::size_t count, Name_At name_at,
             const Read_Ahead_Settings& settings = Read_Ahead_Defaults());
  Read_Ahead(Read_Ahead&&) noexcept;
  Read_Ahead& operator=(Read_Ahead&&) noexcept;
  Read_Ahead(const Read_Ahead&) = delete;
  Read_Ahead& operator=(const Read_Ahead&) = delete;
  // Stops: reads not yet begun are dropped, those under way are waited for.
  ~Read_Ahead();

  // Tells the reads that the loop is at file `index` (it visits files in index
  // order): they may run up to settings.Window files beyond it, and skip what the
  // loop has passed.
  void Reached(std::size_t index);

  // How many threads are reading (0 when nothing runs).
  std::size_t Threads() const;

 private:
  struct State;
  void Stop();
  std::unique_ptr<State> Shared;
};

}  // namespace Orvane::Platform
