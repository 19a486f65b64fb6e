// POSIX: setting a file's modification time.

#include <chrono>

#include "platform/Platform.h"

namespace Orvane::Platform {

std::error_code Set_Modified(const std::filesystem::path& path, std::int64_t modified) {
  // Nanoseconds since 1970, negative for earlier times: 1'500'000'000 is 1.5 seconds into 1970.
  const std::chrono::sys_time<std::chrono::nanoseconds> time{std::chrono::nanoseconds(modified)};
  std::error_code error;
  // file_clock's epoch need not be 1970, hence the conversion; the overload taking `error` reports
  // a failure there instead of throwing.
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(time), error);
  return error;
}

}  // namespace Orvane::Platform
