// Windows implementation of the rewrite of a file whose head changes size, in
// place: the whole file first goes to a synced recovery copy, then its bytes
// move within it. The file keeps its attributes, streams and access list; a
// kill part-way leaves the recovery copy whole, for Find_Leftovers and Put_Back.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/Rewrite.h"
#include "platform/Win_Support.h"

namespace Orvane::Platform {

namespace {

class Rewrite_Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "orvane.rewrite"; }
  std::string message(int code) const override {
    switch (static_cast<Rewrite_Error>(code)) {
      case Rewrite_Error::Changed_While_Writing: return "the file changed while being written";
      case Rewrite_Error::Cannot_Create_In_Folder: return "cannot create a file in the folder";
      case Rewrite_Error::Disk_Full: return "the disk is full";
      case Rewrite_Error::Cannot_Keep_Attributes: return "a new file cannot be given the file's attributes";
      case Rewrite_Error::No_Recovery_Copy:
        return "it has other hard links, so it must be rewritten in place, and no recovery copy can be made";
      case Rewrite_Error::Recovery_Copy_Kept:
        return "the rewrite failed part-way and the file could not be put back; its former contents are in a "
               "recovery copy";
      case Rewrite_Error::Damaged_Recovery_Copy: return "the recovery copy is incomplete or damaged";
      case Rewrite_Error::Not_The_Same_File: return "it is no longer the file the recovery copy was made from";
    }
    return "the file could not be rewritten";
  }
  std::error_condition default_error_condition(int code) const noexcept override {
    if (static_cast<Rewrite_Error>(code) == Rewrite_Error::Disk_Full) return std::errc::no_space_on_device;
    return {code, *this};
  }
};

const Rewrite_Category& Rewrite_Errors() {
  static const Rewrite_Category category;
  return category;
}

std::error_code Reported(std::error_code error) {
  if (error == std::errc::no_space_on_device) return Rewrite_Error::Disk_Full;
  return error;
}

constexpr std::wstring_view Beside_Prefix = L".orvane-";
constexpr std::wstring_view Recovery_Prefix = L"recovery-";

void Step(const Rewrite_Settings& settings, Rewrite_Step step) {
  if (settings.Before_Step) settings.Before_Step(step);
}

// An open of a leftover that holds its lock: the lock a running rewrite holds on
// its recovery copy from its creation to its removal, so that nobody lists,
// removes or puts back a copy still being written or relied on.
class Held_Leftover {
 public:
  explicit Held_Leftover(const std::filesystem::path& path) {
    Handle = ::CreateFileW(Win::Api_Path(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
      Error = Win::Last_Error();
      return;
    }
    if (Win::Lock_Far_Byte(Handle, true, false)) return;
    const DWORD code = ::GetLastError();
    // A file system that keeps no locks cannot tell; the copy is taken as free.
    if (code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION) return;
    Error = code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING
                ? std::make_error_code(std::errc::device_or_resource_busy)
                : Win::Error_From(code);
  }
  ~Held_Leftover() {
    if (Handle != INVALID_HANDLE_VALUE) ::CloseHandle(Handle);
  }
  Held_Leftover(const Held_Leftover&) = delete;
  Held_Leftover& operator=(const Held_Leftover&) = delete;

  // Empty when it is open and its lock is held here; busy when a rewrite holds it.
  const std::error_code& Error_Code() const { return Error; }

 private:
  HANDLE Handle = INVALID_HANDLE_VALUE;
  std::error_code Error;
};

}  // namespace

std::error_code make_error_code(Rewrite_Error error) { return {static_cast<int>(error), Rewrite_Errors()}; }

std::filesystem::path Default_Recovery_Folder() {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') return {};
  return std::filesystem::path(local) / L"Orvane" / L"recovery";
}

namespace {

// A recovery copy: a header that names the file, then its whole former contents.
//   orvane recovery copy\n path UTF8\n size N\n modified NS\n \n CONTENTS
constexpr std::string_view Copy_Magic = "orvane recovery copy\n";

struct Copy_Header {
  std::string Path;  // UTF-8
  std::uint64_t Size = 0;
  std::int64_t Modified = 0;
  std::uint64_t Length = 0;  // of the header itself
};

std::string Header_Text(const Copy_Header& header) {
  return std::string(Copy_Magic) + "path " + header.Path + "\nsize " + std::to_string(header.Size) + "\nmodified " +
         std::to_string(header.Modified) + "\n\n";
}

// Reads a copy's header; false when it has none whole.
bool Read_Header(const File& copy, Copy_Header& header) {
  const std::uint64_t size = copy.Size();
  std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(size, 70000)), '\0');
  if (text.empty() || copy.Read_At(0, std::span<char>(text.data(), text.size()))) return false;
  if (!text.starts_with(Copy_Magic)) return false;
  const std::size_t end = text.find("\n\n", Copy_Magic.size());
  if (end == std::string::npos) return false;
  std::size_t at = Copy_Magic.size();
  const auto field = [&](std::string_view key, std::string& value) {
    const std::size_t line_end = text.find('\n', at);
    if (line_end == std::string::npos || text.compare(at, key.size() + 1, std::string(key) + " ") != 0) return false;
    value = text.substr(at + key.size() + 1, line_end - at - key.size() - 1);
    at = line_end + 1;
    return true;
  };
  std::string size_text;
  std::string modified_text;
  if (!field("path", header.Path) || !field("size", size_text) || !field("modified", modified_text)) return false;
  try {
    header.Size = std::stoull(size_text);
    header.Modified = std::stoll(modified_text);
  } catch (const std::exception&) {
    return false;
  }
  header.Length = end + 2;
  return true;
}

bool Whole(const File& copy, const Copy_Header& header) { return copy.Size() == header.Length + header.Size; }

// Copies `count` bytes from `from` at `from_at` to `to` at `to_at`, a block at a time.
std::error_code Copy_Bytes(const File& from, std::uint64_t from_at, File& to, std::uint64_t to_at, std::uint64_t count,
                           std::string& buffer, const Rewrite_Settings& settings, Rewrite_Step step) {
  for (std::uint64_t done = 0; done < count;) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), count - done));
    Step(settings, step);
    if (auto error = from.Read_At(from_at + done, std::span<char>(buffer.data(), size))) return error;
    if (auto error = to.Write_At(to_at + done, std::span<const char>(buffer.data(), size))) return Reported(error);
    done += size;
  }
  return {};
}

// Writes the copy's former contents back into `target` and cuts it to their length.
std::error_code Restore_From(const File& copy, const Copy_Header& header, File& target, std::string& buffer) {
  if (auto error = Copy_Bytes(copy, header.Length, target, 0, header.Size, buffer, {}, Rewrite_Step::Move_Block)) {
    return error;
  }
  if (auto error = target.Truncate(header.Size)) return error;
  return target.Sync();
}

}  // namespace

// Windows renames nothing over a file that is open, and the caller's file is:
// the rewrite is always in place, after a whole recovery copy of the file.
std::error_code Replace_Head(File& file, const std::filesystem::path& path, std::uint64_t old_head_size,
                             std::string_view head, const Rewrite_Settings& settings) {
  std::error_code error;
  File original = File::Open(path, File::Access::Read_Write, error);
  if (error) return error;
  if (!settings.Locked_By_Caller) {
    if ((error = original.Lock())) return error;
  }
  // Still the file the caller read: by its handle, and by the path now.
  File_Status now;
  if ((error = file.Current_Status(now))) return error;
  if (now != file.Status_At_Open() || original.Status_At_Open() != now) return Rewrite_Error::Changed_While_Writing;
  const std::uint64_t old_size = now.Size;
  if (old_head_size > old_size) return std::make_error_code(std::errc::invalid_argument);
  if (settings.Recovery_Folder.empty()) return Rewrite_Error::No_Recovery_Copy;

  // The recovery copy, whole and on the disk before the file is touched.
  std::filesystem::create_directories(settings.Recovery_Folder, error);
  std::filesystem::path copy_path;
  File copy = File::Create_Unique(settings.Recovery_Folder, copy_path, error);
  if (error) return Rewrite_Error::No_Recovery_Copy;
  {
    const std::filesystem::path named = settings.Recovery_Folder / (std::wstring(Recovery_Prefix) +
                                                                    copy_path.filename().native().substr(Beside_Prefix.size()));
    // Locked before it gets its name, and renamed while open (it shares
    // deletion): no one else ever finds the copy free while this rewrite lasts.
    if (copy.Lock() || Replace(copy_path, named)) {
      copy.Close();
      (void)Remove_File(copy_path);
      return Rewrite_Error::No_Recovery_Copy;
    }
    copy_path = named;
  }
  std::string buffer(std::max<std::size_t>(settings.Block_Size, 1), '\0');
  Copy_Header header{Win::Utf8(std::filesystem::absolute(path).native()), old_size, now.Modified, 0};
  const std::string header_text = Header_Text(header);
  header.Length = header_text.size();
  const auto drop_copy = [&](std::error_code why) {
    copy.Close();
    (void)Remove_File(copy_path);
    return why;
  };
  Step(settings, Rewrite_Step::Write_Recovery_Block);
  if ((error = copy.Write_At(0, std::span<const char>(header_text.data(), header_text.size())))) {
    return drop_copy(Reported(error));
  }
  if ((error = Copy_Bytes(original, 0, copy, header.Length, old_size, buffer, settings,
                          Rewrite_Step::Write_Recovery_Block)) ||
      (error = copy.Sync())) {
    return drop_copy(Reported(error));
  }
  Step(settings, Rewrite_Step::Start_In_Place);
  File_Status before;
  if (original.Current_Status(before) || before != now) return drop_copy(Rewrite_Error::Changed_While_Writing);

  // The bytes after the head move by the difference: from the end when it grows
  // (the file made longer first), from the front when it shrinks (cut last).
  const std::uint64_t tail = old_size - old_head_size;
  const std::uint64_t new_size = head.size() + tail;
  const auto moved = [&]() -> std::error_code {
    if (head.size() > old_head_size) {
      if (auto failed = original.Truncate(new_size)) return Reported(failed);
      const std::uint64_t by = head.size() - old_head_size;
      for (std::uint64_t left = tail; left > 0;) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left));
        const std::uint64_t from = old_head_size + left - size;
        Step(settings, Rewrite_Step::Move_Block);
        if (auto failed = original.Read_At(from, std::span<char>(buffer.data(), size))) return failed;
        if (auto failed = original.Write_At(from + by, std::span<const char>(buffer.data(), size))) return Reported(failed);
        left -= size;
      }
    } else if (head.size() < old_head_size) {
      if (auto failed = Copy_Bytes(original, old_head_size, original, head.size(), tail, buffer, settings,
                                   Rewrite_Step::Move_Block)) {
        return failed;
      }
    }
    Step(settings, Rewrite_Step::Move_Block);
    if (auto failed = original.Write_At(0, std::span<const char>(head.data(), head.size()))) return Reported(failed);
    if (head.size() < old_head_size) {
      if (auto failed = original.Truncate(new_size)) return failed;
    }
    return original.Sync();
  }();
  if (moved) {
    // Put back from the copy; only when that fails too does the copy stay.
    if (Restore_From(copy, header, original, buffer)) {
      copy.Close();
      return Rewrite_Error::Recovery_Copy_Kept;
    }
    return drop_copy(moved);
  }
  // A program that wrote without the lock while the bytes moved may have lost
  // bytes; the recovery copy then stays, for the user to decide.
  File_Status after;
  if (original.Current_Status(after) || after.Size != new_size) {
    copy.Close();
    return Rewrite_Error::Changed_While_Writing;
  }
  Step(settings, Rewrite_Step::Finish_In_Place);
  original.Close();
  (void)drop_copy({});
  return {};
}

std::vector<Leftover> Find_Leftovers(const std::filesystem::path& folder, const std::filesystem::path& recovery_folder,
                                     std::error_code& error) {
  error.clear();
  std::vector<Leftover> found;
  const auto names_in = [&](const std::filesystem::path& where, bool may_be_missing) {
    std::vector<std::wstring> all;
    std::error_code list_error;
    const Folder_Names names = List_File_Names(where, list_error);
    if (list_error) {
      if (!(may_be_missing && list_error == std::errc::no_such_file_or_directory)) error = list_error;
      return all;
    }
    for (const Name_Span& span : names.Spans) {
      all.push_back(Win::Wide(std::string_view(names.Bytes).substr(span.Start, span.Size)));
    }
    return all;
  };
  // Opened, a leftover nobody is rewriting with.
  const auto free_file = [](const std::filesystem::path& path) {
    std::error_code ignored;
    if (Held_Leftover(path).Error_Code()) return File();
    return File::Open(path, File::Access::Read, ignored);
  };
  if (!folder.empty()) {
    for (const std::wstring& name : names_in(folder, false)) {
      if (!name.starts_with(Beside_Prefix)) continue;
      if (!free_file(folder / name).Is_Open()) continue;
      found.push_back({Leftover_Kind::Unfinished_New_File, folder / name, {}});
    }
    if (error) return {};
  }
  if (!recovery_folder.empty()) {
    for (const std::wstring& name : names_in(recovery_folder, true)) {
      if (!name.starts_with(Recovery_Prefix)) continue;
      const std::filesystem::path path = recovery_folder / name;
      const File copy = free_file(path);
      if (!copy.Is_Open()) continue;
      Copy_Header header;
      Leftover leftover{Leftover_Kind::Damaged_Recovery_Copy, path, {}};
      if (!Read_Header(copy, header)) {
        if (copy.Size() == 0) leftover.Kind = Leftover_Kind::Unfinished_Recovery_Copy;
      } else {
        leftover.Belongs_To = Win::Wide(header.Path);
        File_Status status;
        if (Whole(copy, header)) {
          leftover.Kind = Leftover_Kind::Recovery_Copy;
        } else if (!Status_Of(leftover.Belongs_To, status) && status == File_Status{header.Size, header.Modified}) {
          leftover.Kind = Leftover_Kind::Unfinished_Recovery_Copy;
        }
      }
      found.push_back(std::move(leftover));
    }
    if (error) return {};
  }
  std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) { return a.Path < b.Path; });
  return found;
}

std::error_code Put_Back(const std::filesystem::path& recovery_copy) {
  const Held_Leftover held(recovery_copy);
  if (held.Error_Code()) return held.Error_Code();
  std::error_code error;
  File copy = File::Open(recovery_copy, File::Access::Read, error);
  if (error) return error;
  Copy_Header header;
  if (!Read_Header(copy, header) || !Whole(copy, header)) return Rewrite_Error::Damaged_Recovery_Copy;
  File target = File::Open_Locked(Win::Wide(header.Path), File::Access::Read_Write, error);
  if (error) return error;
  std::string buffer(std::size_t{1} << 20, '\0');
  if ((error = Restore_From(copy, header, target, buffer))) return Reported(error);
  target.Close();
  (void)Set_Modified(Win::Wide(header.Path), header.Modified);
  copy.Close();
  return Remove_File(recovery_copy);
}

std::error_code Remove_Leftover(const std::filesystem::path& leftover) {
  const std::wstring name = leftover.filename().native();
  if (!name.starts_with(Beside_Prefix) && !name.starts_with(Recovery_Prefix)) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  const Held_Leftover held(leftover);
  if (held.Error_Code()) return held.Error_Code();
  return Remove_File(leftover);
}

}  // namespace Orvane::Platform
