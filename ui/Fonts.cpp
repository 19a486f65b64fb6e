#include "ui/Fonts.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace Orvane {

namespace {

constexpr double Layout_Points = 8.25;

// The layout gives every control a fixed size, drawn for faces of a known
// width. A face wider than that (often the only one a machine has, say DejaVu
// Sans) would cut captions, so it is used at a smaller size that gives it the
// same width. Widths are the average advance of a sample in the captions' own
// style (mostly small letters, words with a capital), in ems.
const QString Width_Sample = QStringLiteral("The Quick Brown Fox Jumps Over The Lazy Dog");
// Line heights in ems above this run lines of wrapped text out of their label.
constexpr double Tallest_Line = 1.165;

double Width_In_Ems(const QFont& font) {
  // Measured large, where hinting does not round the advances.
  QFont probe = font;
  probe.setPixelSize(100);
  const QFontMetricsF metrics(probe);
  return metrics.horizontalAdvance(Width_Sample) / (100.0 * static_cast<double>(Width_Sample.size()));
}

double Height_In_Ems(const QFont& font) {
  QFont probe = font;
  probe.setPixelSize(100);
  return QFontMetricsF(probe).height() / 100.0;
}

// The first of `families` the machine has, regular, at the layout's size, or
// smaller when that face is wider than `widest` ems (or taller than lines may be).
QFont Font_Of(const QStringList& families, double widest) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(Layout_Points);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  const double scale = std::min({1.0, widest / Width_In_Ems(font), Tallest_Line / Height_In_Ems(font)});
  if (scale < 1.0) font.setPointSizeF(Layout_Points * scale);
  return font;
}

}  // namespace

// Trebuchet is narrower than Verdana: a condensed face stands in for it, and
// other faces are kept to its width (DejaVu Sans Condensed, 0.496 em).
QFont Trebuchet_Font() {
  return Font_Of({"Trebuchet MS", "DejaVu Sans Condensed", "Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"},
                 0.496);
}

// DejaVu Sans comes from the same design family as Verdana and has its widths
// (0.552 em).
QFont Verdana_Font() { return Font_Of({"Verdana", "DejaVu Sans", "Liberation Sans"}, 0.552); }

// MS Sans Serif has about the widths of Arial, and so of Liberation Sans and
// Arimo (0.507 em).
QFont Window_Font() {
  return Font_Of(
      {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans Condensed", "DejaVu Sans"},
      0.507);
}

}  // namespace Orvane
