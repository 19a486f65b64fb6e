#include "ui/File_List_Model.h"

#include "ui/Icons.h"

namespace Orvane {

File_List_Model::File_List_Model(QObject* parent) : QAbstractListModel(parent), Image_1(Orvane::Image1()) {}

void File_List_Model::Set_Files(const std::filesystem::path& folder, Name_List names) {
  beginResetModel();
  Folder = folder;
  Names = std::move(names);
  endResetModel();
}

std::filesystem::path File_List_Model::Key(const QModelIndex& index) const {
  return Platform::Join(Folder, Names[static_cast<std::size_t>(index.row())]);
}

int File_List_Model::Row_Of(const std::filesystem::path& key) const {
  // An entry may be a path below the folder ("Album/01 Song.mp3"): compared by
  // its last part first, which rules out nearly every entry at once.
  const std::string name = Platform::Name_Of(key);
  for (std::size_t row = 0; row < Names.size(); ++row) {
    const std::string_view entry = Names[row];
    if (entry.ends_with(name) && (entry.size() == name.size() || entry[entry.size() - name.size() - 1] == '/') &&
        Platform::Join(Folder, entry) == key) {
      return static_cast<int>(row);
    }
  }
  return -1;
}

int File_List_Model::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Names.size());
}

QVariant File_List_Model::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      // Qt turns bytes that are no UTF-8 into U+FFFD, as the core's display names do.
      const std::string_view name = Names[static_cast<std::size_t>(index.row())];
      return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    case Qt::DecorationRole: return Image_1;
    default: return {};
  }
}

QVariant File_List_Model::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section != 0 || orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return tr(Column_Header);
  if (role == Column_Key_Role) return QString::fromLatin1(Column_Key);
  // A screen reader says what the column holds, not the caption on screen.
  if (role == Qt::AccessibleTextRole) return tr("Files");
  return {};
}

}  // namespace Orvane
