#include "ui/File_List_Model.h"

#include "ui/Icons.h"

namespace Orvane {

File_List_Model::File_List_Model(QObject* parent) : QAbstractListModel(parent), Image_1(Orvane::Image1()) {}

void File_List_Model::Set_Items(std::vector<List_Item> items) {
  beginResetModel();
  Entries = std::move(items);
  endResetModel();
}

const std::filesystem::path& File_List_Model::Key(const QModelIndex& index) const {
  return Entries.at(static_cast<std::size_t>(index.row())).Key;
}

int File_List_Model::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Entries.size());
}

QVariant File_List_Model::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return QString::fromStdString(Entries[static_cast<std::size_t>(index.row())].Text);
    case Qt::DecorationRole: return Image_1;
    default: return {};
  }
}

QVariant File_List_Model::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section != 0 || orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return QString::fromLatin1(Column_Header);
  if (role == Column_Key_Role) return QString::fromLatin1(Column_Key);
  return {};
}

}  // namespace Orvane
