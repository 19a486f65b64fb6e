#pragma once
// The window's fonts. Each names the face the layout was drawn with and, after
// it, faces of about the same width that Linux machines have, so the captions
// still fit their controls where the first face is missing. Where the face the
// machine gives is wider still, the font is made smaller to the same width.

#include <QFont>

namespace Orvane {

// "Trebuchet MS", regular, 8.25 pt (or less, above).
QFont Trebuchet_Font();
// "Verdana", regular, 8.25 pt (or less, above).
QFont Verdana_Font();
// The window's default font for controls without a font of their own, 8.25 pt
// (or less, above).
QFont Window_Font();

}  // namespace Orvane
