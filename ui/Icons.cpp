/*
 * Builds icons from images under the :/orvane resource prefix, making a new QIcon at each call.
 */
#include "ui/Icons.h"

namespace Orvane {

QIcon Program_Icon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/orvane/orvane-16.png"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/orvane/orvane-32.png"), QSize(32, 32));
  return icon;
}

QIcon Image1() { return QIcon(QStringLiteral(":/orvane/image1.png")); }

}  // namespace Orvane
