/*
 * Shows a small window of fixed size, laid out by hand in twips, that closes only through its own
 * button or keys. Both lead to Unload, which sets Unloading and calls close(); closeEvent accepts
 * the event only when that flag is set. The accepted close deletes the object, so it has to be
 * created with new and no pointer to it used afterwards.
 */
#include "ui/Splash.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/Twips.h"

namespace Orvane {

QString Splash::About_Text() {
  return tr("Orvane\n"
            "Version 1.2\n"
            "\n"
            "Made by the Orvane developers\n"
            "Copyright (C) the Orvane developers\n"
            "\n"
            "Send bug reports and feature requests to:\n"
            "the Orvane project's issue tracker");
}

Splash::Splash()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Splash"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("About"));
  setFont(Window_Font());

  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(0, 64, 64));
  setPalette(background);
  setAutoFillBackground(true);
  setFixedSize(Twips_Rect(*this, 0, 0, 5145, 2910).size());

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(Twips_Rect(*this, 240, 240, 480, 480));
  // The geometry has to be set first, because the picture is asked for at the label's size.
  Image1->setPixmap(Program_Icon().pixmap(Image1->size()));

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(Twips_Rect(*this, 1080, 240, 3735, 1695));
  Label1->setFont(Verdana_Font());
  QPalette white = Label1->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  Label1->setPalette(white);
  Label1->setAutoFillBackground(false);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setWordWrap(true);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setText(About_Text());

  // A line one pixel high, drawn in the button-shadow colour of the system's
  // palette, not of the box's own dark one.
  Line1 = new QWidget(this);
  Line1->setObjectName(QStringLiteral("Line1"));
  const QRect line = Twips_Rect(*this, 1080, 2040, 4800 - 1080, 0);
  // The rectangle was made with a height of 0, which would show nothing, so one pixel is given
  // here.
  Line1->setGeometry(line.x(), line.y(), line.width(), 1);
  QPalette shadow = Line1->palette();
  shadow.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Dark));
  Line1->setPalette(shadow);
  Line1->setAutoFillBackground(true);

  Command1 = new QPushButton(tr("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(Twips_Rect(*this, 3480, 2280, 1335, 375));
  Command1->setPalette(QGuiApplication::palette());
  Command1->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this, &Splash::Unload);
  Command1->setFocus();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Needs the final size set above. A box of 343 by 194 on a free area of 1920 by 1040 at the
    // origin goes to 959 - 171 = 788 and 519 - 96 = 423.
    move(screen->availableGeometry().center() - rect().center());
  }
}

void Splash::Unload() {
  // Set before close(), which runs closeEvent before it returns.
  Unloading = true;
  close();
}

void Splash::closeEvent(QCloseEvent* event) {
  if (Unloading) {
    event->accept();
  } else {
    // Ignoring the event also prevents the deletion, so a plain close() from other code leaves the
    // box open.
    event->ignore();
  }
}

// A plain QWidget, unlike QDialog, does not close on these keys. They arrive here when the focused
// button passes them on.
void Splash::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: return Unload();
    default: QWidget::keyPressEvent(event);
  }
}

void Splash::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Command1->setFocus();
}

}  // namespace Orvane
