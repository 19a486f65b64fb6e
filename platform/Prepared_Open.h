#pragma once
// How a read-ahead on POSIX systems hands a file it opened, looked at and read
// to the loop's own File::Open of that file, so that a file costs one open, one
// status and one read whoever made them. Internal to the POSIX platform files.

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Orvane::Platform::Posix {

struct Prepared_Open {
  std::string Path;     // the path as the loop spells it (Join(folder, name))
  int Handle = -1;      // owned: closed by whoever holds it last
  int Flags = 0;        // the flags of the open, O_CLOEXEC included
  struct stat Info {};  // as of the open, when Looked
  // The file's status and bytes were taken with the open; without it, it was
  // only opened, on the word that its bytes are in the cache.
  bool Looked = true;
  // The batch that opened it may close it (Close_Later): its folder is on a
  // file system whose close reports nothing.
  bool Close_By_Batch = false;
  std::string Head;     // the first bytes (or none)
  std::string Tail;     // the last bytes (or none)
};

// Makes `open` the one the next File::Open of its path on this thread takes,
// closing any earlier one that was not taken.
void Offer_Open(Prepared_Open&& open);
// Closes the offered open, if it was not taken.
void Withdraw_Open();
// Takes the offered open when it is for `path` with `flags`.
bool Take_Open(const std::filesystem::path& path, int flags, Prepared_Open& taken);

// Has the batch running on this thread close `handle` along with its next
// submission, so that the close costs no system call of its own; false when no
// batch runs here, and the caller closes it.
bool Close_Later(int handle);
// Carries out the closes still queued on this thread before a lock is waited
// for: a lock held by a handle that is not closed yet would never be given.
void Settle_Closes();
// Takes the advisory lock `kind` (LOCK_EX or LOCK_SH) of an open file: 0, or
// the errno of the failure. A lock found held first has this thread's queued
// closes carried out (Settle_Closes) and is tried again; should it still be
// held, without `wait` the answer is EWOULDBLOCK, with it `waiting` (if any) is
// called and the lock waited for.
int Lock_File(int handle, int kind, bool wait, const std::function<void()>& waiting = {});
// Tells the batch running on this thread that a read of a file it only opened
// would have waited for the disk: it reads the coming files ahead from then on.
void Reads_Would_Wait();

// The flags every open of a file to read or write its tags uses: never waits on
// a FIFO, never takes a terminal.
int Open_Flags(bool for_writing);

// Whether two looks at a file saw the same file with the same bytes.
bool Same_Look(const struct stat& a, const struct stat& b);

// The files of a folder, opened and read ahead through io_uring on the loop's
// own thread: many opens and reads submitted with one system call, the
// completions taken in any order and handed out in the loop's. Not available
// (Start fails) where io_uring is missing or refused.
class Uring_Batch {
 public:
  struct Wanted {
    std::size_t Head_Bytes = 0;
    std::size_t Tail_Bytes = 0;
    bool For_Writing = false;  // only opened ahead until a read would wait (Reads_Would_Wait)
  };
  using Name_At = std::function<std::string_view(std::size_t index)>;

  // Whether this process may use io_uring at all (asked once).
  static bool Available();

  Uring_Batch() = default;
  Uring_Batch(const Uring_Batch&) = delete;
  Uring_Batch& operator=(const Uring_Batch&) = delete;
  ~Uring_Batch();

  // Sets up a ring for `count` files of the folder open as `folder_handle`
  // (kept open by the caller while the batch lives); false when there is none.
  bool Start(int folder_handle, const std::filesystem::path& folder, std::size_t count, Name_At name_at,
             const Wanted& wanted);

  // Whether the files' status and bytes are fetched with their opens.
  bool Reading() const;

  // File `index`, opened (and looked at and read, when Reading), once its
  // requests are done; false when it could not be (the loop then opens it
  // itself and meets the same failure). Files are asked for in increasing order.
  bool Take(std::size_t index, Prepared_Open& open);

  // Also the closes' queue (Close_Later), which lives as long as the batch.
  struct Ring;

 private:
  Ring* Impl = nullptr;
};

}  // namespace Orvane::Platform::Posix
