#pragma once
// The About box: the program's icon, name, version and where to report bugs,
// with an OK button. A separate window without an owner; it does not block the
// main window.

#include <QWidget>

class QLabel;
class QPushButton;

namespace Orvane {

class Splash : public QWidget {
  Q_OBJECT

 public:
  // The About text, its eight lines.
  static QString About_Text();

  // Builds the box; it deletes itself when it closes.
  Splash();

  // Closes the box, the way "OK" does. The window manager's close is refused,
  // since the box offers "OK" as its only way out.
  void Unload();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Esc, Enter and Return close the box as "OK" does, as in any dialog.
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* Image1;
  QLabel* Label1;
  QWidget* Line1;
  QPushButton* Command1;
  bool Unloading = false;
};

}  // namespace Orvane
