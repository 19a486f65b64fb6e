#include "editing/Batch.h"

#include "editing/Folder.h"
#include "platform/Platform.h"
#include "tag/Tag_File.h"

namespace Orvane {

namespace {

// Runs `visit` on each file of the folder that `wanted` accepts, in folder order,
// from one listing taken before the first file is touched, until a stop is
// requested: that is looked at between files only, so no file is left half done.
template <typename Wanted, typename Visit>
Folder_Summary For_Each_File(const std::filesystem::path& folder, Wanted wanted, const File_Observer& observer,
                             const std::stop_token& stop, Visit visit) {
  Folder_Summary summary;
  Name_List names = List_Folder(folder, summary.Folder_Error);
  names.Keep_If(wanted);
  summary.Total = names.size();
  for (const std::string_view name : names) {
    if (stop.stop_requested()) {
      summary.Stopped = true;
      break;
    }
    File_Result result = visit(Platform::Join(folder, name));
    ++summary.Visited;
    if (result.Result == Outcome::Changed) ++summary.Changed;
    if (observer) observer(result, summary.Visited, names.size());
    if (result.Result == Outcome::Failed) summary.Failures.push_back(std::move(result));
  }
  return summary;
}

bool Any_Name(std::string_view) { return true; }
bool Mp3_Name(std::string_view name) { return Is_Mp3_Name(name); }

// Renames within the folder, never over another file. A file that already has
// the name is left as it is, and that is no failure.
File_Result Rename_To(const std::filesystem::path& file, std::filesystem::path target, bool dry_run) {
  File_Result result{file, std::move(target), Outcome::Changed, {}, false};
  if (result.New_Path == file) {
    result.Result = Outcome::Skipped;
  } else if (dry_run) {
    std::error_code ignored;
    if (std::filesystem::symlink_status(result.New_Path, ignored).type() != std::filesystem::file_type::not_found) {
      result.Result = Platform::Same_File(file, result.New_Path) ? Outcome::Skipped : Outcome::Failed;
      if (result.Result == Outcome::Failed) result.Error = std::make_error_code(std::errc::file_exists);
    }
  } else if (const std::error_code error = Platform::Rename_No_Replace(file, result.New_Path)) {
    // On a file system that ignores case, "a.mp3" to "A.mp3" meets the file itself.
    const bool already_named = error == std::errc::file_exists && Platform::Same_File(file, result.New_Path);
    result.Result = already_named ? Outcome::Skipped : Outcome::Failed;
    if (!already_named) result.Error = error;
  }
  return result;
}

// A tag field as a name part: up to its first NUL, spaces trimmed from both ends.
std::string Name_Part(std::span<const char> field) { return std::string(Trim(Until_Nul(Field_Text(field)))); }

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

}  // namespace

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

File_Result File_To_Tag(const std::filesystem::path& file) {
  const Name_Parts parts = Read_Name(Display_Name(Platform::Name_Of(file)));
  File_Result result{file, {}, Outcome::Changed, {}, false};
  result.Error = Update_Tag_In_File(file, [&](TagInfo& tag, bool had_tag) {
    result.Had_Tag = had_tag;
    Assign(tag.Header, "TAG");
    Assign(tag.Title, parts.Title);
    Assign(tag.Artist, parts.Artist);
  });
  if (result.Error) result.Result = Outcome::Failed;
  return result;
}

Folder_Summary File_To_Tag_Folder(const std::filesystem::path& folder, const File_Observer& observer,
                                  std::stop_token stop) {
  return For_Each_File(folder, Mp3_Name, observer, stop, File_To_Tag);
}

File_Result Tag_To_File(const std::filesystem::path& file, const std::filesystem::path& folder, bool dry_run) {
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
  File_Result result = Rename_To(file, Platform::Join(folder, artist + " - " + title + ".mp3"), dry_run);
  result.Had_Tag = true;
  return result;
}

Folder_Summary Tag_To_File_Folder(const std::filesystem::path& folder, bool dry_run, const File_Observer& observer,
                                  std::stop_token stop) {
  return For_Each_File(folder, Any_Name, observer, stop,
                       [&](const std::filesystem::path& file) { return Tag_To_File(file, folder, dry_run); });
}

File_Result Clean_Name(const std::filesystem::path& file, std::string_view pattern, bool dry_run) {
  const std::string name = Platform::Name_Of(file);
  if (name.find(pattern) == std::string::npos) return {file, {}, Outcome::Skipped, {}, false};
  return Rename_To(file, Platform::Join(file.parent_path(), Replace_All(name, pattern, " ")), dry_run);
}

Folder_Summary Clean_Names_Folder(const std::filesystem::path& folder, std::string_view pattern, bool dry_run,
                                  const File_Observer& observer, std::stop_token stop) {
  return For_Each_File(folder, Any_Name, observer, stop,
                       [&](const std::filesystem::path& file) { return Clean_Name(file, pattern, dry_run); });
}

File_Result Set_Fields(const std::filesystem::path& file, const Field_Values& values) {
  File_Result result{file, {}, Outcome::Changed, {}, false};
  result.Error = Update_Tag_In_File(file, [&](TagInfo& tag, bool had_tag) {
    result.Had_Tag = had_tag;
    const std::array<std::span<char>, 5> fields = {tag.Title, tag.Artist, tag.Album, tag.Year, tag.Comment};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (values.Texts[i]) Assign(fields[i], *values.Texts[i]);
    }
    if (values.Genre) Set_Genre_Code(tag, *values.Genre);
    Assign(tag.Header, "TAG");
  });
  if (result.Error) result.Result = Outcome::Failed;
  return result;
}

Folder_Summary Set_Fields_Folder(const std::filesystem::path& folder, const Field_Values& values,
                                 const File_Observer& observer, std::stop_token stop) {
  return For_Each_File(folder, Mp3_Name, observer, stop,
                       [&](const std::filesystem::path& file) { return Set_Fields(file, values); });
}

std::string Failure_Lines(const Folder_Summary& summary, std::size_t most) {
  const std::size_t count = summary.Failures.size();
  if (count == 0) return {};
  std::string lines = std::to_string(count) + (count == 1 ? " file was" : " files were") + " not changed:";
  for (std::size_t i = 0; i < count && i < most; ++i) {
    const File_Result& failure = summary.Failures[i];
    lines += "\n" + Display_Name(Platform::Name_Of(failure.Path)) + ": " + Reason(failure.Error);
  }
  if (count > most) lines += "\n... and " + std::to_string(count - most) + " more.";
  return lines;
}

}  // namespace Orvane
