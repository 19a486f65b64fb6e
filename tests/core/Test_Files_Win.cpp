// The test helpers that differ between systems: Windows.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <winioctl.h>

#include <stdexcept>
#include <string>

#include "core/Test_Files.h"
#include "platform/Win_Support.h"

namespace Orvane::Testing {

Temp_Folder::Temp_Folder() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned turn = 0; turn < 1000; ++turn) {
    const std::filesystem::path candidate =
        base / (L"orvane-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(::GetTickCount64() % 1000000) + L"-" + std::to_wstring(turn));
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
      Root = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

// No small file system can be made here: the tests that need one skip.
Tiny_Disk::Tiny_Disk(std::size_t) {}
Tiny_Disk::~Tiny_Disk() = default;
void Tiny_Disk::Fill() {}
void Tiny_Disk::Free() {}

bool Locks_Are_Shown() { return false; }
bool Wait_For_Lock_Waiter(const std::filesystem::path&, const std::function<bool()>&) { return false; }

bool Lock_Is_Free(const std::filesystem::path& path) {
  const HANDLE handle = ::CreateFileW(Platform::Win::Api_Path(path).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool free = Platform::Win::Lock_Far_Byte(handle, true, false);
  ::CloseHandle(handle);
  return free;
}

// Marked sparse first: NTFS would otherwise fill the whole length with zeros
// on the disk once a byte past it is written.
bool Make_Sparse_File(const std::filesystem::path& path, std::uint64_t length) {
  const HANDLE handle = ::CreateFileW(Platform::Win::Api_Path(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  const bool made =
      ::DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) != 0 &&
      ::SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) != 0;
  ::CloseHandle(handle);
  return made;
}

Held_Open::Held_Open(const std::filesystem::path& path) {
  const HANDLE handle = ::CreateFileW(Platform::Win::Api_Path(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) Handle = handle;
}

Held_Open::~Held_Open() {
  if (Handle != nullptr) ::CloseHandle(Handle);
}

bool Under_Wine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

File_Identity Identity_Of(const std::filesystem::path& path) {
  const HANDLE handle = ::CreateFileW(Platform::Win::Api_Path(path).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (!known) return {};
  return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          info.nNumberOfLinks};
}

// Windows has no such flag; its nearest, the read-only attribute, refuses
// neither renames nor new names in a folder.
bool Set_Immutable(const std::filesystem::path&, bool) { return false; }

// The read-only attribute keeps every program, an administrator's too, from
// writing the file.
bool Make_Unwritable(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         ::SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY) != 0;
}

void Make_Writable(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

// Paths too deep for the system are a POSIX test; here the chain stays empty.
Too_Deep::Too_Deep(const std::filesystem::path& at) : At(at) {}
Too_Deep::~Too_Deep() = default;

}  // namespace Orvane::Testing
