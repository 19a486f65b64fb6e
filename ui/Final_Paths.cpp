// Paths given to the main window: on the command line, or dropped on it.

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "editing/Folder.h"
#include "editing/Start_Path.h"
#include "ui/Core_Texts.h"
#include "ui/Final.h"
#include "ui/Widget_Making.h"

namespace Orvane {

// Acts on the first path only and names the others in a message at the end. An empty list does
// nothing.
void Final::Open_Paths(const std::vector<std::filesystem::path>& paths) {
  if (paths.empty()) return;
  const std::filesystem::path& first = paths.front();
  const Path_Target target = Find_Target(first);
  const QString quoted = QStringLiteral("\"%1\"").arg(Text_Of(Display_Path(first)));
  switch (target.Kind) {
    case Path_Kind::Folder: Core.Accept_Folder(target.Folder); break;
    case Path_Kind::Mp3_File:
      // Kept edits keep their file open: the one given is not opened over them.
      if (Core.Accept_Folder(target.Folder)) Core.Open_File(target.File);
      break;
    case Path_Kind::Other_File:
      // When the folder is not accepted the warning is skipped, since its last sentence, that the
      // folder is listed, would be untrue.
      if (!Core.Accept_Folder(target.Folder)) break;
      Warn(tr("%1 is not opened: the list shows only files whose names end in \"mp3\". Its folder is listed.")
               .arg(quoted));
      break;
    case Path_Kind::Unusable: {
      const QString why = target.Error == std::errc::no_such_file_or_directory
                              ? tr("there is no such file or folder")
                              : Translated(Reason(target.Error));
      Warn(tr("%1 cannot be opened: %2.").arg(quoted, why));
      break;
    }
  }
  // Reached from every case, the refused and unusable ones included, so the window shows the
  // current state before the message about left-out paths.
  Show_Current_File();
  if (paths.size() > 1) {
    QString text = tr("Orvane opens one folder or file at a time. These were left out:");
    constexpr std::size_t most = 20;
    // Starts at 1 because the first path was dealt with above. With 25 paths, 24 are left out: 20
    // are named and the last line says 4 more.
    for (std::size_t i = 1; i < paths.size() && i <= most; ++i) text += "\n" + Text_Of(Display_Path(paths[i]));
    if (paths.size() - 1 > most) text += "\n" + tr("... and %1 more.").arg(paths.size() - 1 - most);
    Show({text.toStdString(), std::string(Texts::Information), Message_Icon::Information});
  }
}

// Web addresses and other non-local URLs are skipped, so a drop holding nothing else gives an
// empty list, as does missing data.
std::vector<std::filesystem::path> Final::Dropped_Paths(const QMimeData* data) {
  std::vector<std::filesystem::path> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

// Serves enter, move and drop alike: the cast holds because Qt derives the enter and move events
// from QDropEvent.
bool Final::Take_Drop(QEvent* event) {
  auto* drag = static_cast<QDropEvent*>(event);
  std::vector<std::filesystem::path> paths = Dropped_Paths(drag->mimeData());
  if (paths.empty()) return false;
  // Needed on enter and move too, as Qt delivers no drop to a widget that has not accepted the
  // drag.
  drag->acceptProposedAction();
  if (event->type() == QEvent::Drop) {
    // After the drop has ended: the source waits for it while a message box is open.
    QTimer::singleShot(0, this, [this, paths = std::move(paths)] { Open_Paths(paths); });
  }
  return true;
}

void Final::dragEnterEvent(QDragEnterEvent* event) { Take_Drop(event); }

void Final::dragMoveEvent(QDragMoveEvent* event) { Take_Drop(event); }

void Final::dropEvent(QDropEvent* event) { Take_Drop(event); }

}  // namespace Orvane
