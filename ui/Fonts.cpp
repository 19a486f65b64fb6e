#include "ui/Fonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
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
// Lines further apart than this, in ems, run wrapped text out of its label.
constexpr double Widest_Line_Spacing = 1.165;
// Below this size text is no longer legible; a face that needs less is
// hopeless anyway.
constexpr double Smallest_Points = 5.0;

// The first of `families` the machine has, regular, at the layout's size, or
// smaller when that face is wider than `widest` ems (or spaces its lines
// further apart than the layout's faces).
QFont Font_Of(const QStringList& families, double widest) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(Layout_Points);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);

  // Measured at the size used: small sizes round pixel sizes and advances up.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double em = Layout_Points * (screen != nullptr ? screen->logicalDotsPerInchY() : 96.0) / 72.0;
  const double most_width = widest * em * static_cast<double>(Width_Sample.size());
  const double most_spacing = Widest_Line_Spacing * em;
  for (double points = Layout_Points; points > Smallest_Points;) {
    const QFontMetricsF metrics(font);
    const double scale =
        std::min(most_width / metrics.horizontalAdvance(Width_Sample), most_spacing / metrics.lineSpacing());
    if (scale >= 1.0) break;
    points = std::max(Smallest_Points, std::min(points * scale, points - 0.25));
    font.setPointSizeF(points);
  }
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
