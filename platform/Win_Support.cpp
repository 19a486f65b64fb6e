// Windows: what the files of the platform layer share (see Win_Support.h).

#include "platform/Win_Support.h"

#include <climits>

#include "platform/Platform.h"

namespace Orvane::Platform::Win {

// Carries text, paths, errors, locks and times between the platform layer and the Win32 API. Names
// cross from UTF-8 to UTF-16 and back, and paths are reshaped before an open. Nothing here keeps
// state between calls. The functions returning bool leave the reason for a failure in
// GetLastError, so a caller reads it before making another API call and can hand it to Error_From.
std::wstring Wide(std::string_view utf8) {
  // The API treats a length of zero as an error, so empty text never reaches it.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // Asked with no output buffer, the call returns only the count of UTF-16 units needed. The
  // explicit size means no terminator is counted, and with flags 0 malformed bytes become U+FFFD
  // instead of failing the call.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
  return out;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // The last two arguments must be null for CP_UTF8, or the call fails.
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

std::wstring Api_Path(const std::filesystem::path& path) {
  const std::wstring& given = path.native();
  // Short paths go as they are: a relative one stays relative to the current
  // folder, and a device name ("NUL") stays a device, which the checks after
  // the open turn away.
  constexpr std::size_t Short = 240;
  if (given.size() < Short || given.starts_with(L"\\\\?\\")) return given;
  std::error_code error;
  std::filesystem::path whole = std::filesystem::absolute(path, error);
  // The caller's own open then meets the path as given and reports what is wrong with it.
  if (error) return given;
  std::wstring text = whole.lexically_normal().make_preferred().native();
  // A share needs its own form: \\server\share\x loses its two backslashes and becomes
  // \\?\UNC\server\share\x.
  if (text.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

// Callers can test for std::errc values whichever Win32 code arose; Reported relies on this to
// recognise both disk-full codes.
std::error_code Error_From(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_PRIVILEGE_NOT_HELD:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return In_Use_By_Another_Program();
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::make_error_code(std::errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT: return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_FILENAME_EXCED_RANGE: return std::make_error_code(std::errc::filename_too_long);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
      return std::make_error_code(std::errc::invalid_argument);
    case ERROR_DIRECTORY: return std::make_error_code(std::errc::not_a_directory);
    case ERROR_DIR_NOT_EMPTY: return std::make_error_code(std::errc::directory_not_empty);
    case ERROR_NOT_SAME_DEVICE: return std::make_error_code(std::errc::cross_device_link);
    case ERROR_TOO_MANY_OPEN_FILES: return std::make_error_code(std::errc::too_many_files_open);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return std::make_error_code(std::errc::not_enough_memory);
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return std::make_error_code(std::errc::not_supported);
    case ERROR_CANT_RESOLVE_FILENAME: return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    case ERROR_HANDLE_EOF: return std::make_error_code(std::errc::io_error);
    case ERROR_FILE_TOO_LARGE: return std::make_error_code(std::errc::file_too_large);
    // An unmapped code keeps its number and the system's message.
    default: return {static_cast<int>(code), std::system_category()};
  }
}

namespace {

// Windows byte locks also block reads and writes of the locked range, so the locked byte lies at
// offset 2^63 - 2, beyond real contents. Locking past the end is allowed and does not grow the
// file.
OVERLAPPED Far_Byte() {
  OVERLAPPED where{};
  where.Offset = 0xFFFFFFFE;
  where.OffsetHigh = 0x7FFFFFFF;
  return where;
}

}  // namespace

// Without `wait`, a lock held elsewhere makes this return false at once; Held_Leftover then reads
// GetLastError to tell a busy file from other failures.
bool Lock_Far_Byte(HANDLE handle, bool exclusive, bool wait) {
  OVERLAPPED where = Far_Byte();
  const DWORD flags = (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return ::LockFileEx(handle, flags, 0, 1, 0, &where) != 0;
}

// Must name the same range as the lock, hence the shared Far_Byte. Closing the handle also
// releases it, which is how Held_Leftover lets go.
void Unlock_Far_Byte(HANDLE handle) {
  OVERLAPPED where = Far_Byte();
  ::UnlockFileEx(handle, 0, 1, 0, &where);
}

std::int64_t Unix_Nanoseconds(const FILETIME& time) {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  constexpr std::int64_t From_1601_To_1970 = 116444736000000000;  // in 100 ns steps
  // Subtracting first keeps the product in range, since the 1970 offset alone times 100 would
  // overflow 64 signed bits. 10,000,000 ticks past 1970 give 1,000,000,000 ns; earlier times come
  // out negative.
  return (static_cast<std::int64_t>(ticks) - From_1601_To_1970) * 100;
}

// Asks through the open handle, so the answer concerns the opened file even if its path now names
// another.
bool Information_Of(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return ::GetFileInformationByHandle(handle, &info) != 0;
}

}  // namespace Orvane::Platform::Win
