#pragma once
// The program's pictures, built into the program: a document page with a sound
// wave, drawn from ui/resources/orvane.svg.

#include <QIcon>

namespace Orvane {

// The program's icon, with its 16 by 16 and 32 by 32 images.
QIcon Program_Icon();
// Image 1 of the file list, 16 by 16.
QIcon Image1();

}  // namespace Orvane
