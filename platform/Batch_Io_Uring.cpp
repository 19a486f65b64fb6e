// The batched read-ahead through io_uring: the opens of the coming files go out
// many at a time with one system call; as each open completes, the file's
// status is taken and the reads of its first and last bytes go out the same
// way. Where a close reports nothing, the loop's closes of these files go out
// with the next requests too. Completions arrive in any order and are kept by
// file until the loop asks for that file; the loop asks in its own order, so
// what it reports keeps it.
//
// Files opened to be written are only opened ahead while their bytes are in
// the cache: the loop looks at each again under its lock anyway, and reads
// what it needs with one call, where a status taken ahead would be a second
// look. Once one of its reads would wait for the disk, their status and bytes
// are fetched ahead too, as for reading.

#include <fcntl.h>
#include <liburing.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/Prepared_Open.h"

namespace Orvane::Platform::Posix {

namespace {

// What a completion was for, in the low bits of its user data; the file's slot
// is above them.
enum Kind : std::uint64_t { Open_Done = 0, Head_Done = 1, Tail_Done = 2, Close_Done = 3 };
constexpr std::uint64_t Kind_Bits = 3;

constexpr std::size_t No_File = std::numeric_limits<std::size_t>::max();

// Flags that spare the ring work it need not do: completions are handled only
// when the loop waits, by the thread that made the ring. Older kernels refuse
// them, and get a plain ring.
int Make_Ring(unsigned entries, io_uring& ring) {
  const unsigned quiet = IORING_SETUP_SUBMIT_ALL | IORING_SETUP_COOP_TASKRUN | IORING_SETUP_SINGLE_ISSUER |
                         IORING_SETUP_DEFER_TASKRUN;
  int result = io_uring_queue_init(entries, &ring, quiet);
  if (result == -EINVAL) result = io_uring_queue_init(entries, &ring, 0);
  return result;
}

// Whether a close of a file in the folder can report anything: on these file
// systems it cannot (they have nothing to flush at a close; an overlay passes
// the close to its upper layer, which is one of them), so the loop need not
// wait for it. Elsewhere (NFS, FUSE, ...) a close may report a write that
// failed, and the loop closes the file itself.
bool Close_Reports_Nothing(int folder_handle) {
  struct statfs info {};
  if (::fstatfs(folder_handle, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

struct Uring_Batch::Ring {
  struct Slot {
    std::size_t Index = No_File;  // the file it holds, or none
    bool Done = false;            // every request for it has completed
    int Pending = 0;              // requests in flight
    int Handle = -1;
    bool Looked = false;          // Info is the open file's
    bool Bytes_Whole = true;
    struct stat Info {};
    std::string Name;  // kept until the open has gone out
    std::string Head;
    std::string Tail;
  };

  io_uring Uring{};
  Ring* Outer = nullptr;  // the batch that ran on this thread before this one
  bool Closes_Allowed = false;
  std::size_t Closes = 0;  // queued and not yet done
  int Folder_Handle = -1;
  std::filesystem::path Folder;
  std::size_t Count = 0;
  Name_At Name;
  Wanted Want;
  int Flags = 0;
  bool Reading = true;  // each file opened is looked at and read ahead
  std::vector<Slot> Slots;
  std::size_t Next = 0;  // the next file whose open goes out
  bool Broken = false;   // the ring failed: the loop opens the rest itself

  Slot& Slot_Of(std::size_t index) { return Slots[index % Slots.size()]; }

  io_uring_sqe* Entry() {
    io_uring_sqe* entry = io_uring_get_sqe(&Uring);
    if (entry == nullptr) {
      (void)io_uring_submit(&Uring);
      entry = io_uring_get_sqe(&Uring);
    }
    return entry;
  }

  void Close(Slot& slot) {
    if (slot.Handle >= 0) ::close(slot.Handle);
    slot = Slot{};
  }

  // The file opened: its status now, then the reads of its bytes.
  void Opened(std::size_t slot_number, int result) {
    Slot& slot = Slots[slot_number];
    --slot.Pending;
    slot.Name.clear();
    if (result < 0) {
      slot.Done = true;
      return;
    }
    slot.Handle = result;
    if (Reading) {
      Look_And_Read(slot_number);
    } else {
      slot.Done = slot.Pending == 0;
    }
  }

  void Look_And_Read(std::size_t slot_number) {
    Slot& slot = Slots[slot_number];
    // A FIFO, a device or a folder is the loop's to refuse, as it refuses one
    // it opens itself.
    if (::fstat(slot.Handle, &slot.Info) != 0) {
      Give_Up(slot);
      return;
    }
    slot.Looked = true;
    Read(slot_number);
  }

  // A read of the loop would have waited for the disk: from now on the files
  // opened are read ahead, those already open too.
  void Start_Reading() {
    if (Reading) return;
    Reading = true;
    for (std::size_t slot_number = 0; slot_number < Slots.size(); ++slot_number) {
      const Slot& slot = Slots[slot_number];
      if (slot.Index != No_File && slot.Done && slot.Handle >= 0 && !slot.Looked) Look_And_Read(slot_number);
    }
  }

  // Nothing read ahead: the loop opens the file itself and meets what this met.
  void Give_Up(Slot& slot) {
    ::close(slot.Handle);
    slot.Handle = -1;
    slot.Done = slot.Pending == 0;
  }

  void Read(std::size_t slot_number) {
    Slot& slot = Slots[slot_number];
    if (!S_ISREG(slot.Info.st_mode)) {
      Give_Up(slot);
      return;
    }
    const auto size = static_cast<std::uint64_t>(slot.Info.st_size);
    slot.Head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(Want.Head_Bytes, size)));
    slot.Tail.resize(static_cast<std::size_t>(std::min<std::uint64_t>(Want.Tail_Bytes, size)));
    const std::pair<std::string*, std::uint64_t> reads[] = {{&slot.Head, 0}, {&slot.Tail, size - slot.Tail.size()}};
    for (std::size_t i = 0; i < 2; ++i) {
      std::string& bytes = *reads[i].first;
      if (bytes.empty()) continue;
      io_uring_sqe* entry = Entry();
      if (entry == nullptr) {
        slot.Bytes_Whole = false;
        continue;
      }
      io_uring_prep_read(entry, slot.Handle, bytes.data(), static_cast<unsigned>(bytes.size()), reads[i].second);
      io_uring_sqe_set_data64(entry, (slot_number << Kind_Bits) | (i == 0 ? Head_Done : Tail_Done));
      ++slot.Pending;
    }
    slot.Done = slot.Pending == 0;
  }

  void Handle_Completion(const io_uring_cqe& completion) {
    const std::uint64_t data = completion.user_data;
    const auto slot_number = static_cast<std::size_t>(data >> Kind_Bits);
    const auto kind = static_cast<Kind>(data & ((1u << Kind_Bits) - 1));
    if (kind == Close_Done) {
      // Whatever it reported: on these file systems, nothing that concerns the file.
      --Closes;
      return;
    }
    if (kind == Open_Done) {
      Opened(slot_number, completion.res);
      return;
    }
    Slot& slot = Slots[slot_number];
    const std::string& bytes = kind == Head_Done ? slot.Head : slot.Tail;
    // A short read (the file shrank) leaves the reading to the loop.
    if (completion.res < 0 || static_cast<std::size_t>(completion.res) != bytes.size()) slot.Bytes_Whole = false;
    if (--slot.Pending == 0) slot.Done = true;
  }

  // Sends what is queued, waits for one completion at least, and handles all
  // that are there. False when the ring no longer works.
  bool Wait() {
    int result = io_uring_submit_and_wait(&Uring, 1);
    if (result < 0 && result != -EINTR && result != -EAGAIN && result != -EBUSY) {
      Broken = true;
      return false;
    }
    io_uring_cqe* completion = nullptr;
    while (io_uring_peek_cqe(&Uring, &completion) == 0 && completion != nullptr) {
      const io_uring_cqe copy = *completion;
      io_uring_cqe_seen(&Uring, completion);
      Handle_Completion(copy);
    }
    // Reads queued while handling the opens go out with the next wait, or now
    // when nothing else is left to wait for.
    (void)io_uring_submit(&Uring);
    return true;
  }

  bool Wait_Until_Done(Slot& slot) {
    while (slot.Index != No_File && !slot.Done) {
      if (!Wait()) return false;
    }
    return true;
  }

  // Sends the opens of the files up to `index` + the number in flight.
  void Fill(std::size_t index) {
    const std::size_t end = std::min(Count, index + Slots.size());
    bool queued = false;
    for (; Next < end; ++Next) {
      Slot& slot = Slot_Of(Next);
      // A file the loop passed by without asking still holds its slot.
      if (slot.Index != No_File) {
        if (!Wait_Until_Done(slot)) return;
        Close(slot);
      }
      const std::string_view name = Name(Next);
      if (name.empty()) continue;
      io_uring_sqe* entry = Entry();
      if (entry == nullptr) return;
      slot.Index = Next;
      slot.Name.assign(name);
      io_uring_prep_openat(entry, Folder_Handle, slot.Name.c_str(), Flags, 0);
      io_uring_sqe_set_data64(entry, (static_cast<std::uint64_t>(Next % Slots.size()) << Kind_Bits) | Open_Done);
      ++slot.Pending;
      queued = true;
    }
    if (queued) (void)io_uring_submit(&Uring);
  }

  // Every request completed, every handle not handed out closed.
  void Drain() {
    for (Slot& slot : Slots) {
      if (!Broken) (void)Wait_Until_Done(slot);
      if (slot.Pending == 0 || !Broken) Close(slot);
    }
    Settle();
  }

  // Waits until every queued close is done.
  void Settle() {
    while (!Broken && Closes > 0) {
      if (!Wait()) break;
    }
  }
};

namespace {

// The batch running on this thread, if any: its ring takes the thread's closes
// (Close_Later) and hears when a read would wait (Reads_Would_Wait).
thread_local Uring_Batch::Ring* Current = nullptr;

}  // namespace

bool Close_Later(int handle) {
  Uring_Batch::Ring* ring = Current;
  if (ring == nullptr || ring->Broken) return false;
  io_uring_sqe* entry = ring->Entry();
  if (entry == nullptr) return false;
  io_uring_prep_close(entry, handle);
  io_uring_sqe_set_data64(entry, Close_Done);
  ++ring->Closes;
  return true;
}

// A batch that started within another's loop leaves the other's closes queued
// on the other's ring: they hold their locks as much as this one's do.
void Settle_Closes() {
  for (Uring_Batch::Ring* ring = Current; ring != nullptr; ring = ring->Outer) ring->Settle();
}

void Reads_Would_Wait() {
  if (Current != nullptr && !Current->Broken) Current->Start_Reading();
}

bool Uring_Batch::Available() {
  static const bool available = [] {
    io_uring ring{};
    if (Make_Ring(4, ring) < 0) return false;
    io_uring_queue_exit(&ring);
    return true;
  }();
  return available;
}

bool Uring_Batch::Start(int folder_handle, const std::filesystem::path& folder, std::size_t count, Name_At name_at,
                        const Wanted& wanted) {
  constexpr std::size_t Most_In_Flight = 64;
  const std::size_t in_flight = std::clamp<std::size_t>(count, 1, Most_In_Flight);
  auto ring = std::make_unique<Ring>();
  // An open, two reads and a close per file may be queued at once.
  if (Make_Ring(static_cast<unsigned>(std::bit_ceil(in_flight * 4)), ring->Uring) < 0) return false;
  ring->Folder_Handle = folder_handle;
  ring->Folder = folder;
  ring->Count = count;
  ring->Name = std::move(name_at);
  ring->Want = wanted;
  ring->Flags = Open_Flags(wanted.For_Writing);
  ring->Reading = !wanted.For_Writing;
  ring->Slots.resize(in_flight);
  ring->Closes_Allowed = Close_Reports_Nothing(folder_handle);
  ring->Outer = Current;
  Impl = ring.release();
  Current = Impl;
  return true;
}

Uring_Batch::~Uring_Batch() {
  if (Impl == nullptr) return;
  Impl->Drain();
  if (Current == Impl) Current = Impl->Outer;
  // Requests still in flight on a ring that failed would write into freed
  // buffers: their slots are left behind instead.
  if (Impl->Broken && std::any_of(Impl->Slots.begin(), Impl->Slots.end(), [](const Ring::Slot& slot) {
        return slot.Pending > 0;
      })) {
    return;
  }
  io_uring_queue_exit(&Impl->Uring);
  delete Impl;
}

bool Uring_Batch::Reading() const { return Impl != nullptr && !Impl->Broken && Impl->Reading; }

bool Uring_Batch::Take(std::size_t index, Prepared_Open& open) {
  if (Impl == nullptr || Impl->Broken || index >= Impl->Count) return false;
  Ring& ring = *Impl;
  // The opens go out half a window at a time: one system call for many files.
  if (ring.Next <= index + ring.Slots.size() / 2) ring.Fill(index);
  Ring::Slot& slot = ring.Slot_Of(index);
  if (slot.Index != index) return false;
  if (!ring.Wait_Until_Done(slot) || slot.Handle < 0) {
    if (!ring.Broken) ring.Close(slot);
    return false;
  }
  // Spelled as Join spells it, without making a path of it.
  open.Path.clear();
  Append_Joined(open.Path, ring.Folder.native(), ring.Name(index));
  open.Handle = slot.Handle;
  open.Flags = ring.Flags;
  open.Info = slot.Info;
  open.Looked = slot.Looked;
  open.Close_By_Batch = ring.Closes_Allowed;
  if (slot.Bytes_Whole) {
    open.Head = std::move(slot.Head);
    open.Tail = std::move(slot.Tail);
  }
  slot.Handle = -1;
  ring.Close(slot);
  return true;
}

}  // namespace Orvane::Platform::Posix
