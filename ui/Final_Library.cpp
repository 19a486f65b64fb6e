// A library rather than one folder: the items that list a folder's whole tree
// and names in any case, the list's selection as what Folder Options treats,
// and the box of a long listing.

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

#include "ui/File_List_Model.h"
#include "ui/Final.h"
#include "ui/Widget_Making.h"

namespace Orvane {

namespace {

// How often a long listing lets the windows repaint and take a click on Cancel.
constexpr qint64 Paint_Every_Ms = 50;

}  // namespace

void Final::Build_Library_Items() {
  munFolderOptions->addSeparator();
  mnuSubfolders = Add_Item(munFolderOptions, "mnuSubfolders", tr("Include Subfolders"));
  mnuAnyCase = Add_Item(munFolderOptions, "mnuAnyCase", tr("Include Upper-Case Names"));
  for (QAction* item : {mnuSubfolders, mnuAnyCase}) {
    item->setCheckable(true);
    item->setChecked(false);
    connect(item, &QAction::toggled, this, [this] {
      Core.Set_Listing({.Subfolders = mnuSubfolders->isChecked(), .Any_Case = mnuAnyCase->isChecked()});
      Show_Current_File();
    });
  }
}

std::vector<std::filesystem::path> Final::Selected_Files() const {
  QModelIndexList rows = List->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::filesystem::path> files;
  files.reserve(static_cast<std::size_t>(rows.size()));
  for (const QModelIndex& row : rows) files.push_back(Files->Key(row));
  return files;
}

std::stop_token Final::Begin_Selected(std::size_t count) {
  const std::stop_token stop = Begin();
  Selected_Count = count;
  return stop;
}

void Final::Listing_Step(std::size_t folders, std::size_t files) {
  if (Cancel_Request.stop_requested()) return;
  if (folders <= 1) {
    Listing_Clock.start();
    Listing_Painted = 0;
    return;
  }
  const qint64 elapsed = Listing_Clock.elapsed();
  if (elapsed - Listing_Painted < Paint_Every_Ms) return;
  Listing_Painted = elapsed;
  if (Listing_Box == nullptr && elapsed >= Progress_Delay) {
    Listing_Box = new QProgressDialog(this);
    Listing_Box->setObjectName(QStringLiteral("Listing_Progress"));
    Listing_Box->setWindowTitle(QString::fromLatin1(Caption));
    Listing_Box->setCancelButtonText(tr("Cancel"));
    if (auto* cancel = Listing_Box->findChild<QPushButton*>()) {
      cancel->setObjectName(QStringLiteral("Listing_Cancel"));
    }
    connect(Listing_Box, &QProgressDialog::canceled, this, [this] { Cancel_Request.request_stop(); });
    connect(Listing_Box, &QDialog::rejected, this, [this] { Cancel_Request.request_stop(); });
    Listing_Box->setWindowModality(Qt::WindowModal);
    Listing_Box->setMinimumDuration(0);
    Listing_Box->setRange(0, 0);  // no end known beforehand: a busy bar
    Listing_Box->show();
  }
  if (Listing_Box == nullptr) return;
  Listing_Box->setLabelText(tr("Listing the folder and its subfolders: %n files so far...", nullptr,
                               static_cast<int>(std::min<std::size_t>(files, 1u << 30))));
  // Only with the box up, which keeps the user's hands off the main window: no
  // command can start in the middle of a listing.
  QApplication::processEvents();
}

void Final::Listing_Done() {
  if (Listing_Box == nullptr) return;
  Listing_Box->hide();
  Listing_Box->deleteLater();
  Listing_Box = nullptr;
}

}  // namespace Orvane
