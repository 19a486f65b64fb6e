// The main window's menu bar: its menus and items, and what each item starts.

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <string>
#include <utility>

#include "ui/Final.h"
#include "ui/Widget_Making.h"

namespace Orvane {

void Final::Build_Menus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("Menu_Bar"));

  mnuMain = Add_Menu(bar, "mnuMain", tr("File"));
  mnuChooseFolder = Add_Item(mnuMain, "mnuChooseFolder", tr("Choose Folder"));
  // In a text box Ctrl+Z undoes the typing; elsewhere it takes back the last change to files.
  mnuUndo = Add_Item(mnuMain, "mnuUndo", tr("Undo"));
  mnuUndo->setShortcut(QKeySequence::Undo);
  munExit = Add_Item(mnuMain, "munExit", tr("Exit"));

  mnuTagOptions = Add_Menu(bar, "mnuTagOptions", tr("File Options"));
  mnuFile2TagFile = Add_Item(mnuTagOptions, "mnuFile2TagFile", tr("File to Tag"));
  mnuRemoveFile = Add_Item(mnuTagOptions, "mnuRemoveFile", tr("Remove %20"));
  mnuScoreFile = Add_Item(mnuTagOptions, "mnuScoreFile", tr("Remove Underscore"));
  mnuTag2FileFile = Add_Item(mnuTagOptions, "mnuTag2FileFile", tr("Tag to File"));

  munFolderOptions = Add_Menu(bar, "munFolderOptions", tr("Folder Options"));
  mnuFile2Tag = Add_Item(munFolderOptions, "mnuFile2Tag", tr("File to Tag"));
  mnuRemove = Add_Item(munFolderOptions, "mnuRemove", tr("Remove %20"));
  mnuScoreFolder = Add_Item(munFolderOptions, "mnuScoreFolder", tr("Remove Underscores"));
  mnuTag2File = Add_Item(munFolderOptions, "mnuTag2File", tr("Tag to File"));
  mnuAllTags = Add_Item(munFolderOptions, "mnuAllTags", tr("Update All Tags"));

  mnuHelp = Add_Menu(bar, "mnuHelp", tr("Help"));
  mnuHelpContents = Add_Item(mnuHelp, "mnuHelpContents", tr("Contents"));
  mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
  // F1 works wherever the focus is in the window, a text box included; the
  // window holds the action too, for a menu bar that lives outside it.
  mnuHelpContents->setShortcutContext(Qt::WindowShortcut);
  addAction(mnuHelpContents);
  mnujunk = mnuHelp->addSeparator();
  mnujunk->setObjectName(QStringLiteral("mnujunk"));
  munAbout = Add_Item(mnuHelp, "munAbout", tr("About Orvane"));
}

void Final::Bind_Menus() {
  connect(mnuChooseFolder, &QAction::triggered, this, &Final::Choose_Folder_Click);
  connect(munExit, &QAction::triggered, this, &QWidget::close);
  connect(mnuUndo, &QAction::triggered, this, [this] { Run(&Editor::mnuUndo_Click); });


  const std::pair<QAction*, void (Editor::*)()> operations[] = {
      {mnuFile2TagFile, &Editor::mnuFile2TagFile_Click}, {mnuRemoveFile, &Editor::mnuRemoveFile_Click},
      {mnuScoreFile, &Editor::mnuScoreFile_Click},       {mnuTag2FileFile, &Editor::mnuTag2FileFile_Click},
      {mnuFile2Tag, &Editor::mnuFile2Tag_Click},         {mnuRemove, &Editor::mnuRemove_Click},
      {mnuScoreFolder, &Editor::mnuScoreFolder_Click},   {mnuTag2File, &Editor::mnuTag2File_Click},
      {mnuAllTags, &Editor::mnuAllTags_Click},
  };
  for (const auto& [item, operation] : operations) {
    connect(item, &QAction::triggered, this, [this, operation = operation] { Run(operation); });
  }

  connect(mnuHelpContents, &QAction::triggered, this, &Final::mnuHelpContents_Click);
  connect(munAbout, &QAction::triggered, this, &Final::munAbout_Click);
}

void Final::Build_Later_Items() {
  // The buttons' commands as items, so that their keys show in the menus.
  mnuTagOptions->addSeparator();
  mnuOpenFile = Add_Item(mnuTagOptions, "mnuOpenFile", tr("Open File"));
  mnuUpdateTag = Add_Item(mnuTagOptions, "mnuUpdateTag", tr("Update Tag"));
  mnuCloseFile = Add_Item(mnuTagOptions, "mnuCloseFile", tr("Close"));
  munFolderOptions->addSeparator();
  mnuRefresh = Add_Item(munFolderOptions, "mnuRefresh", tr("Refresh"));

  // Keys for what a day of tagging repeats; Ctrl+Z is Undo's already.
  const std::pair<QAction*, QKeySequence> keys[] = {
      {mnuChooseFolder, QKeySequence(Qt::CTRL | Qt::Key_O)},  {mnuOpenFile, QKeySequence(Qt::CTRL | Qt::Key_Return)},
      {mnuUpdateTag, QKeySequence(Qt::CTRL | Qt::Key_S)},     {mnuCloseFile, QKeySequence(Qt::CTRL | Qt::Key_W)},
      {mnuRefresh, QKeySequence(Qt::Key_F5)},
  };
  for (const auto& [item, key] : keys) {
    item->setShortcut(key);
    // Wherever the focus is in the window, as F1; the window holds the items
    // too, for a menu bar that lives outside it.
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);
  }
  connect(mnuOpenFile, &QAction::triggered, Command2, &QPushButton::click);
  connect(mnuUpdateTag, &QAction::triggered, UpdateTag, &QPushButton::click);
  connect(mnuCloseFile, &QAction::triggered, Close_File, &QPushButton::click);
  connect(mnuRefresh, &QAction::triggered, this, &Final::mnuRefresh_Click);

  // The pages orvane-cli --encoding knows; the one in use is marked.
  mnuCodePage = Add_Menu(menuBar(), "mnuCodePage", tr("Code Page"));
  auto* pages = new QActionGroup(mnuCodePage);
  pages->setExclusive(true);
  for (const auto& [number, page_name] : Editor::Code_Pages()) {
    const std::string name = "mnuCodePage" + std::to_string(number);
    QAction* item = Add_Item(mnuCodePage, name.c_str(), QString::fromStdString(page_name));
    item->setCheckable(true);
    item->setChecked(number == Core.Code_Page_Number());
    item->setActionGroup(pages);
    connect(item, &QAction::triggered, this, [this, number = number] { Choose_Code_Page(number); });
  }
}

}  // namespace Orvane
