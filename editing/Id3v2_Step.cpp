/*
 * Carries field texts between a file's ID3v1 record and its ID3v2 tag and works out where the two
 * disagree. Each command starts from one read of both tags, builds from it either a whole ID3v1
 * record or a set of optional ID3v2 texts, and leaves the file alone when nothing would change.
 * Comparisons allow for the narrow ID3v1 fields, since a longer ID3v2 text would otherwise seem to
 * differ from its own cut form. A command that writes both tags tries the ID3v2 write without
 * output, writes ID3v1, then ID3v2, and undoes the first if the last fails.
 */
#include "editing/Id3v2_Step.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "editing/Folder.h"
#include "platform/Platform.h"
#include "tag/Genres.h"

namespace Orvane {

namespace {

using F = Id3v2_Field;

// Track and Genre have no text field in the record and would fall through to Comment, so callers
// must deal with those two before asking here.
std::span<char> Text_Field(TagInfo& tag, F field) {
  switch (field) {
    case F::Title: return tag.Title;
    case F::Artist: return tag.Artist;
    case F::Album: return tag.Album;
    case F::Year: return tag.Year;
    default: return tag.Comment;
  }
}

// The cast only lets both overloads share one switch; the span returned is const again, so nothing
// is written through it.
std::span<const char> Text_Field(const TagInfo& tag, F field) { return Text_Field(const_cast<TagInfo&>(tag), field); }

// A field as the window shows it: up to the first NUL, trailing spaces removed.
std::string Shown(std::span<const char> field) { return std::string(Trim_Right(Until_Nul(Field_Text(field)))); }

// The track number an ID3v2 track text gives the ID3v1.1 byte; 0 when it does not fit.
int Track_Byte(const std::string& track) {
  // At most three digits reach stoi, so it can neither throw nor overflow. "007" gives 7 and "255"
  // gives 255, but "256" gives 0.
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

// A field set to an empty text counts as a change too, because that is how an erase is expressed.
bool Any_Change(const Id3v2_Changes& changes) {
  return std::any_of(changes.begin(), changes.end(), [](const auto& change) { return change.has_value(); });
}

bool Is_Year(std::string_view year) {
  return year.size() == 4 && year.find_first_not_of("0123456789") == std::string_view::npos;
}

// What the ID3v1 record can hold of a text, in a field `width` bytes wide, as
// the window shows it.
std::string Record_Form(const std::string& text, std::size_t width) {
  // The buffer has the size of the widest text field, so `width` must not exceed 30, or first()
  // would reach past its end.
  std::array<char, 30> field{};
  const std::span<char> part = std::span(field).first(width);
  Assign(part, text);
  return Shown(part);
}

std::size_t Width_Of(F field) { return field == F::Year ? 4 : 30; }

constexpr std::string_view Not_A_Genre = "not a genre the ID3v1 tag has";
constexpr std::string_view Track_Too_High = "more than the 255 tracks the ID3v1 tag can number";
constexpr std::string_view Read_In_Part =
    "read only in part, so the fields it did not give were kept as they were";

// Told of the ID3v1 write of a command that writes both tags, so that it can be
// put back if the ID3v2 write then fails.
class Capturing_Recorder : public Change_Recorder {
 public:
  // `next` may be null and is not owned; it has to live as long as this recorder.
  explicit Capturing_Recorder(Change_Recorder* next) : Next(next) {}
  std::error_code Before(const File_Change& change) override {
    return Next != nullptr ? Next->Before(change) : std::error_code();
  }
  void After(File_Change change) override {
    // Copied first, because the original is moved on to the next recorder afterwards.
    Done = change;
    if (Next != nullptr) Next->After(std::move(change));
  }
  // Empty until a write has reported itself done, so a value here means there is a change to put
  // back.
  std::optional<File_Change> Done;

 private:
  Change_Recorder* Next;
};

// Whether `changes` could be written into the file's ID3v2 tag: the write is
// made up to the moment before its first byte would go out.
std::error_code Check_Id3v2_Write(const Id3v2_Access& access, const std::filesystem::path& file,
                                  const Id3v2_Changes& changes) {
  bool had_tag = false;
  // The callback refuses every write with operation_canceled. Getting that code back means that
  // all the steps before the output succeeded, so it is turned into success; another error is one
  // that came up on the way and is passed on.
  const std::error_code error = access.Write_Id3v2(
      file, changes, had_tag, [](const Id3v2_Write&) { return std::make_error_code(std::errc::operation_canceled); });
  return error == std::errc::operation_canceled ? std::error_code() : error;
}

// `v2` must be the tag as read before the write, since the old texts are taken from it. The index
// serves as the field's enum value in both arrays.
void Note_Replaced(File_Result& result, const Id3v2_Tag& v2, const Id3v2_Changes& changes) {
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (changes[i]) result.Replaced.push_back({static_cast<F>(i), v2.Fields[i], *changes[i]});
  }
}

}  // namespace

// Builds a complete record from the ID3v2 texts. `lost` may be null; otherwise it receives an
// entry for each text that was altered to fit or dropped.
TagInfo Tag_From_Id3v2(const Id3v2_Tag& v2, std::vector<Field_Loss>* lost) {
  TagInfo tag;
  const auto assign = [&](std::string_view name, std::span<char> field, const std::string& text) {
    const Text_Loss loss = Assign(field, text);
    if (lost != nullptr && loss.Any()) lost->push_back({name, loss});
  };
  const auto dropped = [&](std::string_view name, std::string_view why) {
    if (lost != nullptr) lost->push_back({name, Text_Loss(false, 0, 0, why)});
  };
  Assign(tag.Header, "TAG");
  assign("title", tag.Title, v2[F::Title]);
  assign("artist", tag.Artist, v2[F::Artist]);
  assign("album", tag.Album, v2[F::Album]);
  assign("year", tag.Year, v2[F::Year]);
  // A track that fits takes the last two bytes of the comment, a zero at 28 and the number at 29.
  // That leaves 28 bytes for the text, so a 30-character comment beside track 7 loses two
  // characters.
  if (const int track = Track_Byte(v2[F::Track])) {
    assign("comment", std::span(tag.Comment).first(28), v2[F::Comment]);
    tag.Comment[28] = '\0';
    tag.Comment[29] = static_cast<char>(track);
  } else {
    assign("comment", tag.Comment, v2[F::Comment]);
    if (!v2[F::Track].empty() && v2[F::Track] != "0") dropped("track", Track_Too_High);
  }
  const std::optional<std::uint8_t> genre = Genre_Code_Of(v2[F::Genre]);
  if (!v2[F::Genre].empty() && !genre) dropped("genre", Not_A_Genre);
  // The genre byte is set in every case: an empty genre and one without a code both become 255,
  // but only the latter is reported as lost.
  Set_Genre_Code(tag, genre.value_or(255));
  return tag;
}

// The zero at byte 28 marks a numbered record; without it, byte 29 is ordinary comment text. The
// cast keeps a track such as 200 from coming out negative where char is signed. 0 means no track.
int Track_Of(const TagInfo& tag) { return tag.Comment[28] == '\0' ? static_cast<unsigned char>(tag.Comment[29]) : 0; }

std::vector<Id3v2_Field> Id3v2_Differences(const Tag_Read& v1, const Id3v2_Tag& v2) {
  std::vector<F> differences;
  // With no record to compare against, each ID3v2 field that holds text counts as a difference.
  if (!v1.Has_Tag) {
    for (const F field : All_Id3v2_Fields) {
      if (!v2[field].empty()) differences.push_back(field);
    }
    return differences;
  }
  // Compares against the record the ID3v2 tag would produce, not against its raw texts. A
  // 40-character title whose first 30 characters are already in the record is therefore no
  // difference.
  const TagInfo would_be = Tag_From_Id3v2(v2);
  for (const F field : All_Id3v2_Fields) {
    bool differs = false;
    if (field == F::Genre) {
      // A genre without a code turns into 255 in `would_be` and would look equal to a record with
      // no genre, so the second test reports it separately.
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

// Reduces the given texts to those worth writing into `v2`. An unset field is left alone, and an
// empty text erases only under `erase_empty`.
Id3v2_Changes Id3v2_Changes_For(const Id3v2_Changes& texts, const Id3v2_Tag& v2, bool erase_empty) {
  Id3v2_Changes changes;
  for (const F field : All_Id3v2_Fields) {
    const std::optional<std::string>& given = texts[static_cast<std::size_t>(field)];
    if (!given) continue;
    const std::string& text = *given;
    const std::string& now = v2[field];
    if (text == now) continue;
    if (text.empty()) {
      if (erase_empty && !now.empty()) changes[static_cast<std::size_t>(field)] = text;
      continue;
    }
    if (field == F::Year && !Is_Year(text)) continue;
    if (field == F::Genre) {
      const std::optional<std::uint8_t> code = Genre_Code_Of(text);
      // Codes are compared instead of texts, so another spelling of the same genre leaves the tag
      // as it is, and a text that has no code is not written.
      if (!code || code == Genre_Code_Of(now)) continue;
    }
    if (field == F::Title || field == F::Artist || field == F::Album || field == F::Comment) {
      // The ID3v1 record's cut or '?' form of the ID3v2 text is no new text.
      if (!now.empty() && (text == Record_Form(now, Width_Of(field)) ||
                           (field == F::Comment && text == Record_Form(now, 28)))) {
        continue;
      }
    }
    changes[static_cast<std::size_t>(field)] = text;
  }
  return changes;
}

// Fields outside `wanted` stay unset, and so do a genre code without a name and a track of 0, so a
// missing number does not turn into the text "0". Text fields are set even when empty.
Id3v2_Changes Texts_Of(const TagInfo& v1, std::span<const Id3v2_Field> wanted) {
  Id3v2_Changes texts;
  for (const F field : wanted) {
    std::optional<std::string> text;
    if (field == F::Genre) {
      if (const auto name = Genre_Name(Genre_Code(v1))) text = std::string(*name);
    } else if (field == F::Track) {
      if (const int track = Track_Of(v1)) text = std::to_string(track);
    } else {
      text = Shown(Text_Field(v1, field));
    }
    texts[static_cast<std::size_t>(field)] = std::move(text);
  }
  return texts;
}

Id3v2_Changes Texts_Of_Name(const std::filesystem::path& file) {
  const Name_Parts parts = Read_Name(Display_Name(Platform::Name_Of(file)));
  Id3v2_Changes texts;
  texts[static_cast<std::size_t>(F::Title)] = parts.Title;
  texts[static_cast<std::size_t>(F::Artist)] = parts.Artist;
  return texts;
}

Id3v2_Changes Id3v2_Changes_From_Tag(const TagInfo& v1, const Id3v2_Tag& v2, std::span<const Id3v2_Field> wanted) {
  // With false, an empty ID3v1 field does not erase an ID3v2 text.
  return Id3v2_Changes_For(Texts_Of(v1, wanted), v2, false);
}

std::string Id3v2_Notice(const Tags_Read& read) {
  if (read.V2_Error) return "The ID3v2 tag could not be read: " + Reason(read.V2_Error) + ".";
  if (!read.V2) return {};
  const std::string version = "ID3v2." + std::to_string(read.V2->Version);
  const std::string partly = read.V2->Partial ? "The " + version + " tag could be read only in part. " : "";
  const std::vector<F> differences = Id3v2_Differences(read.V1, *read.V2);
  // `partly` ends in a space meant for a following sentence; as none follows here, the space is
  // cut off.
  if (differences.empty()) return partly.empty() ? partly : partly.substr(0, partly.size() - 1);
  std::string names;
  std::string values;
  for (const F field : differences) {
    const std::string_view name = Id3v2_Field_Names[static_cast<std::size_t>(field)];
    names += (names.empty() ? "" : ", ") + std::string(name);
    values += (values.empty() ? "" : ", ") + std::string(name) + " \"" + (*read.V2)[field] + "\"";
  }
  if (!read.V1.Has_Tag) {
    return partly + "This file has an " + version + " tag and no ID3v1 tag. " + version + ": " + values + ".";
  }
  return partly + "The " + version + " tag differs in " + names + ". " + version + ": " + values + ".";
}

File_Result Id3v2_To_Tag(const std::filesystem::path& file, bool dry_run, const Id3v2_Access& access,
                         Change_Recorder* recorder) {
  const Tags_Read read = access.Read_Tags(file);
  File_Result result = Result_Of_Read(file, read);
  if (result.Result == Outcome::Failed) return result;
  if (!read.V2 || (read.V1.Has_Tag && Id3v2_Differences(read.V1, *read.V2).empty())) return result;
  TagInfo tag = Tag_From_Id3v2(*read.V2, &result.Lost);
  if (read.V2->Partial && read.V1.Has_Tag) {
    // An empty field of a tag read in part may only be one that could not be read.
    const TagInfo& old = read.V1.Tag;
    for (const F field : {F::Title, F::Artist, F::Album, F::Year, F::Comment}) {
      if ((*read.V2)[field].empty()) {
        const std::span<const char> from = Text_Field(old, field);
        const std::span<char> to = Text_Field(tag, field);
        std::copy(from.begin(), from.end(), to.begin());
      }
    }
    if ((*read.V2)[F::Genre].empty()) Set_Genre_Code(tag, Genre_Code(old));
    result.Lost.push_back({"ID3v2 tag", Text_Loss(false, 0, 0, Read_In_Part)});
  }
  // A record the file has already is no change.
  if (read.V1.Has_Tag && Render(tag) == Render(read.V1.Tag)) {
    // Reached when the difference is one the record cannot express, such as a genre without a code
    // against a genre byte that is already 255. Nothing is written, so no loss is reported.
    result.Lost.clear();
    return result;
  }
  result.Result = Outcome::Changed;
  // The record is replaced whole and not merged; whatever should survive from the old one has to
  // be in `tag` by now.
  Change_Tag(result, [&](TagInfo& present, bool) { present = tag; }, dry_run, recorder);
  return result;
}

File_Result Tag_To_Id3v2(const std::filesystem::path& file, bool dry_run, const Id3v2_Access& access,
                         Change_Recorder* recorder) {
  const Tags_Read read = access.Read_Tags(file);
  File_Result result = Result_Of_Read(file, read);
  if (result.Result == Outcome::Failed) return result;
  // Only an existing ID3v2 tag is updated; a file without one is skipped and gets no new tag.
  if (!read.V2 || !read.V1.Has_Tag) return result;
  const Id3v2_Changes changes = Id3v2_Changes_From_Tag(read.V1.Tag, *read.V2, All_Id3v2_Fields);
  if (!Any_Change(changes)) return result;
  result.Result = Outcome::Changed;
  Note_Replaced(result, *read.V2, changes);
  bool had_tag = false;
  // A dry run goes through the trial write, so it can report errors that come up before the first
  // byte would go out.
  result.Error = dry_run ? Check_Id3v2_Write(access, file, changes)
                         : Write_Id3v2_Recorded(access, file, changes, had_tag, recorder);
  if (result.Error) {
    result.Result = Outcome::Failed;
    // The replaced texts were noted before the write, and after a failure they would describe
    // something that did not happen.
    result.Replaced.clear();
  }
  return result;
}

// Runs `write_v1` and brings the ID3v2 tag along with the same texts. When there is no ID3v2 tag,
// or nothing in it would change, the ID3v1 write is the whole job and its result is returned as it
// is.
File_Result Keep_Id3v2_In_Step(const std::filesystem::path& file, const Id3v2_Changes& texts, bool erase_empty,
                               const Tag_Writer& write_v1, const Id3v2_Access& access, Change_Recorder* recorder) {
  const Tags_Read read = access.Read_Tags(file);
  // The ID3v1 write tells of a file it cannot read in its own words.
  if (read.V1.Error) return write_v1(recorder);
  if (read.V2_Error) return {file, {}, Outcome::Failed, read.V2_Error, true};
  if (!read.V2) return write_v1(recorder);
  const Id3v2_Changes changes = Id3v2_Changes_For(texts, *read.V2, erase_empty);
  if (!Any_Change(changes)) return write_v1(recorder);
  // Tried before the ID3v1 write, so that an ID3v2 tag that cannot be written is normally found
  // while both tags are still untouched.
  if (const std::error_code error = Check_Id3v2_Write(access, file, changes)) {
    return {file, {}, Outcome::Failed, error, true};
  }
  Capturing_Recorder capture(recorder);
  // The capture stands in for `recorder`, passing each call on to it while keeping the copy that
  // the undo below needs.
  File_Result result = write_v1(&capture);
  // An ID3v1 write that failed or changed nothing ends the command here, before the ID3v2 tag is
  // touched.
  if (result.Result != Outcome::Changed) return result;
  bool had_tag = false;
  if (const std::error_code error = Write_Id3v2_Recorded(access, file, changes, had_tag, recorder)) {
    // Both tags or neither: the ID3v1 write goes back. It was the last change to
    // the file, so the undo finds it as it left it.
    if (capture.Done) Undo_Changes({*capture.Done}, false, {}, access);
    result.Result = Outcome::Failed;
    result.Error = error;
    // These losses belong to the ID3v1 write that is being taken back.
    result.Lost.clear();
    return result;
  }
  Note_Replaced(result, *read.V2, changes);
  return result;
}

}  // namespace Orvane
