/*
 * Draws and erases one status line on standard error; the width of the last text drawn is the
 * state that tells both whether a line is showing and how many spaces wipe it out.
 */
#include "cli/Progress_Line.h"

#include <cstdio>

#include "cli/Output.h"

namespace Orvane::Cli {

Progress_Line::Progress_Line() : Enabled(Is_Terminal(stderr)) {}

void Progress_Line::Step(std::size_t done, std::size_t total) {
  if (!Enabled || total <= Threshold) return;
  if (done >= total) return Clear();
  // A redraw per percent keeps the terminal's work small on a big folder.
  const std::size_t percent = done * 100 / total;
  if (Shown() && percent == Last_Percent) return;
  Last_Percent = percent;
  Text = "\rorvane-cli: " + std::to_string(done) + " of " + std::to_string(total) + " files (" +
         std::to_string(percent) + "%)";
  std::fputs(Text.c_str(), stderr);
  // The carriage return takes no column, so it is not counted.
  Shown_Width = Text.size() - 1;
}

void Progress_Line::Clear() {
  if (!Shown()) return;
  Text.assign(1, '\r');
  Text.append(Shown_Width, ' ');
  Text += '\r';
  std::fputs(Text.c_str(), stderr);
  Shown_Width = 0;
}

}  // namespace Orvane::Cli
