// The test helpers that differ between systems: Windows.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdexcept>
#include <string>

#include "core/Test_Files.h"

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
