#pragma once
// What the Windows files of the platform layer share: names between UTF-8 and
// UTF-16, paths past MAX_PATH, Win32 errors as the portable conditions the rest
// of the program tests for, and the lock that stands in for flock.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace Orvane::Platform::Win {

// UTF-16 from UTF-8 and back. A name the system gives is valid UTF-16 but for
// unpaired surrogates, which become U+FFFD; bytes that are not UTF-8 become
// U+FFFD too (MultiByteToWideChar's own rule).
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The path as CreateFileW and the like take it: made absolute and given the
// "\\?\" prefix once it is long enough for MAX_PATH to matter, so that a path of
// any length works whatever the system's long-path setting.
std::wstring Api_Path(const std::filesystem::path& path);

// A Win32 error code as an error_code whose conditions are the portable ones
// (std::errc::no_such_file_or_directory for ERROR_FILE_NOT_FOUND, ...).
std::error_code Error_From(DWORD code);
inline std::error_code Last_Error() { return Error_From(::GetLastError()); }

// The platform's handles are ints, as on POSIX: Windows keeps the upper 32 bits
// of a kernel handle zero (or all ones for INVALID_HANDLE_VALUE), so the round
// trip is exact.
inline HANDLE To_Handle(int handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }
inline int From_Handle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1 : static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

// Windows locks are mandatory for the bytes they cover; this one covers a byte
// far past the end of any file, so that it only keeps out others who take it,
// as an advisory lock does, and never a plain read or write.
bool Lock_Far_Byte(HANDLE handle, bool exclusive, bool wait);
void Unlock_Far_Byte(HANDLE handle);

// 100-nanosecond steps since 1601 as nanoseconds since 1970.
std::int64_t Unix_Nanoseconds(const FILETIME& time);

// The handle's file information; false with GetLastError set on failure.
bool Information_Of(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info);

}  // namespace Orvane::Platform::Win
