#include "ui/Fonts.h"

#include <QStringList>

namespace Orvane {

namespace {

QFont Font_Of(const QStringList& families) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

}  // namespace

// Trebuchet is narrower than Verdana: a condensed face stands in for it.
QFont Trebuchet_Font() {
  return Font_Of({"Trebuchet MS", "DejaVu Sans Condensed", "Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"});
}

// DejaVu Sans comes from the same design family as Verdana and has its widths.
QFont Verdana_Font() { return Font_Of({"Verdana", "DejaVu Sans", "Liberation Sans"}); }

QFont Window_Font() {
  return Font_Of(
      {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans Condensed", "DejaVu Sans"});
}

}  // namespace Orvane
