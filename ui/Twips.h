#pragma once
// Window measures are kept in twips (1/1440 inch), as the layout was drawn; they
// become pixels through the screen's logical DPI, so the window keeps its size in
// inches on every screen.

#include <QRect>
#include <QWidget>
#include <cmath>

namespace Orvane {

// Twips at the given logical DPI, rounded to whole pixels (15 twips a pixel at 96).
inline int Twips_To_Pixels(int twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

// A rectangle given in twips, in pixels for `widget`'s screen. The edges are
// rounded, not the sizes, so neighbouring controls keep their gaps.
inline QRect Twips_Rect(const QWidget& widget, int left, int top, int width, int height) {
  const double x_dpi = widget.logicalDpiX();
  const double y_dpi = widget.logicalDpiY();
  const int x = Twips_To_Pixels(left, x_dpi);
  const int y = Twips_To_Pixels(top, y_dpi);
  return QRect(x, y, Twips_To_Pixels(left + width, x_dpi) - x, Twips_To_Pixels(top + height, y_dpi) - y);
}

}  // namespace Orvane
