#pragma once
// Choosing the folder to work on. The window asks through this interface, so the
// tests can answer in place of a user.

#include <filesystem>

class QWidget;

namespace Orvane {

class Folder_Browser {
 public:
  virtual ~Folder_Browser() = default;
  // Lets the user choose a folder, starting at `start` when it is not empty.
  // Returns the chosen folder's full path, or an empty path when the user cancels.
  virtual std::filesystem::path Browse_Folder(const std::filesystem::path& start) = 0;
};

// The real chooser: a folder dialog modal to its owner window, showing folders of
// the file system only.
class Folder_Dialog : public Folder_Browser {
 public:
  inline static const char* const Title = "Please select a folder containing MP3 files.";

  // The dialog is modal to `owner`, which may be set after construction.
  explicit Folder_Dialog(QWidget* owner = nullptr) : Owner(owner) {}
  void Set_Owner(QWidget* owner) { Owner = owner; }

  std::filesystem::path Browse_Folder(const std::filesystem::path& start) override;

 private:
  QWidget* Owner;
};

}  // namespace Orvane
