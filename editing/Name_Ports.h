#pragma once
// What the editor asks of a window for track numbers and previews, beside the
// ports of Ports.h. A window that gives none of them works as it always did:
// no track box, and no preview before a folder command.

#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

// The box that shows and edits the open file's ID3v1.1 track number.
class Track_Field {
 public:
  virtual ~Track_Field() = default;
  virtual std::string Track_Text() const = 0;
  virtual void Set_Track_Text(std::string_view text) = 0;
};

// Shows what a folder command would do, a line a file, and asks whether to go
// on; false when the user declines, and then nothing is written.
class Preview_Port {
 public:
  virtual ~Preview_Port() = default;
  virtual bool Go_On(std::string_view command, const std::vector<std::string>& lines) = 0;
};

}  // namespace Orvane
