#pragma once
// The editor's messages as modal message boxes with one OK button, and its one
// question, about edits not yet written.

#include <QString>

#include "editing/Ports.h"

class QWidget;

namespace Orvane {

class Message_Box : public Messages {
 public:
  // The boxes are modal to `owner`, which may be set after construction.
  explicit Message_Box(QWidget* owner = nullptr) : Owner(owner) {}
  void Set_Owner(QWidget* owner) { Owner = owner; }

  void Show(const Message& message) override;
  // "Write", "Discard" and "Cancel" (and Esc), Write the default.
  Unwritten_Answer Ask_Unwritten(const std::filesystem::path& file) override;

  // The least width of a box titled `title`, in pixels of `owner`'s screen: the
  // title in a bold face, with room for the title bar's icon and buttons.
  static int Title_Width(const QString& title, const QWidget& owner);

 private:
  QWidget* Owner;
};

}  // namespace Orvane
