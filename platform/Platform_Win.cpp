// Windows implementation of the platform layer: wide-character Win32 calls,
// names held as UTF-8, paths of any length.

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/Platform.h"
#include "platform/Win_Support.h"

namespace Orvane::Platform {

using Win::Api_Path;
using Win::From_Handle;
using Win::Last_Error;
using Win::To_Handle;

namespace {

constexpr DWORD Share_All = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

File_Status Status_From(const BY_HANDLE_FILE_INFORMATION& info) {
  return {(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
          Win::Unix_Nanoseconds(info.ftLastWriteTime)};
}

// Opens an existing object; folders too (FILE_FLAG_BACKUP_SEMANTICS), so that
// the caller can tell them from files and say so.
HANDLE Open_Existing(const std::filesystem::path& path, DWORD access) {
  return ::CreateFileW(Api_Path(path).c_str(), access, Share_All, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Empty when `handle` is a regular file on a disk; else why it is refused.
std::error_code Check_Regular(HANDLE handle, bool for_writing, BY_HANDLE_FILE_INFORMATION& info) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return Not_A_Regular_File();
  if (!Win::Information_Of(handle, info)) return Last_Error();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return for_writing ? std::make_error_code(std::errc::is_a_directory) : Not_A_Regular_File();
  }
  // Windows refuses to write a read-only file to everyone; a file system that
  // keeps the attribute as a mode bit may let an administrator through (Wine
  // run as root does), so the rule is kept here too.
  if (for_writing && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return std::make_error_code(std::errc::permission_denied);
  }
  return {};
}

std::error_code Read_Exactly(HANDLE handle, std::uint64_t offset, std::span<char> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    OVERLAPPED at{};
    const std::uint64_t where = offset + done;
    at.Offset = static_cast<DWORD>(where);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handle, out.data() + done, want, &got, &at)) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_HANDLE_EOF) return std::make_error_code(std::errc::io_error);
      return Win::Error_From(code);
    }
    if (got == 0) return std::make_error_code(std::errc::io_error);  // the file shrank under us
    done += got;
  }
  return {};
}

// Writes all of `data` at `offset`, or at the file's end as it is at that moment
// when `offset` is End.
constexpr std::uint64_t End = ~std::uint64_t{0};
std::error_code Write_All(HANDLE handle, std::uint64_t offset, std::span<const char> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    OVERLAPPED at{};
    const std::uint64_t where = offset == End ? End : offset + done;
    at.Offset = static_cast<DWORD>(where);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(handle, data.data() + done, want, &put, &at)) return Last_Error();
    if (put == 0) return std::make_error_code(std::errc::io_error);
    done += put;
  }
  return {};
}

std::error_code Set_Length(HANDLE handle, std::uint64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  if (!::SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end)) return Last_Error();
  return {};
}

std::uint64_t Pointer_Of(HANDLE handle) {
  LARGE_INTEGER zero{};
  LARGE_INTEGER now{};
  if (!::SetFilePointerEx(handle, zero, &now, FILE_CURRENT)) return 0;
  return static_cast<std::uint64_t>(now.QuadPart);
}

std::error_code Size_Of(HANDLE handle, std::uint64_t& size) {
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(handle, &length)) return Last_Error();
  size = static_cast<std::uint64_t>(length.QuadPart);
  return {};
}

// The far-byte lock of Win_Support.h, waited for. A file system that keeps no
// locks leaves the file unlocked, as on POSIX.
std::error_code Take_Lock(HANDLE handle, bool exclusive, const std::function<void()>& waiting = {}) {
  if (Win::Lock_Far_Byte(handle, exclusive, false)) return {};
  DWORD code = ::GetLastError();
  if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
    if (waiting) waiting();
    if (Win::Lock_Far_Byte(handle, exclusive, true)) return {};
    code = ::GetLastError();
  }
  if (code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION) return {};
  return Win::Error_From(code);
}

bool Is_Separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string Name_Of(const std::filesystem::path& path) { return Win::Utf8(path.filename().native()); }

std::filesystem::path Join(const std::filesystem::path& folder, std::string_view name) {
  std::wstring wide = Win::Wide(name);
  // A path below the folder, as a walk of its tree names it ("Album/01.mp3"),
  // takes the separator the folder is joined with: one path never shows both.
  // A path of its own (an argument, a journal's) keeps its spelling.
  if (!folder.empty()) std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return folder / wide;
}

std::string Path_Bytes(const std::filesystem::path& path) { return Win::Utf8(path.native()); }

void Append_Joined(std::string& out, std::string_view folder, std::string_view name) {
  // As operator/ joins: a name with a root stands alone; else one separator.
  const bool rooted = (!name.empty() && Is_Separator(name.front())) || (name.size() >= 2 && name[1] == ':');
  if (!rooted) {
    out.append(folder);
    if (!folder.empty() && !Is_Separator(folder.back()) && folder.back() != ':') out += '\\';
  }
  const std::size_t start = out.size();
  out.append(name);
  // As Join: the parts of a path below a folder are joined as the folder is.
  if (!folder.empty()) std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '/', '\\');
}

std::error_code Not_A_Regular_File() { return std::make_error_code(std::errc::not_supported); }

File File::Open(const std::filesystem::path& path, Access access, std::error_code& error) {
  std::uint64_t links = 0;
  return Open_As(path, access, false, error, links);
}

File File::Open_As(const std::filesystem::path& path, Access access, bool locked, std::error_code& error,
                   std::uint64_t& links) {
  error.clear();
  File file;
  const DWORD rights = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const HANDLE handle = Open_Existing(path, rights);
  if (handle == INVALID_HANDLE_VALUE) {
    error = Last_Error();
    return file;
  }
  file.Handle = From_Handle(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if ((error = Check_Regular(handle, access == Access::Read_Write, info))) {
    file.Close();
    return file;
  }
  // The lock comes before the look at the length: what another program wrote
  // while this one waited counts.
  if (locked) {
    if ((error = Take_Lock(handle, true))) {
      file.Close();
      return file;
    }
    if (!Win::Information_Of(handle, info)) {
      error = Last_Error();
      file.Close();
      return file;
    }
  }
  file.Opened = Status_From(info);
  links = info.nNumberOfLinks;
  return file;
}

std::error_code File::Lock() {
  if (const std::error_code error = Take_Lock(To_Handle(Handle), true)) return error;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!Win::Information_Of(To_Handle(Handle), info)) return Last_Error();
  Opened = Status_From(info);
  return {};
}

File File::Open_Locked(const std::filesystem::path& path, Access access, std::error_code& error) {
  // Windows renames no file over one that is open here without its sharing
  // allowing it, so the file locked is the one at the path.
  std::uint64_t links = 0;
  return Open_As(path, access, true, error, links);
}

File::File(File&& other) noexcept
    : Handle(other.Handle), Flags(other.Flags), Appending(other.Appending), Opened(other.Opened) {
  other.Handle = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    Handle = other.Handle;
    Flags = other.Flags;
    Appending = other.Appending;
    Opened = other.Opened;
    other.Handle = -1;
  }
  return *this;
}

File::~File() { Close(); }

std::error_code File::Read_At(std::uint64_t offset, std::span<char> out) const {
  return Read_Exactly(To_Handle(Handle), offset, out);
}

std::error_code File::Write_At(std::uint64_t offset, std::span<const char> data) {
  return Write_All(To_Handle(Handle), offset, data);
}

std::error_code File::Append(std::span<const char> data) { return Write_All(To_Handle(Handle), End, data); }

std::uint64_t File::Position() const { return Pointer_Of(To_Handle(Handle)); }

std::error_code File::Current_Status(File_Status& status) const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!Win::Information_Of(To_Handle(Handle), info)) return Last_Error();
  status = Status_From(info);
  return {};
}

std::error_code Status_Of(const std::filesystem::path& path, File_Status& status) {
  const HANDLE handle = Open_Existing(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return Last_Error();
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = Win::Information_Of(handle, info);
  const std::error_code error = known ? std::error_code() : Last_Error();
  ::CloseHandle(handle);
  if (known) status = Status_From(info);
  return error;
}

std::error_code File::Truncate(std::uint64_t length) { return Set_Length(To_Handle(Handle), length); }

std::error_code File::Close() {
  if (Handle < 0) return {};
  const HANDLE handle = To_Handle(Handle);
  Handle = -1;
  if (!::CloseHandle(handle)) return Last_Error();
  return {};
}

File File::Create_Unique(const std::filesystem::path& folder, std::filesystem::path& created, std::error_code& error) {
  error.clear();
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path where = folder.empty() ? std::filesystem::path(L".") : folder;
  File file;
  for (int turn = 0; turn < 100; ++turn) {
    const unsigned number = ::GetCurrentProcessId() * 7919u + ::GetTickCount() + counter.fetch_add(1) * 104729u;
    wchar_t part[16];
    constexpr wchar_t digits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned rest = number;
    for (int i = 0; i < 6; ++i) {
      part[i] = digits[rest % 36];
      rest /= 36;
    }
    part[6] = L'\0';
    const std::filesystem::path path = where / (std::wstring(L".orvane-") + part);
    const HANDLE handle = ::CreateFileW(Api_Path(path).c_str(), GENERIC_READ | GENERIC_WRITE, Share_All, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file.Handle = From_Handle(handle);
      created = path;
      return file;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) {
      error = Last_Error();
      return file;
    }
  }
  error = std::make_error_code(std::errc::file_exists);
  return file;
}

std::error_code File::Sync() {
  if (!::FlushFileBuffers(To_Handle(Handle))) return Last_Error();
  return {};
}

std::error_code File::Copy_Permissions_Of(const File& other) {
  // Windows has no mode bits; what stands for them is the read-only and hidden
  // attributes (and system and archive), which the new file takes over.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!Win::Information_Of(To_Handle(other.Handle), info)) return Last_Error();
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(To_Handle(Handle), FileBasicInfo, &basic, sizeof basic)) return Last_Error();
  constexpr DWORD Kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  basic.FileAttributes = (basic.FileAttributes & ~Kept) | (info.dwFileAttributes & Kept);
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileInformationByHandle(To_Handle(Handle), FileBasicInfo, &basic, sizeof basic)) return Last_Error();
  return {};
}

std::error_code Set_Modified(const std::filesystem::path& path, std::int64_t modified) {
  const HANDLE handle = ::CreateFileW(Api_Path(path).c_str(), FILE_WRITE_ATTRIBUTES, Share_All, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Last_Error();
  constexpr std::int64_t From_1601_To_1970 = 116444736000000000;  // in 100 ns steps
  const auto ticks = static_cast<std::uint64_t>(modified / 100 + From_1601_To_1970);
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  const bool set = ::SetFileTime(handle, nullptr, nullptr, &time) != 0;
  const std::error_code error = set ? std::error_code() : Last_Error();
  ::CloseHandle(handle);
  return error;
}

std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!::MoveFileExW(Api_Path(from).c_str(), Api_Path(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Last_Error();
  }
  return {};
}

std::error_code Remove_File(const std::filesystem::path& path) {
  if (!::DeleteFileW(Api_Path(path).c_str())) return Last_Error();
  return {};
}

std::error_code Rename_By_Link(const std::filesystem::path& from, const std::filesystem::path& to) {
  // A hard link fails when the new name exists.
  if (!::CreateHardLinkW(Api_Path(to).c_str(), Api_Path(from).c_str(), nullptr)) return Last_Error();
  if (!::DeleteFileW(Api_Path(from).c_str())) {
    const std::error_code error = Last_Error();
    ::DeleteFileW(Api_Path(to).c_str());
    return error;
  }
  return {};
}

std::error_code Rename_By_Claim(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Claim the new name by creating it exclusively, then move the file over our
  // own placeholder: nobody else's file can be in the way any more.
  const HANDLE claim = ::CreateFileW(Api_Path(to).c_str(), GENERIC_WRITE, Share_All, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (claim == INVALID_HANDLE_VALUE) return Last_Error();
  ::CloseHandle(claim);
  if (!::MoveFileExW(Api_Path(from).c_str(), Api_Path(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const std::error_code error = Last_Error();
    ::DeleteFileW(Api_Path(to).c_str());
    return error;
  }
  return {};
}

bool Rename_Respells_Case() { return true; }

std::error_code Rename_No_Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // A name Windows refuses is refused before anything moves: through "\\?\" some
  // of them would even be made, and then be out of reach of most programs.
  if (const std::error_code refused = Windows_Name_Refusal(Name_Of(to))) return refused;
  // Without MOVEFILE_REPLACE_EXISTING an existing name is never replaced; the one
  // file under a name differing in case only is no other file, and gets its new
  // spelling.
  const std::wstring from_path = Api_Path(from);
  const std::wstring to_path = Api_Path(to);
  // A file renamed to its own name: that name exists. MoveFileExW (Wine's at
  // least) takes it for a rename that has nothing to do.
  if (from.filename() == to.filename() && Same_File(from, to)) return std::make_error_code(std::errc::file_exists);
  if (from.filename() != to.filename() && Same_File(from, to)) {
    // A new spelling of the same name. Some file systems (and Wine) take the
    // one-step rename as a rename onto itself and keep the old spelling; by way
    // of a name of its own the file gets the new one everywhere.
    std::filesystem::path between;
    for (int turn = 0; turn < 100 && between.empty(); ++turn) {
      const std::filesystem::path candidate = from.parent_path() / (L".orvane-case-" + std::to_wstring(::GetCurrentProcessId()) +
                                                                    L"-" + std::to_wstring(turn));
      if (::GetFileAttributesW(Api_Path(candidate).c_str()) == INVALID_FILE_ATTRIBUTES) between = candidate;
    }
    if (between.empty()) return std::make_error_code(std::errc::file_exists);
    const std::wstring between_path = Api_Path(between);
    if (!::MoveFileExW(from_path.c_str(), between_path.c_str(), 0)) return Last_Error();
    if (!::MoveFileExW(between_path.c_str(), to_path.c_str(), 0)) {
      const std::error_code error = Last_Error();
      ::MoveFileExW(between_path.c_str(), from_path.c_str(), 0);
      return error;
    }
    return {};
  }
  if (!::MoveFileExW(from_path.c_str(), to_path.c_str(), 0)) return Last_Error();
  return {};
}

bool Same_File(const std::filesystem::path& a, const std::filesystem::path& b) {
  const auto identity = [](const std::filesystem::path& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle = Open_Existing(path, 0);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = Win::Information_Of(handle, info);
    ::CloseHandle(handle);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return identity(a, first) && identity(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

namespace {

void Add_Name(Folder_Names& names, const wchar_t* name) {
  const std::string bytes = Win::Utf8(name);
  names.Spans.push_back({names.Bytes.size(), bytes.size()});
  names.Bytes += bytes;
}

// Reads a folder's entries into `files`, and its subfolders into `folders` when given.
std::error_code Read_Folder(const std::filesystem::path& folder, bool follow_link, Folder_Names& files,
                            Folder_Names* folders) {
  const DWORD attributes = ::GetFileAttributesW(Api_Path(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Last_Error();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::make_error_code(std::errc::not_a_directory);
  if (!follow_link && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
  }
  std::filesystem::path pattern = folder.empty() ? std::filesystem::path(L".") : folder;
  pattern /= L"*";
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileExW(Api_Path(pattern).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? std::error_code() : Win::Error_From(code);
  }
  std::error_code error;
  do {
    const wchar_t* name = entry.cFileName;
    if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) continue;
    const bool is_folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool is_link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A link to a folder (or a junction) is no file; it is not walked either.
    if (is_folder && is_link) continue;
    if (!is_folder) {
      Add_Name(files, name);
    } else if (folders != nullptr) {
      Add_Name(*folders, name);
    }
  } while (::FindNextFileW(search, &entry));
  if (const DWORD code = ::GetLastError(); code != ERROR_NO_MORE_FILES) error = Win::Error_From(code);
  ::FindClose(search);
  return error;
}

}  // namespace

Folder_Names List_File_Names(const std::filesystem::path& folder, std::error_code& error) {
  Folder_Names names;
  error = Read_Folder(folder, true, names, nullptr);
  if (error) names = {};
  return names;
}

Folder_Entries List_Folder_Entries(const std::filesystem::path& folder, bool follow_link, std::error_code& error) {
  Folder_Entries entries;
  error = Read_Folder(folder, follow_link, entries.Files, &entries.Folders);
  if (error) entries = {};
  return entries;
}

Append_File Append_File::Open(const std::filesystem::path& path, Use use, std::error_code& error) {
  error.clear();
  Append_File file;
  const DWORD rights = use == Use::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const std::wstring name = Api_Path(path);
  HANDLE handle = INVALID_HANDLE_VALUE;
  // A file missing at the first look and made by someone else before the second:
  // one more look takes theirs, as an open that found it would have.
  for (int turn = 0; turn < 3 && handle == INVALID_HANDLE_VALUE; ++turn) {
    handle = ::CreateFileW(name.c_str(), rights, Share_All, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE || use != Use::Create) break;
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) break;
    handle = ::CreateFileW(name.c_str(), rights, Share_All, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    error = Last_Error();
    return file;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    error = Not_A_Regular_File();
  } else if (!Win::Information_Of(handle, info)) {
    error = Last_Error();
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = std::make_error_code(std::errc::is_a_directory);
  } else if (use != Use::Read && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = std::make_error_code(std::errc::permission_denied);
  }
  if (error) {
    ::CloseHandle(handle);
    return file;
  }
  file.Handle = From_Handle(handle);
  // A file in the user's own profile is the user's; Windows keeps who else may
  // write it in an access list, not in bits a program should read here.
  file.Owned = true;
  file.Others_Write = false;
  return file;
}

Append_File::Append_File(Append_File&& other) noexcept
    : Handle(other.Handle), Owned(other.Owned), Others_Write(other.Others_Write) {
  other.Handle = -1;
}

Append_File& Append_File::operator=(Append_File&& other) noexcept {
  if (this != &other) {
    if (Handle >= 0) ::CloseHandle(To_Handle(Handle));
    Handle = other.Handle;
    Owned = other.Owned;
    Others_Write = other.Others_Write;
    other.Handle = -1;
  }
  return *this;
}

Append_File::~Append_File() {
  if (Handle >= 0) ::CloseHandle(To_Handle(Handle));
}

std::error_code Append_File::Lock(bool exclusive, const std::function<void()>& waiting) {
  return Take_Lock(To_Handle(Handle), exclusive, waiting);
}

std::error_code Append_File::Size(std::uint64_t& size) const { return Size_Of(To_Handle(Handle), size); }

std::error_code Append_File::Read_At(std::uint64_t offset, std::span<char> out) const {
  return Read_Exactly(To_Handle(Handle), offset, out);
}

std::error_code Append_File::Read_All(std::string& bytes) const {
  std::uint64_t size = 0;
  if (const std::error_code error = Size(size)) return error;
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // Until the end, wherever it is by now: a writer without the lock may add more.
  for (;;) {
    if (done == bytes.size()) bytes.resize(bytes.size() + 4096);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(done);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!::ReadFile(To_Handle(Handle), bytes.data() + done, want, &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return Last_Error();
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return {};
}

std::error_code Append_File::Truncate(std::uint64_t length) { return Set_Length(To_Handle(Handle), length); }

std::error_code Append_File::Append(std::string_view bytes, bool sync, std::uint64_t* at) {
  const HANDLE handle = To_Handle(Handle);
  std::error_code error = Write_All(handle, End, std::span<const char>(bytes.data(), bytes.size()));
  // Written at the end, the file pointer stands just past these bytes.
  const std::uint64_t end = Pointer_Of(handle);
  if (!error && sync && !::FlushFileBuffers(handle)) error = Last_Error();
  if (error) {
    // Only our own bytes are cut off: never what anyone appended after them.
    std::uint64_t size = 0;
    if (end >= bytes.size() && !Size_Of(handle, size) && size == end) (void)Truncate(end - bytes.size());
    return error;
  }
  if (at != nullptr) *at = end - bytes.size();
  return {};
}

}  // namespace Orvane::Platform
