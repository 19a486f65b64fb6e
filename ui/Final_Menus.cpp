// The main window's menu bar: its menus and items, and what each item starts.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <utility>

#include "ui/Final.h"
#include "ui/Widget_Making.h"

namespace Orvane {

void Final::Build_Menus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("Menu_Bar"));

  mnuMain = Add_Menu(bar, "mnuMain", QStringLiteral("File"));
  mnuChooseFolder = Add_Item(mnuMain, "mnuChooseFolder", QStringLiteral("Choose Folder"));
  // In a text box Ctrl+Z undoes the typing; elsewhere it takes back the last change to files.
  mnuUndo = Add_Item(mnuMain, "mnuUndo", QStringLiteral("Undo"));
  mnuUndo->setShortcut(QKeySequence::Undo);
  munExit = Add_Item(mnuMain, "munExit", QStringLiteral("Exit"));

  mnuTagOptions = Add_Menu(bar, "mnuTagOptions", QStringLiteral("File Options"));
  mnuFile2TagFile = Add_Item(mnuTagOptions, "mnuFile2TagFile", QStringLiteral("File to Tag"));
  mnuRemoveFile = Add_Item(mnuTagOptions, "mnuRemoveFile", QStringLiteral("Remove %20"));
  mnuScoreFile = Add_Item(mnuTagOptions, "mnuScoreFile", QStringLiteral("Remove Underscore"));
  mnuTag2FileFile = Add_Item(mnuTagOptions, "mnuTag2FileFile", QStringLiteral("Tag to File"));

  munFolderOptions = Add_Menu(bar, "munFolderOptions", QStringLiteral("Folder Options"));
  mnuFile2Tag = Add_Item(munFolderOptions, "mnuFile2Tag", QStringLiteral("File to Tag"));
  mnuRemove = Add_Item(munFolderOptions, "mnuRemove", QStringLiteral("Remove %20"));
  mnuScoreFolder = Add_Item(munFolderOptions, "mnuScoreFolder", QStringLiteral("Remove Underscores"));
  mnuTag2File = Add_Item(munFolderOptions, "mnuTag2File", QStringLiteral("Tag to File"));
  mnuAllTags = Add_Item(munFolderOptions, "mnuAllTags", QStringLiteral("Update All Tags"));

  mnuHelp = Add_Menu(bar, "mnuHelp", QStringLiteral("Help"));
  mnuHelpContents = Add_Item(mnuHelp, "mnuHelpContents", QStringLiteral("Contents"));
  mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
  // F1 works wherever the focus is in the window, a text box included; the
  // window holds the action too, for a menu bar that lives outside it.
  mnuHelpContents->setShortcutContext(Qt::WindowShortcut);
  addAction(mnuHelpContents);
  mnujunk = mnuHelp->addSeparator();
  mnujunk->setObjectName(QStringLiteral("mnujunk"));
  munAbout = Add_Item(mnuHelp, "munAbout", QStringLiteral("About Orvane"));
}

void Final::Bind_Menus() {
  connect(mnuChooseFolder, &QAction::triggered, this, &Final::Choose_Folder_Click);
  connect(munExit, &QAction::triggered, this, &QWidget::close);
  connect(mnuUndo, &QAction::triggered, this, [this] {
    Core.mnuUndo_Click();
    Show_Current_File();
  });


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

}  // namespace Orvane
