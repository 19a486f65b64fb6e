#pragma once
// The program's help: finding the help file and showing it in a window of its
// own beside the main window.

#include <QString>
#include <QStringList>
#include <QTextBrowser>

namespace Orvane {

// The help file: beside the program ("Help/Orvane.hlp" in its folder, where the
// build puts it), then where it is installed ("../share/orvane/Help/Orvane.hlp"
// from the program's folder), then below the folder the program was started in.
// In each place the help in the language of the user interface
// ("Orvane.de.hlp") comes before the English one. Empty when none exists.
// `program_folder` is the folder the program is in, by default this program's.
QString Help_File(const QString& program_folder = {});
// The places Help_File looks at for the English help, in its order, as it forms them.
QStringList Help_Places(const QString& program_folder = {});

// A window showing the help file, which is HTML. It closes and deletes itself;
// it never blocks another window.
class Help_Viewer : public QTextBrowser {
  Q_OBJECT

 public:
  Help_Viewer();

  // Shows `file` from its beginning, where its table of contents stands.
  void Show_File(const QString& file);

 protected:
  // Esc closes the help, as it closes a dialog.
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace Orvane
