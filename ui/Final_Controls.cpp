// The main window's controls, made and placed as the layout was drawn, and the
// order the Tab key visits them in.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <utility>
#include <limits>

#include "ui/File_List_Model.h"
#include "ui/Final.h"
#include "ui/Fonts.h"
#include "ui/Status_Bar.h"
#include "ui/Twips.h"
#include "ui/Widget_Making.h"

namespace Orvane {

namespace {

QLineEdit* Make_Text_Box(QWidget* parent, const char* name) {
  auto* box = Make<QLineEdit>(parent, name);
  // The fields take text of any length; the tag's widths apply when it is written.
  box->setMaxLength(std::numeric_limits<int>::max());
  return box;
}

QCheckBox* Make_Check_Box(QWidget* parent, const char* name, const QString& caption) {
  auto* box = Make<QCheckBox>(parent, name);
  box->setText(caption);
  return box;
}

QPushButton* Make_Button(QWidget* parent, const char* name, const QString& caption, const QFont& font) {
  auto* button = Make<QPushButton>(parent, name);
  button->setText(caption);
  button->setFont(font);
  // The window has no default button: Enter in a text box presses nothing.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// Check boxes with the small box and narrow gap of the layout's own toolkit: the
// captions must fit the widths the layout gives them.
class Check_Box_Style : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight: return std::min(13, QProxyStyle::pixelMetric(metric, option, widget));
      case PM_CheckBoxLabelSpacing: return std::min(3, QProxyStyle::pixelMetric(metric, option, widget));
      default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

// The file list. Its highlight is the current file, so the user may move it but
// never take it away: Ctrl with a click or with Space leaves the last selected
// entry where it is. Ctrl adds other entries to the selection, Shift a range.
class File_List_View : public QTreeView {
 public:
  using QTreeView::QTreeView;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    if (!(command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))) return command;
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const bool selected = selectionModel()->isSelected(index);
    if (selected && selectionModel()->selectedRows().size() <= 1) return QItemSelectionModel::NoUpdate;
    return command;
  }
};

}  // namespace

void Final::Build_Controls() {
  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(Client);
  const auto place = [this](QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Twips_Rect(*this, left, top, width, height));
  };

  // The frame lies at the client's corner, so the coordinates inside it are the
  // client's coordinates too.
  Frame1 = Make<QGroupBox>(Client, "Frame1");
  Frame1->setFocusPolicy(Qt::NoFocus);
  place(Frame1, 0, 0, 4215, 2655);

  cSong = Make_Check_Box(Frame1, "cSong", tr("Title"));
  place(cSong, 120, 240, 975, 255);
  txtTitle = Make_Text_Box(Frame1, "txtTitle");
  place(txtTitle, 1200, 240, 2775, 285);
  cArtist = Make_Check_Box(Frame1, "cArtist", tr("Artist"));
  place(cArtist, 120, 600, 975, 255);
  txtArtist = Make_Text_Box(Frame1, "txtArtist");
  place(txtArtist, 1200, 600, 2775, 285);
  cAlbum = Make_Check_Box(Frame1, "cAlbum", tr("Album"));
  place(cAlbum, 120, 960, 975, 255);
  txtAlbum = Make_Text_Box(Frame1, "txtAlbum");
  place(txtAlbum, 1200, 960, 2775, 285);
  cYear = Make_Check_Box(Frame1, "cYear", tr("Year"));
  place(cYear, 120, 1320, 975, 255);
  txtYear = Make_Text_Box(Frame1, "txtYear");
  place(txtYear, 1200, 1320, 495, 285);

  // The label lies partly under the genre box: made first, it is drawn below it.
  Label6 = Make<QLabel>(Frame1, "Label6");
  Label6->setText(tr("Genre"));
  Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  place(Label6, 1800, 1360, 1335, 255);

  Combo1 = Make<QComboBox>(Frame1, "Combo1");
  Combo1->setEditable(true);
  // Only a pick from the list sets the genre: typed text is never taken in, not
  // as a new entry, not by completion and not by Enter.
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->setCompleter(nullptr);
  // Return, Escape and leaving the box put the genre in force back on show
  // before the box itself could take the typed text for a pick.
  Combo1->installEventFilter(this);
  Combo1->lineEdit()->installEventFilter(this);
  Combo1->setMaxVisibleItems(12);
  place(Combo1, 2400, 1335, 1575, 315);

  txtComment = Make_Text_Box(Frame1, "txtComment");
  place(txtComment, 1200, 1680, 2775, 285);

  // The Comment box and the two buttons belong to the window but stand in the
  // frame's area, above it.
  cComment = Make_Check_Box(Client, "cComment", tr("Comment"));
  place(cComment, 120, 1680, 975, 255);
  UpdateTag = Make_Button(Client, "UpdateTag", tr("Update Tag"), Trebuchet_Font());
  place(UpdateTag, 1440, 2160, 1335, 375);
  Close_File = Make_Button(Client, "Close_File", tr("Close"), Verdana_Font());
  place(Close_File, 2880, 2160, 1095, 375);

  Files = new File_List_Model(this);
  List = new File_List_View(Client);
  List->setObjectName(QStringLiteral("List"));
  List->setModel(Files);
  List->setRootIsDecorated(false);
  List->setItemsExpandable(false);
  List->setUniformRowHeights(true);  // keeps a list of many thousand files quick
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setIconSize(QSize(16, 16));
  List->setAllColumnsShowFocus(true);
  // The one column spans the list, so that long file names are not cut short.
  List->header()->setStretchLastSection(true);
  place(List, 4190, 75, 4815, 2590);
  List->installEventFilter(this);

  Command2 = Make_Button(Client, "Command2", tr("Open File"), Trebuchet_Font());
  place(Command2, 6240, 2760, 1215, 375);
  Choose_Folder = Make_Button(Client, "Choose_Folder", tr("Choose Folder"), Trebuchet_Font());
  place(Choose_Folder, 7560, 2760, 1455, 375);

  // The genre code that "Update Tag" writes; never shown.
  txtGenreCode = Make_Text_Box(Client, "txtGenreCode");
  txtGenreCode->setFocusPolicy(Qt::NoFocus);
  place(txtGenreCode, 480, 2880, 1335, 285);
  txtGenreCode->hide();

  // Made after the frame, these are drawn above it; raise them all the same.
  for (QWidget* widget :
       {static_cast<QWidget*>(cComment), static_cast<QWidget*>(UpdateTag), static_cast<QWidget*>(Close_File)}) {
    widget->raise();
  }

  // Made last, the style goes after the check boxes when the window is deleted.
  auto* check_box_style = new Check_Box_Style();
  check_box_style->setParent(this);
  for (QCheckBox* box : {cSong, cArtist, cAlbum, cYear, cComment}) box->setStyle(check_box_style);

  // A screen reader names each box by the caption that stands beside it on screen.
  const std::pair<QWidget*, QString> names[] = {
      {txtTitle, tr("Title")}, {txtArtist, tr("Artist")},   {txtAlbum, tr("Album")}, {txtYear, tr("Year")},
      {Combo1, tr("Genre")},   {txtComment, tr("Comment")}, {List, tr("Files")},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(name);
  Combo1->lineEdit()->setAccessibleName(tr("Genre"));
  List->setAccessibleDescription(tr("The MP3 files of the folder"));
  for (QCheckBox* box : {cSong, cArtist, cAlbum, cYear, cComment}) {
    box->setAccessibleDescription(tr("Update All Tags writes this field into every file of the folder"));
  }

  Text_Boxes = {txtTitle, txtArtist, txtAlbum, txtYear, txtComment, txtGenreCode};
  Check_Boxes = {cSong, cArtist, cAlbum, cYear, cComment};
  // A text box would take a dropped file's name as text; the window opens it.
  for (QLineEdit* box : Text_Boxes) box->installEventFilter(this);

  // Beneath the client area, so no control of the layout moves for it.
  Status = new Status_Bar(this);
  setStatusBar(Status);
}

void Final::Set_Tab_Order() {
  const QWidget* order[] = {Choose_Folder, txtTitle,   txtArtist, txtAlbum, txtYear,      Combo1,
                            txtComment,    cSong,      cArtist,   cAlbum,   cYear,        cComment,
                            UpdateTag,     Close_File, List,      Command2, Choose_Folder};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
  }
}

}  // namespace Orvane
