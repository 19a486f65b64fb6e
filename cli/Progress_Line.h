#pragma once
// The progress line of a long job: one line on standard error, rewritten in place
// after a carriage return, shown only when standard error is a terminal so that
// piped or redirected output stays clean.

#include <cstddef>
#include <string>

namespace Orvane::Cli {

class Progress_Line {
 public:
  // Jobs over at most this many files finish too soon to need a progress line.
  static constexpr std::size_t Threshold = 2000;

  Progress_Line();
  Progress_Line(const Progress_Line&) = delete;
  Progress_Line& operator=(const Progress_Line&) = delete;
  ~Progress_Line() { Clear(); }

  // `done` of `total` files are through. Redraws the line when the percentage
  // moved on; clears it once the last file is done.
  void Step(std::size_t done, std::size_t total);
  // Removes the line from the terminal, if it is shown.
  void Clear();

  bool Shown() const { return Shown_Width > 0; }

 private:
  bool Enabled;
  std::size_t Shown_Width = 0;
  std::size_t Last_Percent = 101;
  std::string Text;
};

}  // namespace Orvane::Cli
