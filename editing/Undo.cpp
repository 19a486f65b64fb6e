#include "editing/Undo.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "editing/Folder.h"
#include "platform/Platform.h"

namespace Orvane {

namespace {

constexpr std::string_view Changed_Since = "changed since";
constexpr std::string_view Gone = "no longer there";
constexpr std::string_view Name_Taken = "its former name is taken";
// Not a reason: the file is back as it was before the change, and stays untouched.
constexpr std::string_view Already = "already";

class Not_Recorded_Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "orvane.undo"; }
  std::string message(int) const override { return "not changed: its undo record could not be written"; }
};
constexpr std::string_view Damaged_Record = "what was kept of its former ID3v2 tag does not add up";

bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

// A file's length and last 128 bytes (when it has that many).
struct File_Tail {
  std::uint64_t Length = 0;
  std::optional<Tag_Bytes> Last;
};

// A file's length and its ID3v2 tag (empty when it has none).
struct Present_Id3v2 {
  std::uint64_t Length = 0;
  std::string Tag;
};

// Gives the file the modification time it had before a change. The earlier
// changes of a chain know the file by the time they left it.
void Put_Back_Time(const std::filesystem::path& real, const std::optional<File_Stamp>& former) {
  if (!former) return;
  (void)Platform::Set_Modified(real, former->Modified);
}

std::size_t Tag_Bytes_Of(const File_Change& change) { return static_cast<std::size_t>(change.V2.Tags.Own_Bytes()); }

// The files as the undo has left them so far. A real undo changes the files and
// reads them back; a dry run changes nothing and remembers what it would have
// done, so that a chain of changes to one file is checked as a real undo goes.
class File_View {
 public:
  File_View(bool dry_run, const Id3v2_Access& access) : Dry_Run(dry_run), Access(access) {}

  bool Exists(const std::filesystem::path& path) const {
    if (Moved.empty()) return Orvane::Exists(path);
    const auto moved = Moved.find(Key(path));
    return moved != Moved.end() ? moved->second.has_value() : Orvane::Exists(path);
  }

  std::optional<File_Stamp> Stamp(const std::filesystem::path& path) const {
    if (!Exists(path)) return std::nullopt;
    const std::filesystem::path real = Real(path);
    const auto stamp = Stamps.find(Key(real));
    return stamp != Stamps.end() ? stamp->second : Stamp_Of(real);
  }

  std::optional<File_Tail> Tail(const std::filesystem::path& path, std::error_code& error) const {
    if (!Exists(path)) {
      error = std::make_error_code(std::errc::no_such_file_or_directory);
      return std::nullopt;
    }
    const std::filesystem::path real = Real(path);
    if (const auto tail = Tails.find(Key(real)); tail != Tails.end()) return tail->second;
    const Platform::File file = Platform::File::Open(real, Platform::File::Access::Read, error);
    if (error) return std::nullopt;
    File_Tail tail{file.Size(), std::nullopt};
    Tag_Bytes last{};
    if (tail.Length >= Tag_Size && !file.Read_At(tail.Length - Tag_Size, last)) tail.Last = last;
    return tail;
  }

  std::optional<Present_Id3v2> Id3v2(const std::filesystem::path& path, std::error_code& error) const {
    if (!Exists(path)) {
      error = std::make_error_code(std::errc::no_such_file_or_directory);
      return std::nullopt;
    }
    const std::filesystem::path real = Real(path);
    if (const auto present = V2s.find(Key(real)); present != V2s.end()) return present->second;
    std::string tag;
    std::uint64_t length = 0;
    if ((error = Access.Read_Id3v2_Bytes(real, tag, length))) return std::nullopt;
    return Present_Id3v2{length, std::move(tag)};
  }

  // Puts the former ID3v2 tag back, and the file's former modification time.
  std::error_code Restore_Id3v2(const File_Change& change, std::string former) {
    const std::filesystem::path real = Real(change.Path);
    if (Dry_Run) {
      // The bytes at the end stay; only the length follows the tag's size.
      std::error_code ignored;
      if (std::optional<File_Tail> tail = Tail(change.Path, ignored)) {
        tail->Length = change.V2.Former_Length;
        Tails[Key(real)] = *tail;
      }
      V2s[Key(real)] = Present_Id3v2{change.V2.Former_Length, std::move(former)};
      Stamps[Key(real)] = change.Former;
      return {};
    }
    if (const std::error_code error = Access.Replace_Id3v2(real, former)) return error;
    Put_Back_Time(real, change.Former);
    return {};
  }

  // Puts the former tag bytes back, or cuts off the tag the change added, and the
  // file's former modification time with them.
  std::error_code Restore_Tag(const File_Change& change) {
    const std::filesystem::path real = Real(change.Path);
    const Tag_Write& write = change.Write;
    if (Dry_Run) {
      File_Tail tail{write.Former_Length, std::nullopt};
      if (write.Had_Tag) tail.Last = write.Former;
      Tails[Key(real)] = tail;
      Stamps[Key(real)] = change.Former;
      if (const auto present = V2s.find(Key(real)); present != V2s.end()) present->second.Length = write.Former_Length;
      return {};
    }
    std::error_code error;
    // Locked from the second look until the close: another Orvane process that
    // writes the file meanwhile is either seen here or waits.
    Platform::File file = Platform::File::Open_Locked(real, Platform::File::Access::Read_Write, error);
    if (error) return error;
    const std::uint64_t length_after = write.Had_Tag ? write.Former_Length : write.Former_Length + Tag_Size;
    Tag_Bytes last{};
    if (file.Size() != length_after || file.Read_At(length_after - Tag_Size, last) || last != write.Written) {
      return std::make_error_code(std::errc::operation_canceled);
    }
    error = write.Had_Tag ? file.Write_At(write.Former_Length - Tag_Size, write.Former)
                          : file.Truncate(write.Former_Length);
    const std::error_code closed = file.Close();
    if (error || closed) return error ? error : closed;
    Put_Back_Time(real, change.Former);
    return {};
  }

  std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!Dry_Run) return Platform::Rename_No_Replace(from, to);
    if (Exists(to)) return std::make_error_code(std::errc::file_exists);
    Moved[Key(to)] = Real(from);
    Moved[Key(from)] = std::nullopt;
    return {};
  }

 private:
  // One spelling for each file in the maps ("a.mp3", "./a.mp3" and its full
  // path are one), links left as they are: a rename moves the link, not what it
  // points to.
  static std::filesystem::path Key(const std::filesystem::path& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return (absolute.empty() ? path : absolute).lexically_normal();
  }

  // Where the file a path named is now, as the undo goes.
  std::filesystem::path Real(const std::filesystem::path& path) const {
    if (Moved.empty()) return path;
    const auto moved = Moved.find(Key(path));
    return moved != Moved.end() && moved->second ? *moved->second : path;
  }

  bool Dry_Run;
  const Id3v2_Access& Access;
  std::map<std::filesystem::path, std::optional<std::filesystem::path>> Moved;  // where a file would be now
  std::map<std::filesystem::path, File_Tail> Tails;
  std::map<std::filesystem::path, std::optional<File_Stamp>> Stamps;
  std::map<std::filesystem::path, Present_Id3v2> V2s;
};

// Takes back one tag write; returns the reason for leaving the file alone, or
// "" when it was (or would be) put back, "=" when it never changed, or Already
// when it is back as it was before the change.
std::string Undo_Tag(const File_Change& change, File_View& view) {
  std::error_code error;
  const std::optional<File_Tail> tail = view.Tail(change.Path, error);
  if (!tail) return error == std::errc::no_such_file_or_directory ? std::string(Gone) : Reason(error);
  const Tag_Write& write = change.Write;
  const std::uint64_t length_after = write.Had_Tag ? write.Former_Length : write.Former_Length + Tag_Size;
  const bool as_written = tail->Length == length_after && tail->Last == write.Written;
  if (!as_written || (change.Left && view.Stamp(change.Path) != change.Left)) {
    // A run killed between the record and the write, or an undo killed between
    // the restore and its mark, leaves the file as it was before the change.
    const bool as_before =
        tail->Length == write.Former_Length &&
        (write.Had_Tag ? tail->Last == write.Former : !tail->Last || !Is_Tag_Header(*tail->Last));
    if (as_before) return change.Left ? std::string(Already) : "=";
    return std::string(Changed_Since);
  }
  error = view.Restore_Tag(change);
  // Another program wrote the file between the look and the write.
  if (error == std::errc::operation_canceled) return std::string(Changed_Since);
  return error ? Reason(error) : std::string();
}

// Takes back one ID3v2 write, answering as Undo_Tag does.
std::string Undo_Id3v2(const File_Change& change, File_View& view) {
  std::error_code error;
  const std::optional<Present_Id3v2> present = view.Id3v2(change.Path, error);
  if (!present) return error == std::errc::no_such_file_or_directory ? std::string(Gone) : Reason(error);
  const Id3v2_Change& v2 = change.V2;
  const Tag_Delta& tags = v2.Tags;
  const std::uint64_t length_after = v2.Former_Length - tags.Former_Size + tags.Written_Size;
  const bool as_written = present->Length == length_after && Is_Written(tags, present->Tag);
  if (!as_written || (change.Left && view.Stamp(change.Path) != change.Left)) {
    // A run killed before the new tag took its place, or an undo killed between
    // the restore and its mark, leaves the file as it was before the change.
    const bool as_before = present->Length == v2.Former_Length && Is_Former(tags, present->Tag);
    if (as_before) return change.Left ? std::string(Already) : "=";
    return std::string(Changed_Since);
  }
  std::optional<std::string> former = Former_Tag(tags, present->Tag);
  if (!former) return std::string(Damaged_Record);
  error = view.Restore_Id3v2(change, std::move(*former));
  // Its ID3v2 tag went in the moment between the look and the write.
  if (error == std::errc::operation_canceled) return std::string(Changed_Since);
  return error ? Reason(error) : std::string();
}

std::string Undo_Rename(const File_Change& change, File_View& view) {
  if (!view.Exists(change.Path)) {
    if (view.Exists(change.Former_Path)) {
      if (!change.Left) return "=";
      // Back under its former name: an undo that ended before it could say so.
      if (view.Stamp(change.Former_Path) == change.Left) return std::string(Already);
    }
    return std::string(Gone);
  }
  if (change.Left && view.Stamp(change.Path) != change.Left) return std::string(Changed_Since);
  // Without its end the rename may never have happened (its new name was taken,
  // say): only the file it was made on, known by its stamp, goes back.
  if (!change.Left && change.Former && view.Stamp(change.Path) != change.Former) {
    return view.Exists(change.Former_Path) ? "=" : std::string(Changed_Since);
  }
  const std::error_code error = view.Rename(change.Path, change.Former_Path);
  if (error == std::errc::file_exists) return std::string(Name_Taken);
  return error ? Reason(error) : std::string();
}

}  // namespace

std::error_code Not_Recorded() {
  static const Not_Recorded_Category category;
  return {1, category};
}

std::optional<File_Stamp> Stamp_Of(const std::filesystem::path& path) {
  Platform::File_Status status;
  if (Platform::Status_Of(path, status)) return std::nullopt;
  return File_Stamp{status.Size, status.Modified};
}

// The stamps come from the open file itself: a recorded write costs no more
// system calls than one that is not.
std::error_code Update_Tag_Recorded(const std::filesystem::path& path, const Tag_Change& change,
                                    Change_Recorder* recorder) {
  if (recorder == nullptr) return Update_Tag_In_File(path, change);
  File_Change record;
  record.What = File_Change::Kind::Tag;
  record.Path = path;
  Tag_Left left;
  bool recorded = false;
  const std::error_code error = Update_Tag_In_File(
      path, change,
      [&](const Tag_Write& write) {
        record.Write = write;
        record.Former = File_Stamp{write.Former_Length, write.Former_Modified};
        const std::error_code refused = recorder->Before(record);
        recorded = !refused;
        return refused;
      },
      &left);
  if (!error) {
    record.Left = File_Stamp{left.Length, left.Modified};
    recorder->After(std::move(record));
  } else if (recorded) {
    recorder->Failed(record);
  }
  return error;
}

std::error_code Write_Id3v2_Recorded(const Id3v2_Access& access, const std::filesystem::path& path,
                                     const Id3v2_Changes& changes, bool& had_tag, Change_Recorder* recorder) {
  if (recorder == nullptr) return access.Write_Id3v2(path, changes, had_tag);
  File_Change record;
  record.What = File_Change::Kind::Id3v2;
  record.Path = path;
  bool told = false;
  bool recorded = false;
  const std::error_code error = access.Write_Id3v2(path, changes, had_tag, [&](const Id3v2_Write& write) {
    record.V2 = Id3v2_Change{write.Former_Length, Delta_Of(write.Former, write.Written)};
    record.Former = Stamp_Of(path);
    told = true;
    const std::error_code refused = recorder->Before(record);
    recorded = !refused;
    return refused;
  });
  // A write that would have changed nothing was never made, nor told.
  if (!error && told) {
    record.Left = Stamp_Of(path);
    recorder->After(std::move(record));
  } else if (error && recorded) {
    recorder->Failed(record);
  }
  return error;
}

std::error_code Rename_Recorded(const std::filesystem::path& from, const std::filesystem::path& to,
                                Change_Recorder* recorder) {
  if (recorder == nullptr) return Platform::Rename_No_Replace(from, to);
  File_Change record;
  record.What = File_Change::Kind::Rename;
  record.Path = to;
  record.Former_Path = from;
  record.Former = Stamp_Of(from);
  if (const std::error_code error = recorder->Before(record)) return error;
  const std::error_code error = Platform::Rename_No_Replace(from, to);
  if (!error) {
    record.Left = Stamp_Of(to);
    recorder->After(std::move(record));
  } else {
    recorder->Failed(record);
  }
  return error;
}

Undo_Result Undo_Changes(const std::vector<File_Change>& changes, bool dry_run, const Undo_Observer& observer,
                         const Id3v2_Access& access, std::stop_token stop) {
  Undo_Result result;
  File_View view(dry_run, access);
  // The ID3v1 and the ID3v2 tag of one file, written one after the other, are one file.
  const auto tag_kind = [](const File_Change& change) { return change.What != File_Change::Kind::Rename; };
  const auto partners = [&](const File_Change* previous, const File_Change& change) {
    return previous != nullptr && previous->Path == change.Path && previous->What != change.What &&
           tag_kind(*previous) && tag_kind(change);
  };
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    if (!partners(it == changes.rbegin() ? nullptr : &*std::prev(it), *it)) ++result.Files;
  }
  const File_Change* previous = nullptr;
  Undo_Outcome previous_outcome = Undo_Outcome::Restored;
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    // A stop waits for the second tag of a file, so that the file is whole.
    if (stop.stop_requested() && !partners(previous, *it)) {
      result.Stopped = true;
      result.Left = static_cast<std::size_t>(changes.rend() - it);
      break;
    }
    std::string refusal;
    switch (it->What) {
      case File_Change::Kind::Tag: refusal = Undo_Tag(*it, view); break;
      case File_Change::Kind::Rename: refusal = Undo_Rename(*it, view); break;
      case File_Change::Kind::Id3v2: refusal = Undo_Id3v2(*it, view); break;
    }
    Undo_Outcome outcome = Undo_Outcome::Refused;
    if (refusal.empty() || refusal == Already) {
      refusal.clear();
      outcome = Undo_Outcome::Restored;
    } else if (refusal == "=") {
      outcome = Undo_Outcome::Unchanged;
    }
    const bool same_file = partners(previous, *it) && previous_outcome == outcome;
    if (!same_file) {
      if (outcome == Undo_Outcome::Restored) ++result.Restored;
      if (outcome == Undo_Outcome::Unchanged) ++result.Unchanged;
      if (outcome == Undo_Outcome::Refused) result.Refused.push_back({it->Path, refusal});
    }
    previous = &*it;
    previous_outcome = outcome;
    if (observer) observer(*it, outcome, outcome == Undo_Outcome::Refused ? std::string_view(refusal) : "");
  }
  return result;
}

std::uint32_t Kept_Changes::Folder_Of(std::basic_string_view<Native_String::value_type> folder) {
  // A folder operation names one folder: the newest is looked at first.
  for (std::size_t i = Folders.size(); i-- > 0;) {
    if (Folders[i] == folder) return static_cast<std::uint32_t>(i);
  }
  Folders.emplace_back(folder);
  return static_cast<std::uint32_t>(Folders.size() - 1);
}

void Kept_Changes::Add(File_Change change) {
  // Split at the last separator, which stays with the folder: "a.mp3", "/a.mp3"
  // and "/music/a.mp3" come back byte for byte.
  const auto split = [this](const std::filesystem::path& path, std::uint32_t& folder, Native_String& name) {
    const Native_String& whole = path.native();
    // Windows separates with either slash.
    const Native_String::value_type separators[] = {'/', std::filesystem::path::preferred_separator, 0};
    const std::size_t at = whole.find_last_of(separators) + 1;  // 0 when there is none
    folder = Folder_Of(std::basic_string_view<Native_String::value_type>(whole).substr(0, at));
    name.assign(whole, at);
  };
  Change& kept = Kept.emplace_back();
  kept.What = change.What;
  kept.Left = change.Left;
  split(change.Path, kept.Folder, kept.Name);
  switch (change.What) {
    case File_Change::Kind::Rename: split(change.Former_Path, kept.Former_Folder, kept.Former_Name); break;
    case File_Change::Kind::Tag: Tag_Writes.push_back({change.Write, change.Former}); break;
    case File_Change::Kind::Id3v2:
      Tag_Bytes_ += Tag_Bytes_Of(change);
      Id3v2_Writes.push_back({std::move(change.V2), change.Former});
      break;
  }
}

std::vector<File_Change> Kept_Changes::Changes() const {
  std::vector<File_Change> changes(Kept.size());
  auto tag = Tag_Writes.begin();
  auto id3v2 = Id3v2_Writes.begin();
  for (std::size_t i = 0; i < Kept.size(); ++i) {
    const Change& kept = Kept[i];
    File_Change& change = changes[i];
    change.What = kept.What;
    change.Path = Folders[kept.Folder] + kept.Name;
    change.Left = kept.Left;
    switch (kept.What) {
      case File_Change::Kind::Rename: change.Former_Path = Folders[kept.Former_Folder] + kept.Former_Name; break;
      case File_Change::Kind::Tag:
        change.Write = tag->Write;
        change.Former = tag->Former;
        ++tag;
        break;
      case File_Change::Kind::Id3v2:
        change.V2 = id3v2->V2;
        change.Former = id3v2->Former;
        ++id3v2;
        break;
    }
  }
  return changes;
}

void Undo_History::Begin_Step(std::string_view command) {
  Drop_Empty_Last();
  History.emplace_back().Set_Command(std::string(command));
  Keep_Within_Bounds();
}

bool Undo_History::Empty() const {
  return std::all_of(History.begin(), History.end(), [](const Kept_Changes& step) { return step.Empty(); });
}

std::string Undo_History::Last_Command() const {
  for (auto step = History.rbegin(); step != History.rend(); ++step) {
    if (!step->Empty()) return step->Command();
  }
  return {};
}

Undo_Result Undo_History::Undo_Last(const Id3v2_Access& access, std::stop_token stop,
                                    const std::function<void(std::size_t done, std::size_t total)>& step) {
  Drop_Empty_Last();
  if (History.empty()) return {};
  const std::vector<File_Change> last = History.back().Changes();
  const std::string command = History.back().Command();
  Change_Count -= History.back().Size();
  Tag_Byte_Count -= History.back().Tag_Bytes();
  History.pop_back();
  std::size_t done = 0;
  const Undo_Observer observer = [&](const File_Change&, Undo_Outcome, std::string_view) {
    if (step) step(++done, last.size());
  };
  const Undo_Result result = Undo_Changes(last, false, observer, access, stop);
  if (result.Left > 0) {
    // What was not reached stays the last command, as it was.
    Begin_Step(command);
    for (std::size_t i = 0; i < result.Left; ++i) After(last[i]);
  }
  return result;
}

// Only changes that reached their file are kept: memory cannot be cut off half-way.
std::error_code Undo_History::Before(const File_Change&) { return {}; }

void Undo_History::After(File_Change change) {
  if (History.empty()) History.emplace_back();
  Tag_Byte_Count += Tag_Bytes_Of(change);
  History.back().Add(std::move(change));
  if (++Change_Count > Most_Changes || Tag_Byte_Count > Most_Tag_Bytes_) Keep_Within_Bounds();
}

void Undo_History::Drop_Empty_Last() {
  while (!History.empty() && History.back().Empty()) History.pop_back();
}

void Undo_History::Keep_Within_Bounds() {
  while (History.size() > 1 &&
         (History.size() > Most_Steps || Change_Count > Most_Changes || Tag_Byte_Count > Most_Tag_Bytes_)) {
    Change_Count -= History.front().Size();
    Tag_Byte_Count -= History.front().Tag_Bytes();
    History.pop_front();
  }
}

std::string Undo_Lines(const Undo_Result& result, std::size_t most) {
  const std::size_t refused = result.Refused.size();
  const std::size_t total = result.Restored + refused;
  std::string lines = refused == 0 ? std::to_string(total) + (total == 1 ? " file was" : " files were")
                                   : std::to_string(result.Restored) + " of " + std::to_string(total) + " files were";
  lines += " restored.";
  if (refused == 0) return lines;
  lines += "\n\n" + std::to_string(refused) + (refused == 1 ? " file was" : " files were") + " left alone:";
  for (std::size_t i = 0; i < refused && i < most; ++i) {
    lines += "\n" + Display_Name(Platform::Name_Of(result.Refused[i].Path)) + ": " + result.Refused[i].Reason;
  }
  if (refused > most) lines += "\n... and " + std::to_string(refused - most) + " more.";
  return lines;
}

}  // namespace Orvane
