#pragma once
// The program's help: finding the help file and showing it in a window of its
// own beside the main window.

#include <QString>
#include <QStringList>
#include <QTextBrowser>

namespace Orvane {

// The help file below the folder the program was started in ("Help/Orvane.hlp"),
// or, when it is not there, the one installed beside the program
// ("../share/orvane/Help/Orvane.hlp" from the program's folder). Empty when
// neither exists.
QString Help_File();
// The places Help_File looks at, in its order, as it forms them.
QStringList Help_Places();

// A window showing the help file, which is HTML. It closes and deletes itself;
// it never blocks another window.
class Help_Viewer : public QTextBrowser {
  Q_OBJECT

 public:
  Help_Viewer();

  // Shows `file` from its beginning, where its table of contents stands.
  void Show_File(const QString& file);
};

}  // namespace Orvane
