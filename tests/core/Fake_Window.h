#pragma once
// A window for the editor without a screen: it keeps what the editor shows, and
// fails the test on any message the test did not take and check.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <optional>
#include <stop_token>

#include "editing/Editor.h"
#include "editing/Folder.h"

namespace Orvane {

inline void PrintTo(const Message& message, std::ostream* out) {
  *out << (message.Icon == Message_Icon::Warning ? "warning " : "information ") << '"' << message.Title << "\": \""
       << message.Text << '"';
}

namespace Testing {

// An entry of the list as the window shows it.
struct List_Item {
  std::filesystem::path Key;
  std::string Text;
};

// A progress port that asks for a stop once `Stop_After` files of an operation
// are done, as a user's Cancel does, and counts the operations begun.
class Stopping_Progress : public Progress {
 public:
  std::stop_token Begin() override {
    ++Begun;
    Stop = std::stop_source();
    return Stop.get_token();
  }
  void Step(std::size_t done, std::size_t total) override {
    (void)total;
    if (Stop_After && done == *Stop_After) Stop.request_stop();
  }

  std::optional<std::size_t> Stop_After;
  std::size_t Begun = 0;

 private:
  std::stop_source Stop;
};

class Fake_Window : public Messages, public File_List, public Genre_Box, public Edit_Fields {
 public:
  Fake_Window() = default;
  Fake_Window(const Fake_Window&) = delete;
  Fake_Window& operator=(const Fake_Window&) = delete;
  ~Fake_Window() override {
    for (const Message& message : Shown) ADD_FAILURE() << "message not expected: " << message.Text;
  }

  Window_Ports Ports() { return {*this, *this, *this, *this, Progress_Port}; }

  // The messages shown since the last call, oldest first.
  std::vector<Message> Take_Messages() { return std::exchange(Shown, {}); }

  void Show(const Message& message) override {
    Shown.push_back(message);
    if (On_Message) On_Message(message);
  }
  // Answers as scripted, and drops the edits once the script is used up.
  Unwritten_Answer Ask_Unwritten(const std::filesystem::path& file) override {
    Asked.push_back(file);
    if (Answers.empty()) return Unwritten_Answer::Discard;
    const Unwritten_Answer answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  void Show_Files(const std::filesystem::path& folder, Name_List names) override {
    Items.clear();
    for (const std::string_view name : names) Items.push_back({folder / name, Display_Name(name)});
  }
  void Fill(std::span<const std::string_view> names) override { Names.assign(names.begin(), names.end()); }
  void Select(std::int16_t position) override {
    Selected = position >= 0 && static_cast<std::size_t>(position) < Names.size() ? std::optional(position)
                                                                                    : std::nullopt;
  }
  std::string Text(Edit_Field field) const override { return Texts[static_cast<std::size_t>(field)]; }
  void Set_Text(Edit_Field field, std::string_view text) override { Texts[static_cast<std::size_t>(field)] = text; }
  bool Checked(Check_Box box) const override { return Boxes[static_cast<std::size_t>(box)]; }
  void Set_Checked(Check_Box box, bool checked) override { Boxes[static_cast<std::size_t>(box)] = checked; }

  std::vector<std::string> Item_Texts() const {
    std::vector<std::string> texts;
    for (const List_Item& item : Items) texts.push_back(item.Text);
    return texts;
  }
  bool Fields_Empty() const {
    for (const std::string& text : Texts) {
      if (!text.empty()) return false;
    }
    return !Selected;
  }

  std::vector<List_Item> Items;
  std::vector<std::string_view> Names;
  std::optional<std::int16_t> Selected;
  std::array<std::string, 6> Texts;
  std::array<bool, 5> Boxes{};
  std::function<void(const Message&)> On_Message;  // runs while the "modal" box is up
  std::vector<Unwritten_Answer> Answers;           // the next answers about edits not yet written
  std::vector<std::filesystem::path> Asked;        // the files asked about
  Stopping_Progress Progress_Port;                 // stops nothing until told when

 private:
  std::vector<Message> Shown;
};

inline Message Warning(std::string_view text, std::string_view title = Texts::Program_Alert) {
  return {std::string(text), std::string(title), Message_Icon::Warning};
}
inline Message Information(std::string_view text, std::string_view title = Texts::Information) {
  return {std::string(text), std::string(title), Message_Icon::Information};
}

}  // namespace Testing
}  // namespace Orvane
