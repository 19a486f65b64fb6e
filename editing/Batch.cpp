#include "editing/Batch.h"

#include <algorithm>

#include "editing/Folder.h"
#include "editing/Track_Number.h"
#include "platform/Platform.h"
#include "tag/Tag_File.h"

namespace Orvane {

namespace {

// Runs `visit` on each file of the set, in its order, until a stop is
// requested: that is looked at between files only, so no file is left half done.
// The files are visited one after another; only the reads that bring them into
// the cache run ahead (across the set's folders, from its root), and they end
// before this returns.
template <typename Visit>
Folder_Summary For_Each_Listed(const std::filesystem::path& root, const Name_List& names,
                               const File_Observer& observer, const std::stop_token& stop, Visit visit,
                               const Platform::Read_Ahead_Settings& ahead = Platform::Read_Ahead_Defaults(),
                               Name_Test opened = {}) {
  Folder_Summary summary;
  summary.Total = names.size();
  Platform::Read_Ahead read_ahead = Read_Ahead_Of(root, names, ahead, std::move(opened));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (stop.stop_requested()) {
      summary.Stopped = true;
      break;
    }
    read_ahead.Reached(i);
    File_Result result = visit(Platform::Join(root, names[i]));
    ++summary.Visited;
    if (result.Result == Outcome::Changed) ++summary.Changed;
    if (!result.Lost.empty() && result.Result == Outcome::Changed) {
      ++summary.Lossy;
      if (summary.Lossy_Files.size() < Folder_Summary::Most_Lossy_Kept) summary.Lossy_Files.push_back(result);
    }
    if (observer) observer(result, summary.Visited, names.size());
    if (result.Result == Outcome::Failed) summary.Failures.push_back(std::move(result));
  }
  return summary;
}

// The files of a set but those `kept_out` holds.
Name_List Without_Kept(const File_Set& files, const Kept_Out* kept_out) {
  Name_List names = files.Files;
  if (kept_out != nullptr && !kept_out->Empty()) {
    names.Keep_If([&](std::string_view name) { return !kept_out->Holds(Platform::Join(files.Root, name)); });
  }
  return names;
}

template <typename Visit>
Folder_Summary For_Each_In_Set(const File_Set& files, const File_Observer& observer, const std::stop_token& stop,
                               Visit visit, const Kept_Out* kept_out,
                               const Platform::Read_Ahead_Settings& ahead = Platform::Read_Ahead_Defaults(),
                               Name_Test opened = {}) {
  if (kept_out == nullptr || kept_out->Empty()) {
    return For_Each_Listed(files.Root, files.Files, observer, stop, visit, ahead, std::move(opened));
  }
  const Name_List names = Without_Kept(files, kept_out);
  return For_Each_Listed(files.Root, names, observer, stop, visit, ahead, std::move(opened));
}

// Runs `visit` on each file of the folder that `wanted` accepts, in folder order,
// from one listing taken before the first file is touched.
template <typename Wanted, typename Visit>
Folder_Summary For_Each_File(const std::filesystem::path& folder, Wanted wanted, const File_Observer& observer,
                             const std::stop_token& stop, Visit visit, const Kept_Out* kept_out,
                             const Platform::Read_Ahead_Settings& ahead = Platform::Read_Ahead_Defaults(),
                             Name_Test opened = {}) {
  std::error_code folder_error;
  Name_List names = List_Folder(folder, folder_error);
  names.Keep_If([&](std::string_view name) {
    return wanted(name) && (kept_out == nullptr || kept_out->Empty() || !kept_out->Holds(Platform::Join(folder, name)));
  });
  Folder_Summary summary = For_Each_Listed(folder, names, observer, stop, visit, ahead, std::move(opened));
  summary.Folder_Error = folder_error;
  return summary;
}

// A tag write opens each file to read and write, and reads its last bytes: the
// read-ahead opens them so, and the write's own open takes that open over.
Platform::Read_Ahead_Settings Tag_Writes_Ahead(bool dry_run) {
  Platform::Read_Ahead_Settings ahead = Platform::Read_Ahead_Defaults();
  ahead.For_Writing = !dry_run;
  return ahead;
}

constexpr std::array<std::string_view, 5> Field_Names = {"title", "artist", "album", "year", "comment"};

bool Any_Name(std::string_view) { return true; }
bool Mp3_Name(std::string_view name) { return Is_Mp3_Name(name); }

bool Equal_Ignoring_Case(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return fold(x) == fold(y);
         });
}

bool Has_Control_Character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Looks at the file system as far as the failure calls for.
Rename_Evidence Gather_Evidence(const std::filesystem::path& file, const std::filesystem::path& target,
                                const std::error_code& error) {
  Rename_Evidence evidence;
  std::error_code ignored;
  evidence.Source_Exists =
      std::filesystem::symlink_status(file, ignored).type() != std::filesystem::file_type::not_found;
  if (error != std::errc::file_exists) return evidence;
  evidence.Same_File = Platform::Same_File(file, target);
  const std::filesystem::file_status status = std::filesystem::symlink_status(target, ignored);
  evidence.Target_Empty =
      status.type() == std::filesystem::file_type::regular && std::filesystem::file_size(target, ignored) == 0;
  const std::string new_name = Platform::Name_Of(target);
  if (!evidence.Same_File && Equal_Ignoring_Case(Platform::Name_Of(file), new_name)) {
    std::error_code list_error;
    const Platform::Folder_Names names = Platform::List_File_Names(target.parent_path(), list_error);
    // A folder that cannot be listed proves nothing: count the name as listed.
    evidence.New_Name_Listed = list_error || std::any_of(names.Spans.begin(), names.Spans.end(), [&](auto span) {
                                 return std::string_view(names.Bytes).substr(span.Start, span.Size) == new_name;
                               });
  }
  return evidence;
}

// Renames within the folder, never over another file. A file that already has
// the name is left as it is, and that is no failure.
File_Result Rename_To(const std::filesystem::path& file, std::filesystem::path target, bool dry_run,
                      Change_Recorder* recorder, Planned_Names* planned) {
  File_Result result{file, std::move(target), Outcome::Changed, {}, false};
  std::error_code error;
  if (result.New_Path == file) {
    result.Result = Outcome::Skipped;
    return result;
  }
  if (dry_run) {
    std::error_code ignored;
    if (planned != nullptr && planned->Taken_By_Run(result.New_Path)) {
      result.Error = Make_Error(Name_Error::Taken_By_Earlier_Rename);
      result.Result = Outcome::Failed;
      return result;
    }
    const bool taken = planned != nullptr ? planned->Taken(result.New_Path)
                                          : std::filesystem::symlink_status(result.New_Path, ignored).type() !=
                                                std::filesystem::file_type::not_found;
    // The file's own name in another case, where the rename gives it that
    // spelling, is no other file's name: the run would rename it.
    const bool respelled = taken && Platform::Rename_Respells_Case() &&
                           Platform::Name_Of(file) != Platform::Name_Of(result.New_Path) &&
                           Platform::Same_File(file, result.New_Path);
    if (taken && !respelled) {
      error = std::make_error_code(std::errc::file_exists);
    } else if (planned != nullptr) {
      planned->Rename(file, result.New_Path);
    }
  } else {
    error = Rename_Recorded(file, result.New_Path, recorder);
  }
  if (error) {
    result.Error = Judge_Rename_Failure(error, Platform::Name_Of(file), Platform::Name_Of(result.New_Path),
                                        Gather_Evidence(file, result.New_Path, error));
    result.Result = result.Error ? Outcome::Failed : Outcome::Skipped;
  }
  return result;
}

// A tag field as a name part: up to its first NUL, spaces trimmed from both ends.
std::string Name_Part(std::span<const char> field) { return std::string(Trim(Until_Nul(Field_Text(field)))); }

// Writes a field by the field rule and keeps what it lost.
void Assign_Noting(File_Result& result, std::string_view name, std::span<char> field, std::string_view text) {
  const Text_Loss loss = Assign(field, text);
  if (loss.Any()) result.Lost.push_back({name, loss});
}

std::string Replace_All(std::string_view text, std::string_view pattern, std::string_view replacement) {
  std::string out;
  for (std::size_t pos = 0;;) {
    const std::size_t found = text.find(pattern, pos);
    out.append(text.substr(pos, found - pos));
    if (found == std::string_view::npos) return out;
    out.append(replacement);
    pos = found + pattern.size();
  }
}

// One spelling for each name a dry run notes: "a.mp3", "./a.mp3" and its
// full path are one.
std::filesystem::path Name_Key(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return (absolute.empty() ? path : absolute).lexically_normal();
}

}  // namespace

bool Kept_Out::Holds(const std::filesystem::path& file) const {
  return std::any_of(Files.begin(), Files.end(), [&](const std::filesystem::path& kept) {
    return Platform::Name_Of(kept) == Platform::Name_Of(file) && Platform::Same_File(kept, file);
  });
}

bool Planned_Names::Taken(const std::filesystem::path& path) const {
  const auto noted = Names.find(Name_Key(path));
  if (noted != Names.end()) return noted->second;
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

bool Planned_Names::Taken_By_Run(const std::filesystem::path& path) const {
  const auto noted = Names.find(Name_Key(path));
  return noted != Names.end() && noted->second;
}

void Planned_Names::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  Names[Name_Key(from)] = false;
  Names[Name_Key(to)] = true;
}

std::error_code Judge_Rename_Failure(const std::error_code& error, std::string_view old_name,
                                     std::string_view new_name, const Rename_Evidence& evidence) {
  if (error == std::errc::file_exists) {
    // On a file system that ignores case, "a.mp3" to "A.mp3" meets the file itself.
    if (evidence.Same_File) return {};
    if (Equal_Ignoring_Case(old_name, new_name) && !evidence.New_Name_Listed) return {};
    if (evidence.Target_Empty) return Make_Error(Name_Error::Empty_File_In_The_Way);
    return error;
  }
  // exFAT refuses a "?" in a name as if the file were missing.
  if (error == std::errc::no_such_file_or_directory && evidence.Source_Exists) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  if (error == std::errc::filename_too_long) return Make_Error(Name_Error::New_Name_Too_Long);
  return error;
}

Name_Parts Read_Name(std::string_view name) {
  // Positions count characters, not bytes: a name is UTF-8, and its last four
  // characters (taken for ".mp3") may be wider than four bytes.
  std::size_t end = name.size();
  for (int characters = 0; characters < 4 && end > 0; ++characters) {
    do --end;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80);
  }
  Name_Parts parts;
  const std::size_t dash = name.find('-');
  if (dash != std::string_view::npos) parts.Artist = Trim(name.substr(0, dash));
  const std::size_t title_start = dash == std::string_view::npos ? 0 : dash + 1;
  if (title_start <= end) parts.Title = Trim(name.substr(title_start, end - title_start));
  return parts;
}

void Change_Tag(File_Result& result, const Tag_Change& change, bool dry_run, Change_Recorder* recorder) {
  if (dry_run) {
    Tag_Write plan;
    result.Error = Plan_Tag_Update(result.Path, change, plan);
    if (!result.Error) result.Planned = plan;
  } else {
    result.Error = Update_Tag_Recorded(result.Path, change, recorder);
  }
  if (result.Error) {
    result.Result = Outcome::Failed;
    result.Lost.clear();
  }
}

File_Result File_To_Tag(std::filesystem::path file, bool dry_run, Change_Recorder* recorder) {
  const Name_Parts parts = Read_Name(Display_Name(Platform::Name_Of(file)));
  File_Result result{std::move(file), {}, Outcome::Changed, {}, false};
  Change_Tag(
      result,
      [&](TagInfo& tag, bool had_tag) {
        result.Had_Tag = had_tag;
        Assign(tag.Header, "TAG");
        Assign_Noting(result, "title", tag.Title, parts.Title);
        Assign_Noting(result, "artist", tag.Artist, parts.Artist);
      },
      dry_run, recorder);
  return result;
}

Folder_Summary File_To_Tag_Folder(const std::filesystem::path& folder, const File_Observer& observer,
                                  std::stop_token stop, bool dry_run, Change_Recorder* recorder,
                                  const Kept_Out* kept_out) {
  return For_Each_File(
      folder, Mp3_Name, observer, stop,
      [&](std::filesystem::path file) { return File_To_Tag(std::move(file), dry_run, recorder); }, kept_out,
      Tag_Writes_Ahead(dry_run));
}

File_Result Tag_To_File(const std::filesystem::path& file, const std::filesystem::path& folder, bool dry_run,
                        Change_Recorder* recorder, Planned_Names* planned) {
  const Tag_Read read = Read_Tag_From(file);
  // A file that cannot be read has no tag to go by; unlike a file without one,
  // the user should learn why it kept its name.
  if (read.Error) return {file, {}, Outcome::Failed, read.Error, false};
  File_Result skipped{file, {}, Outcome::Skipped, {}, read.Has_Tag};
  if (!read.Has_Tag) return skipped;
  const std::string artist = Name_Part(read.Tag.Artist);
  const std::string title = Name_Part(read.Tag.Title);
  if (artist.empty() || title.empty()) return skipped;
  // The new name stays in the folder.
  for (const std::string* part : {&artist, &title}) {
    if (part->find_first_of("\\/") != std::string::npos) return skipped;
  }
  // A newline or an escape sequence in a name breaks every listing one name a
  // line, and reaches the terminal of whoever lists the folder.
  if (Has_Control_Character(artist) || Has_Control_Character(title)) {
    return {file, {}, Outcome::Failed, Make_Error(Name_Error::Control_Character), true};
  }
  File_Result result =
      Rename_To(file, Platform::Join(folder, artist + " - " + title + ".mp3"), dry_run, recorder, planned);
  result.Had_Tag = true;
  return result;
}

Folder_Summary File_To_Tag_Files(const File_Set& files, const File_Observer& observer, std::stop_token stop,
                                 bool dry_run, Change_Recorder* recorder, const Kept_Out* kept_out) {
  return For_Each_In_Set(
      files, observer, stop, [&](std::filesystem::path file) { return File_To_Tag(std::move(file), dry_run, recorder); },
      kept_out, Tag_Writes_Ahead(dry_run));
}

Folder_Summary Tag_To_File_Files(const File_Set& files, bool dry_run, const File_Observer& observer,
                                 std::stop_token stop, Change_Recorder* recorder, const Kept_Out* kept_out,
                                 Planned_Names* planned) {
  Planned_Names own;
  Planned_Names* names = planned != nullptr ? planned : &own;
  // Each file keeps its own folder.
  return For_Each_In_Set(
      files, observer, stop,
      [&](const std::filesystem::path& file) { return Tag_To_File(file, file.parent_path(), dry_run, recorder, names); },
      kept_out);
}

Folder_Summary Tag_To_File_Folder(const std::filesystem::path& folder, bool dry_run, const File_Observer& observer,
                                  std::stop_token stop, Change_Recorder* recorder, const Kept_Out* kept_out,
                                  Planned_Names* planned) {
  Planned_Names own;
  Planned_Names* names = planned != nullptr ? planned : &own;
  return For_Each_File(
      folder, Any_Name, observer, stop,
      [&](const std::filesystem::path& file) { return Tag_To_File(file, folder, dry_run, recorder, names); },
      kept_out);
}

File_Result Clean_Name(const std::filesystem::path& file, std::string_view pattern, bool dry_run,
                       Change_Recorder* recorder, Planned_Names* planned) {
  const std::string name = Platform::Name_Of(file);
  if (name.find(pattern) == std::string::npos) return {file, {}, Outcome::Skipped, {}, false};
  return Rename_To(file, Platform::Join(file.parent_path(), Replace_All(name, pattern, " ")), dry_run, recorder,
                   planned);
}

namespace {

// A clean-up reads no file: ahead of it, only the inodes of the files it renames.
Platform::Read_Ahead_Settings Inodes_Ahead() {
  Platform::Read_Ahead_Settings ahead = Platform::Read_Ahead_Defaults();
  ahead.Head_Bytes = 0;
  ahead.Tail_Bytes = 0;
  return ahead;
}

}  // namespace

Folder_Summary Clean_Names_Files(const File_Set& files, std::string_view pattern, bool dry_run,
                                 const File_Observer& observer, std::stop_token stop, Change_Recorder* recorder,
                                 const Kept_Out* kept_out, Planned_Names* planned) {
  Planned_Names own;
  Planned_Names* names = planned != nullptr ? planned : &own;
  return For_Each_In_Set(
      files, observer, stop,
      [&](const std::filesystem::path& file) { return Clean_Name(file, pattern, dry_run, recorder, names); },
      kept_out, Inodes_Ahead(), [pattern](std::string_view path) {
        const std::size_t slash = path.rfind('/');
        return path.substr(slash == std::string_view::npos ? 0 : slash + 1).find(pattern) != std::string_view::npos;
      });
}

Folder_Summary Clean_Names_Folder(const std::filesystem::path& folder, std::string_view pattern, bool dry_run,
                                  const File_Observer& observer, std::stop_token stop, Change_Recorder* recorder,
                                  const Kept_Out* kept_out, Planned_Names* planned) {
  Planned_Names own;
  Planned_Names* names = planned != nullptr ? planned : &own;
  // A clean-up reads no file: ahead of it, only the inodes of the files it renames.
  Platform::Read_Ahead_Settings ahead = Platform::Read_Ahead_Defaults();
  ahead.Head_Bytes = 0;
  ahead.Tail_Bytes = 0;
  return For_Each_File(
      folder, Any_Name, observer, stop,
      [&](const std::filesystem::path& file) { return Clean_Name(file, pattern, dry_run, recorder, names); },
      kept_out, ahead, [pattern](std::string_view name) { return name.find(pattern) != std::string_view::npos; });
}

File_Result Set_Fields(std::filesystem::path file, const Field_Values& values, bool dry_run,
                       Change_Recorder* recorder) {
  // The path is the result's: moved, not copied, since a path copies every one
  // of its parts.
  File_Result result{std::move(file), {}, Outcome::Changed, {}, false};
  Change_Tag(
      result,
      [&](TagInfo& tag, bool had_tag) {
        result.Had_Tag = had_tag;
        // A comment given with a track is cut to the 28 characters it leaves once.
        const bool track_set = values.Track && *values.Track > 0;
        const std::span<char> comment = track_set ? std::span<char>(tag.Comment).first(28) : std::span<char>(tag.Comment);
        const std::array<std::span<char>, 5> fields = {tag.Title, tag.Artist, tag.Album, tag.Year, comment};
        for (std::size_t i = 0; i < fields.size(); ++i) {
          if (values.Texts[i]) Assign_Noting(result, Field_Names[i], fields[i], *values.Texts[i]);
        }
        if (values.Genre) Set_Genre_Code(tag, *values.Genre);
        if (track_set) {
          // The comment given took the first 28 characters: the former comment's
          // last two are not the new one's to lose.
          if (values.Texts[4]) tag.Comment[28] = tag.Comment[29] = ' ';
          if (const Text_Loss loss = Set_Track(tag, *values.Track); loss.Any()) result.Lost.push_back({"comment", loss});
        } else if (values.Track) {
          Remove_Track(tag);
        }
        Assign(tag.Header, "TAG");
      },
      dry_run, recorder);
  return result;
}

Folder_Summary Set_Fields_Folder(const std::filesystem::path& folder, const Field_Values& values,
                                 const File_Observer& observer, std::stop_token stop, bool dry_run,
                                 Change_Recorder* recorder, const Kept_Out* kept_out) {
  return For_Each_File(
      folder, Mp3_Name, observer, stop,
      [&](std::filesystem::path file) { return Set_Fields(std::move(file), values, dry_run, recorder); }, kept_out,
      Tag_Writes_Ahead(dry_run));
}

Folder_Summary Set_Fields_Files(const File_Set& files, const Field_Values& values, const File_Observer& observer,
                                std::stop_token stop, bool dry_run, Change_Recorder* recorder,
                                const Kept_Out* kept_out) {
  return For_Each_In_Set(
      files, observer, stop,
      [&](std::filesystem::path file) { return Set_Fields(std::move(file), values, dry_run, recorder); }, kept_out,
      Tag_Writes_Ahead(dry_run));
}

Folder_Summary For_Each_Listed_File(const File_Set& files, const File_Observer& observer, const File_Visit& visit,
                                    std::stop_token stop, const Kept_Out* kept_out) {
  return For_Each_In_Set(files, observer, stop, visit, kept_out, Both_Tags_Ahead());
}

Folder_Summary For_Each_Mp3_File(const std::filesystem::path& folder, const File_Observer& observer,
                                 const File_Visit& visit, std::stop_token stop, const Kept_Out* kept_out) {
  return For_Each_File(folder, Mp3_Name, observer, stop, visit, kept_out, Both_Tags_Ahead());
}

Folder_Summary For_Each_Any_File(const std::filesystem::path& folder, const File_Observer& observer,
                                    const File_Visit& visit, std::stop_token stop, const Kept_Out* kept_out) {
  return For_Each_File(folder, Any_Name, observer, stop, visit, kept_out);
}

File_Result Rename_Within(const std::filesystem::path& file, std::filesystem::path target, bool dry_run,
                          Change_Recorder* recorder, Planned_Names* planned) {
  return Rename_To(file, std::move(target), dry_run, recorder, planned);
}

std::string Stop_Line(const Folder_Summary& summary) {
  if (!summary.Stopped) return {};
  return "Stopped after " + std::to_string(summary.Visited) + " of " + std::to_string(summary.Total) +
         (summary.Total == 1 ? " file" : " files") + "; the rest were left as they were.";
}

std::string Name_Below(const std::filesystem::path& path, const std::filesystem::path& folder) {
  if (!folder.empty()) {
    const std::filesystem::path below = path.lexically_relative(folder);
    if (!below.empty() && below.is_relative() && *below.begin() != "..") return Display_Name(Platform::Path_Bytes(below));
  }
  return Display_Name(Platform::Name_Of(path));
}

std::string Failure_Lines(const Folder_Summary& summary, std::size_t most, const std::filesystem::path& folder) {
  const std::size_t count = summary.Failures.size();
  if (count == 0) return {};
  const auto files = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " file" : " files"); };
  std::string lines;
  if (summary.Changed == 0) {
    lines = "No file was changed: " + files(count) + " could not be changed:";
  } else {
    // Of the files the operation had to change; those it left alone by its own
    // rules were never in question.
    const std::size_t tried = summary.Changed + count;
    lines = std::to_string(count) + " of " + files(tried) + (count == 1 ? " was" : " were") + " not changed:";
  }
  for (std::size_t i = 0; i < count && i < most; ++i) {
    const File_Result& failure = summary.Failures[i];
    lines += "\n" + Name_Below(failure.Path, folder) + ": " + Reason(failure.Error);
  }
  if (count > most) lines += "\n... and " + std::to_string(count - most) + " more.";
  return lines;
}

std::string Loss_Text(const std::vector<Field_Loss>& lost) {
  std::string text;
  for (const Field_Loss& field : lost) {
    if (!text.empty()) text += "; ";
    text += Describe_Loss(field.Field, field.Loss);
  }
  return text;
}

std::string Loss_Lines(const Folder_Summary& summary, const std::filesystem::path& folder) {
  if (summary.Lossy == 0) return {};
  std::string lines = std::to_string(summary.Lossy) + (summary.Lossy == 1 ? " file" : " files") + " lost text:";
  for (const File_Result& result : summary.Lossy_Files) {
    lines += "\n" + Name_Below(result.Path, folder) + ": " + Loss_Text(result.Lost);
  }
  if (summary.Lossy > summary.Lossy_Files.size()) {
    lines += "\n... and " + std::to_string(summary.Lossy - summary.Lossy_Files.size()) + " more.";
  }
  return lines;
}

}  // namespace Orvane
