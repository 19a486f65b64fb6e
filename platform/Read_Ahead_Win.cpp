// Windows implementation of the read-ahead: a few threads (Read_Ahead_Schedule)
// that open each coming file, look at its length and read its first and last
// bytes, each read a request of its own in flight beside the others'.

#include "platform/Read_Ahead.h"
#include "platform/Read_Ahead_Schedule.h"
#include "platform/Win_Support.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvane::Platform {

namespace {

std::mutex Defaults_Lock;
Read_Ahead_Settings Defaults;

// More would only hold memory: a tag reader never looks further.
constexpr std::size_t Most_Bytes = 64 * 1024;

}  // namespace

Read_Ahead_Settings Read_Ahead_Defaults() {
  const std::lock_guard<std::mutex> hold(Defaults_Lock);
  return Defaults;
}

void Set_Read_Ahead_Defaults(const Read_Ahead_Settings& settings) {
  const std::lock_guard<std::mutex> hold(Defaults_Lock);
  Defaults = settings;
}

struct Read_Ahead::State {
  std::filesystem::path Folder;
  Read_Ahead_Settings Settings;
  std::unique_ptr<Read_Ahead_Schedule> Schedule;

  void Touch(const std::string& name, std::vector<char>& buffer) const {
    const std::wstring path = Win::Api_Path(Folder / Win::Wide(name));
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER length{};
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileSizeEx(handle, &length) && length.QuadPart > 0) {
      const auto size = static_cast<std::size_t>(length.QuadPart);
      const std::size_t tail = std::min(Settings.Tail_Bytes, size);
      const std::size_t head = std::min(Settings.Head_Bytes, size);
      // What is read does not matter; that it is now in the cache does.
      const auto read = [&](std::size_t offset, std::size_t count) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
        DWORD got = 0;
        (void)::ReadFile(handle, buffer.data(), static_cast<DWORD>(count), &got, &at);
      };
      if (tail > 0) read(size - tail, tail);
      if (head > 0) read(0, head);
    }
    ::CloseHandle(handle);
  }
};

Read_Ahead::Read_Ahead(const std::filesystem::path& folder, std::size_t count, Name_At name_at,
                       const Read_Ahead_Settings& settings) {
  if (count < settings.Smallest_Folder || count < 2 || settings.Threads == 0 || !name_at) return;
  const DWORD attributes = ::GetFileAttributesW(Win::Api_Path(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
  Shared = std::make_unique<State>();
  Shared->Folder = folder;
  Shared->Settings = settings;
  Shared->Settings.Head_Bytes = std::min(settings.Head_Bytes, Most_Bytes);
  Shared->Settings.Tail_Bytes = std::min(settings.Tail_Bytes, Most_Bytes);
  Shared->Schedule = std::make_unique<Read_Ahead_Schedule>(
      count, std::move(name_at), Shared->Settings,
      [state = Shared.get()](const std::string& name, std::vector<char>& buffer) { state->Touch(name, buffer); });
  // Ctrl+C on Windows runs its handler on a thread of its own: the readers need
  // no signal mask.
  Shared->Schedule->Start();
}

Read_Ahead::Read_Ahead(Read_Ahead&& other) noexcept = default;

Read_Ahead& Read_Ahead::operator=(Read_Ahead&& other) noexcept {
  if (this != &other) {
    Stop();
    Shared = std::move(other.Shared);
  }
  return *this;
}

Read_Ahead::~Read_Ahead() { Stop(); }

void Read_Ahead::Stop() {
  if (!Shared) return;
  Shared->Schedule->Stop();
  Shared.reset();
}

void Read_Ahead::Reached(std::size_t index) {
  if (Shared) Shared->Schedule->Reached(index);
}

bool Read_Ahead::Reads_Bytes_Ahead() const { return false; }

std::size_t Read_Ahead::Threads() const { return Shared ? Shared->Schedule->Threads() : 0; }

}  // namespace Orvane::Platform
