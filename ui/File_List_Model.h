#pragma once
// The entries of the file list `List`: one column of file names, each with image
// 1 and keyed by the file's full path. A model, so that a folder of a hundred
// thousand files is listed and scrolled without a widget for each entry.

#include <QAbstractListModel>
#include <QIcon>
#include <filesystem>
#include <vector>

#include "editing/Folder.h"

namespace Orvane {

class File_List_Model : public QAbstractListModel {
  Q_OBJECT

 public:
  // The key of the one column; its header text is "Test".
  static constexpr const char* Column_Key = "Files";
  static constexpr const char* Column_Header = QT_TR_NOOP("Test");
  // Role under which headerData gives the column's key.
  static constexpr int Column_Key_Role = Qt::UserRole;

  explicit File_List_Model(QObject* parent = nullptr);

  // Replaces every entry with the files `names` of `folder`, in their order.
  void Set_Files(const std::filesystem::path& folder, Name_List names);
  // The full path of the entry at `index`; the path's own bytes, never a
  // conversion of the shown name.
  std::filesystem::path Key(const QModelIndex& index) const;
  // The row whose key is `key`, or -1 when the list holds no such entry.
  int Row_Of(const std::filesystem::path& key) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  // The names are turned into text only for the rows on show, so a folder of a
  // hundred thousand files is listed at once.
  std::filesystem::path Folder;
  Name_List Names;
  QIcon Image_1;
};

}  // namespace Orvane
