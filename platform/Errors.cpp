// The platform layer's own errors, the same on every system.

#include <array>
#include <string>

#include "platform/Platform.h"

namespace Orvane::Platform {

namespace {

// Numbered from 1 because an error_code with value 0 counts as no error.
enum class Code { In_Use = 1, Refused_Character, Trailing_Dot_Or_Space, Device_Name };

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "orvane.platform"; }
  std::string message(int code) const override {
    switch (static_cast<Code>(code)) {
      case Code::In_Use: return "it is in use by another program";
      case Code::Refused_Character:
        return "Windows does not allow the characters < > : \" / \\ | ? * or control characters in a name";
      case Code::Trailing_Dot_Or_Space: return "Windows does not allow a name that ends in a dot or a space";
      case Code::Device_Name:
        return "Windows keeps the name for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9)";
    }
    return "unknown error";
  }
};

// Error categories are compared by address, so every code must refer to this one object.
const Category& Errors() {
  static const Category category;
  return category;
}

std::error_code Make(Code code) { return {static_cast<int>(code), Errors()}; }

// Changes ASCII letters only, whatever the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::error_code In_Use_By_Another_Program() { return Make(Code::In_Use); }

// Judges a single name, not a path, since both slashes are refused. The first rule broken decides
// the error: "CON." is reported for its dot, not as a device. An empty name passes.
std::error_code Windows_Name_Refusal(std::string_view name) {
  for (const char c : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
      return Make(Code::Refused_Character);
    }
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) return Make(Code::Trailing_Dot_Or_Space);
  // "CON", "con.mp3", "Com1 .tag.mp3": the device name is what stands before the
  // first dot, spaces at its end not counted.
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  // The whole stem is compared, so "console.mp3" passes while "con.mp3" does not.
  std::string upper;
  for (const char c : stem) upper += Upper(c);
  static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view device : plain) {
    if (upper == device) return Make(Code::Device_Name);
  }
  // Exactly one digit from 1 to 9 must follow: "COM1" is refused, "COM0" and "COM10" are accepted.
  if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
      upper[3] <= '9') {
    return Make(Code::Device_Name);
  }
  return {};
}

}  // namespace Orvane::Platform
