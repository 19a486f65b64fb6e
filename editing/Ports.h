#pragma once
// The few things the editing core asks of a window: show a message, show the file
// list, select in the genre box, read and set the edit fields. The Qt window
// implements them; the tests fake them. Texts are UTF-8.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "editing/Folder.h"

namespace Orvane {

enum class Message_Icon { Warning, Information };

struct Message {
  std::string Text;
  std::string Title;
  Message_Icon Icon = Message_Icon::Information;

  bool operator==(const Message&) const = default;
};

// What to do with edits of the fields not yet written, before something drops them.
enum class Unwritten_Answer { Write, Discard, Cancel };

class Messages {
 public:
  virtual ~Messages() = default;
  // A modal box with one OK button; returns once the user has dismissed it.
  virtual void Show(const Message& message) = 0;
  // Asks whether the fields' edits of the tag of `file`, not yet written, are to
  // be written into it first, dropped, or kept by not doing what would drop
  // them. A window that cannot ask drops them, as the window always did.
  virtual Unwritten_Answer Ask_Unwritten(const std::filesystem::path& file) {
    (void)file;
    return Unwritten_Answer::Discard;
  }
};

class File_List {
 public:
  virtual ~File_List() = default;
  // Replaces every entry of the list with the files `names` of `folder`, in
  // their order. An entry shows its name (undecodable bytes replaced) and is
  // keyed by its full path, folder / name. A list of a hundred thousand files
  // arrives in two allocations; the list keeps it as long as it shows it.
  virtual void Show_Files(const std::filesystem::path& folder, Name_List names) = 0;
  // The keys of the entries the user has selected, in the list's order; a list
  // that selects one entry at a time gives none.
  virtual std::vector<std::filesystem::path> Selected_Files() const { return {}; }
};

class Genre_Box {
 public:
  virtual ~Genre_Box() = default;
  // Fills the box, once, with the names in the order given.
  virtual void Fill(std::span<const std::string_view> names) = 0;
  // Selects the entry at `position`; a position outside the box clears the
  // selection. Never counts as a pick by the user.
  virtual void Select(std::int16_t position) = 0;
};

// txtTitle, txtArtist, txtAlbum, txtYear, txtComment and the hidden txtGenreCode.
enum class Edit_Field { Title, Artist, Album, Year, Comment, Genre_Code };
// cSong (caption "Title"), cArtist, cAlbum, cYear, cComment.
enum class Check_Box { Song, Artist, Album, Year, Comment };

class Edit_Fields {
 public:
  virtual ~Edit_Fields() = default;
  virtual std::string Text(Edit_Field field) const = 0;
  virtual void Set_Text(Edit_Field field, std::string_view text) = 0;
  virtual bool Checked(Check_Box box) const = 0;
  virtual void Set_Checked(Check_Box box, bool checked) = 0;
};

// Reports how far a long batch operation has come, so a window can show progress
// and stay painted, and lets the user stop it. The defaults do nothing.
class Progress {
 public:
  virtual ~Progress() = default;
  // Called as a folder operation begins. Once a stop is requested on the token
  // it gives, the operation finishes the file at hand and visits no more. The
  // default never asks for a stop.
  virtual std::stop_token Begin() { return {}; }
  // After each file: `done` of `total` files are done.
  virtual void Step(std::size_t done, std::size_t total) { (void)done, (void)total; }
  // Begin, for an operation on `count` selected files rather than a folder.
  virtual std::stop_token Begin_Selected(std::size_t count) {
    (void)count;
    return Begin();
  }
  // While a folder's tree is listed: after each folder, how many folders and
  // files are listed so far; Listing_Done once it is listed. A stop requested
  // on Begin's token ends the listing there, with the files listed so far.
  virtual void Listing_Step(std::size_t folders, std::size_t files) { (void)folders, (void)files; }
  virtual void Listing_Done() {}
};

// Everything the editor talks to, owned by the caller.
struct Window_Ports {
  Messages& messages;
  File_List& list;
  Genre_Box& genre_box;
  Edit_Fields& fields;
  Progress& progress;
};

}  // namespace Orvane
