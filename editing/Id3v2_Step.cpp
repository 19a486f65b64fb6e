#include "editing/Id3v2_Step.h"

#include <algorithm>
#include <optional>
#include <string>

#include "editing/Folder.h"
#include "tag/Genres.h"

namespace Orvane {

namespace {

using F = Id3v2_Field;

std::span<const char> Text_Field(const TagInfo& tag, F field) {
  switch (field) {
    case F::Title: return tag.Title;
    case F::Artist: return tag.Artist;
    case F::Album: return tag.Album;
    case F::Year: return tag.Year;
    default: return tag.Comment;
  }
}

// A field as the window shows it: up to the first NUL, trailing spaces removed.
std::string Shown(std::span<const char> field) { return std::string(Trim_Right(Until_Nul(Field_Text(field)))); }

// The track number an ID3v2 track text gives the ID3v1.1 byte; 0 when it does not fit.
int Track_Byte(const std::string& track) {
  if (track.empty() || track.size() > 3 || track.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int value = std::stoi(track);
  return value <= 255 ? value : 0;
}

// The result of an ID3v2 command so far: Skipped, Had_Tag saying whether the
// file has an ID3v2 tag; Failed when either tag could not be read, Had_Tag then
// saying whether it was the ID3v2 tag.
File_Result Result_Of_Read(const std::filesystem::path& file, const Tags_Read& read) {
  File_Result result{file, {}, Outcome::Skipped, {}, read.V2.has_value()};
  if (read.V1.Error || read.V2_Error) {
    result.Result = Outcome::Failed;
    result.Error = read.V1.Error ? read.V1.Error : read.V2_Error;
    result.Had_Tag = static_cast<bool>(read.V2_Error);
  }
  return result;
}

bool Any_Change(const Id3v2_Changes& changes) {
  return std::any_of(changes.begin(), changes.end(), [](const auto& change) { return change.has_value(); });
}

bool Is_Year(std::string_view year) {
  return year.empty() || (year.size() == 4 && year.find_first_not_of("0123456789") == std::string_view::npos);
}

}  // namespace

TagInfo Tag_From_Id3v2(const Id3v2_Tag& v2, std::vector<Field_Loss>* lost) {
  TagInfo tag;
  const auto assign = [&](std::string_view name, std::span<char> field, const std::string& text) {
    const Text_Loss loss = Assign(field, text);
    if (lost != nullptr && loss.Any()) lost->push_back({name, loss});
  };
  Assign(tag.Header, "TAG");
  assign("title", tag.Title, v2[F::Title]);
  assign("artist", tag.Artist, v2[F::Artist]);
  assign("album", tag.Album, v2[F::Album]);
  assign("year", tag.Year, v2[F::Year]);
  if (const int track = Track_Byte(v2[F::Track])) {
    assign("comment", std::span(tag.Comment).first(28), v2[F::Comment]);
    tag.Comment[28] = '\0';
    tag.Comment[29] = static_cast<char>(track);
  } else {
    assign("comment", tag.Comment, v2[F::Comment]);
  }
  Set_Genre_Code(tag, Genre_Code_Of(v2[F::Genre]).value_or(255));
  return tag;
}

int Track_Of(const TagInfo& tag) { return tag.Comment[28] == '\0' ? static_cast<unsigned char>(tag.Comment[29]) : 0; }

std::vector<Id3v2_Field> Id3v2_Differences(const Tag_Read& v1, const Id3v2_Tag& v2) {
  std::vector<F> differences;
  if (!v1.Has_Tag) {
    for (const F field : All_Id3v2_Fields) {
      if (!v2[field].empty()) differences.push_back(field);
    }
    return differences;
  }
  const TagInfo would_be = Tag_From_Id3v2(v2);
  for (const F field : All_Id3v2_Fields) {
    bool differs = false;
    if (field == F::Genre) {
      differs = Genre_Code(v1.Tag) != Genre_Code(would_be) || (!v2[field].empty() && !Genre_Code_Of(v2[field]));
    } else if (field == F::Track) {
      differs = Track_Of(v1.Tag) != Track_Of(would_be);
    } else {
      differs = Shown(Text_Field(v1.Tag, field)) != Shown(Text_Field(would_be, field));
    }
    if (differs) differences.push_back(field);
  }
  return differences;
}

Id3v2_Changes Id3v2_Changes_From_Tag(const TagInfo& v1, const Id3v2_Tag& v2, std::span<const Id3v2_Field> wanted) {
  Id3v2_Changes changes;
  const std::vector<F> differences = Id3v2_Differences({v1, true, {}}, v2);
  for (const F field : wanted) {
    if (std::find(differences.begin(), differences.end(), field) == differences.end()) continue;
    std::optional<std::string> value;
    if (field == F::Genre) {
      if (const auto name = Genre_Name(Genre_Code(v1))) value = std::string(*name);
    } else if (field == F::Track) {
      if (const int track = Track_Of(v1)) value = std::to_string(track);
    } else {
      value = Shown(Text_Field(v1, field));
      if (field == F::Year && !Is_Year(*value)) value.reset();
    }
    changes[static_cast<std::size_t>(field)] = std::move(value);
  }
  return changes;
}

std::string Id3v2_Notice(const Tags_Read& read) {
  if (read.V2_Error) return "The ID3v2 tag could not be read: " + Reason(read.V2_Error) + ".";
  if (!read.V2) return {};
  const std::vector<F> differences = Id3v2_Differences(read.V1, *read.V2);
  if (differences.empty()) return {};
  const std::string version = "ID3v2." + std::to_string(read.V2->Version);
  std::string names;
  std::string values;
  for (const F field : differences) {
    const std::string_view name = Id3v2_Field_Names[static_cast<std::size_t>(field)];
    names += (names.empty() ? "" : ", ") + std::string(name);
    values += (values.empty() ? "" : ", ") + std::string(name) + " \"" + (*read.V2)[field] + "\"";
  }
  if (!read.V1.Has_Tag) return "This file has an " + version + " tag and no ID3v1 tag. " + version + ": " + values + ".";
  return "The " + version + " tag differs in " + names + ". " + version + ": " + values + ".";
}

File_Result Id3v2_To_Tag(const std::filesystem::path& file, bool dry_run, const Id3v2_Access& access,
                         Change_Recorder* recorder) {
  const Tags_Read read = access.Read_Tags(file);
  File_Result result = Result_Of_Read(file, read);
  if (result.Result == Outcome::Failed) return result;
  if (!read.V2 || (read.V1.Has_Tag && Id3v2_Differences(read.V1, *read.V2).empty())) return result;
  result.Result = Outcome::Changed;
  const TagInfo tag = Tag_From_Id3v2(*read.V2, &result.Lost);
  Change_Tag(result, [&](TagInfo& present, bool) { present = tag; }, dry_run, recorder);
  return result;
}

File_Result Tag_To_Id3v2(const std::filesystem::path& file, bool dry_run, const Id3v2_Access& access,
                         Change_Recorder* recorder) {
  const Tags_Read read = access.Read_Tags(file);
  File_Result result = Result_Of_Read(file, read);
  if (result.Result == Outcome::Failed) return result;
  if (!read.V2 || !read.V1.Has_Tag) return result;
  const Id3v2_Changes changes = Id3v2_Changes_From_Tag(read.V1.Tag, *read.V2, All_Id3v2_Fields);
  if (!Any_Change(changes)) return result;
  result.Result = Outcome::Changed;
  if (dry_run) return result;
  bool had_tag = false;
  if ((result.Error = Write_Id3v2_Recorded(access, file, changes, had_tag, recorder))) {
    result.Result = Outcome::Failed;
  }
  return result;
}

File_Result Keep_Id3v2_In_Step(File_Result written, std::span<const Id3v2_Field> fields, const Id3v2_Access& access,
                               Change_Recorder* recorder) {
  if (written.Result != Outcome::Changed) return written;
  const Tags_Read read = access.Read_Tags(written.Path);
  std::error_code error = read.V1.Error ? read.V1.Error : read.V2_Error;
  if (!error && read.V2) {
    const Id3v2_Changes changes = Id3v2_Changes_From_Tag(read.V1.Tag, *read.V2, fields);
    bool had_tag = false;
    if (Any_Change(changes)) error = Write_Id3v2_Recorded(access, written.Path, changes, had_tag, recorder);
  }
  if (error) {
    written.Result = Outcome::Failed;
    written.Error = error;
  }
  return written;
}

}  // namespace Orvane
