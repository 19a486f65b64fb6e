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
  // Batched: the reads run on the loop's own thread, many submitted at once
  // where the system can (Io_Path_In_Use), and each file's open, status and
  // bytes are handed to the loop's own File::Open of it, which then asks the
  // system for nothing more; one call at a time, a first look tells whether the
  // files are in the cache, and threads read ahead only when they are not.
  // Not batched: the threads above, whatever the cache holds.
  bool Batched = false;
  std::size_t In_Flight = 32;  // batched: files opened and read ahead of the loop at most
  // Batched: open the files as a tag write does, to read and write. The write
  // looks at each file again under its lock, so while the files' bytes are in
  // the cache, their status and bytes are left to that look and one read; from
  // the first read that would wait for the disk, they are fetched ahead too.
  bool For_Writing = false;
};

// How batched reads reach the files. Uring: through io_uring, many opens and
// reads submitted with one system call. Plain: one call at a time. Chosen once
// for the process: Plain where io_uring is missing or refused (an older
// kernel, a seccomp profile, kernel.io_uring_disabled), or where the
// environment holds ORVANE_IO=plain. Both give the same results.
enum class Io_Path { Uring, Plain };
Io_Path Io_Path_In_Use();
// Plain from now on, or (false) the path chosen as above: for the tests and the
// benchmark, while no folder is being visited.
void Force_Plain_Io(bool plain);

// What a Read_Ahead gets when it is given no settings: batched. The benchmark and the tests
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

  // Starts reading ahead of a loop over `count` files of `folder`. Not batched,
  // with fewer files than settings.Smallest_Folder, no threads, or a folder that
  // cannot be opened, nothing runs and every call is free. Batched, a folder that
  // cannot be opened leaves every open to the loop.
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
  // loop has passed. Batched, the file's open is ready for the loop's own open on
  // return, until the next call.
  void Reached(std::size_t index);

  // How many threads are reading (0 when nothing runs).
  std::size_t Threads() const;
  // Batched through io_uring: whether the coming files' status and bytes are
  // fetched with their opens (see For_Writing).
  bool Reads_Bytes_Ahead() const;

 private:
  struct State;
  void Stop();
  std::unique_ptr<State> Shared;
};

}  // namespace Orvane::Platform
