// The main window's ID3v2 items: four menu items that copy between the tags, the
// "Keep ID3v2 in Step" switch, and the notice in the status line about the open
// file's ID3v2 tag.

#include <QAction>
#include <QMenu>

#include "ui/Core_Texts.h"
#include "ui/Final.h"
#include "ui/Status_Bar.h"
#include "ui/Widget_Making.h"

namespace Orvane {

void Final::Build_Id3v2_Items() {
  mnuV2ToTagFile = Add_Item(mnuTagOptions, "mnuV2ToTagFile", tr("ID3v2 to Tag"));
  mnuTagToV2File = Add_Item(mnuTagOptions, "mnuTagToV2File", tr("Tag to ID3v2"));
  mnuV2ToTags = Add_Item(munFolderOptions, "mnuV2ToTags", tr("ID3v2 to Tags"));
  mnuTagsToV2 = Add_Item(munFolderOptions, "mnuTagsToV2", tr("Tags to ID3v2"));
  mnuKeepV2 = Add_Item(munFolderOptions, "mnuKeepV2", tr("Keep ID3v2 in Step"));
  mnuKeepV2->setCheckable(true);
  mnuKeepV2->setChecked(Core.Keep_Id3v2());

  const std::pair<QAction*, void (Editor::*)()> operations[] = {
      {mnuV2ToTagFile, &Editor::mnuV2ToTagFile_Click},
      {mnuTagToV2File, &Editor::mnuTagToV2File_Click},
      {mnuV2ToTags, &Editor::mnuV2ToTags_Click},
      {mnuTagsToV2, &Editor::mnuTagsToV2_Click},
  };
  for (const auto& [item, operation] : operations) {
    connect(item, &QAction::triggered, this, [this, operation = operation] { Run(operation); });
  }
  connect(mnuKeepV2, &QAction::toggled, this, [this](bool checked) { Core.Set_Keep_Id3v2(checked); });

  Core.On_Id3v2_Notice([this](const std::string& notice) {
    Status->Show_Notice(Translated(notice));
  });
}

}  // namespace Orvane
