// The main window's progress box for a long folder operation, and its Cancel.

#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "ui/Final.h"

namespace Orvane {

std::stop_token Final::Begin() {
  Cancel_Request = std::stop_source();
  Selected_Count = 0;
  return Cancel_Request.get_token();
}

void Final::Step(std::size_t done, std::size_t total) {
  // Once cancelled, the box is gone and the operation is finishing its file.
  if (total == 0 || Cancel_Request.stop_requested()) return;
  const int most = static_cast<int>(std::min<std::size_t>(total, std::numeric_limits<int>::max()));
  if (Progress_Box == nullptr) {
    if (done >= total) return;  // a run that ends at its first step needs no box
    Progress_Box = new QProgressDialog(this);
    Progress_Box->setObjectName(QStringLiteral("Progress"));
    Progress_Box->setWindowTitle(QString::fromLatin1(Caption));
    Progress_Box->setLabelText(Selected_Count >= 2 ? tr("Working through %n selected files...", nullptr,
                                                        static_cast<int>(std::min<std::size_t>(Selected_Count, most)))
                                                   : tr("Working through the files of the folder..."));
    // Cancel, Esc and the box's close button: the operation stops before its
    // next file, so that each file is either done or as it was. The box's own
    // button: one put in its place would leave a second Esc shortcut behind,
    // and two make Esc do nothing.
    Progress_Box->setCancelButtonText(tr("Cancel"));
    if (auto* cancel = Progress_Box->findChild<QPushButton*>()) {
      cancel->setObjectName(QStringLiteral("Progress_Cancel"));
    }
    connect(Progress_Box, &QProgressDialog::canceled, this, [this] { Cancel_Request.request_stop(); });
    // A box that is not the active window takes Esc as a plain key press, which
    // closes it: the run must not go on unseen.
    connect(Progress_Box, &QDialog::rejected, this, [this] { Cancel_Request.request_stop(); });
    // Modal, so that it lets the windows repaint while keeping the user's hands
    // off the main window.
    Progress_Box->setWindowModality(Qt::WindowModal);
    Progress_Box->setMinimumDuration(Progress_Delay);
    Progress_Box->setRange(0, most);
    Progress_Box->setValue(0);  // starts the clock for the minimum duration
  }
  // Each value set lets the windows repaint, which costs far more than a file:
  // move the bar in thousandths.
  const std::size_t step = std::max<std::size_t>(total / 1000, 1);
  if (done % step == 0 || done >= total) {
    Progress_Box->setValue(static_cast<int>(std::min<std::size_t>(done, static_cast<std::size_t>(most))));
  }
  if (done >= total) End_Progress();
}

void Final::End_Progress() {
  if (Progress_Box == nullptr) return;
  Progress_Box->hide();
  Progress_Box->deleteLater();
  Progress_Box = nullptr;
}

}  // namespace Orvane
