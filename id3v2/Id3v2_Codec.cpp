#include "id3v2/Id3v2_Codec.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/tbytevector.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tstring.h>
#include <taglib/tstringlist.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "id3v2/Id3v2_Frames.h"
#include "tag/Genres.h"

namespace Orvane {

namespace {

using F = Id3v2_Field;

constexpr std::size_t Growth_Padding = 2048;

// TagLib reports odd frames on standard error; here a damaged tag is told of by
// the program itself, once, in its own words, so TagLib's messages go nowhere.
class Silent_Listener : public TagLib::DebugListener {
 public:
  void printMessage(const TagLib::String&) override {}
};

void Silence_Taglib() {
  static const bool silenced = [] {
    static Silent_Listener listener;
    TagLib::setDebugListener(&listener);
    return true;
  }();
  (void)silenced;
}

TagLib::ByteVector Bytes_Of(std::string_view bytes) {
  Silence_Taglib();
  return TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }

TagLib::String From_Utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

bool All_Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A track text as a number without leading zeros ("03/12" gives "3"); empty when
// it does not begin with a number.
std::string Track_Number(std::string_view text) {
  const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  std::string_view number = text.substr(0, digits);
  if (number.empty()) return {};
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  return std::string(number);
}

// A year text as the year it begins with ("2004-05-12" gives "2004").
std::string Year_Of(std::string_view text) {
  return text.size() >= 4 && All_Digits(text.substr(0, 4)) ? std::string(text.substr(0, 4)) : std::string();
}

// A genre frame's values as one text: "(17)" and plain numbers become the
// genre's name, "(RX)" and "(CR)" Remix and Cover, and each name comes once.
std::string Genre_Text(const TagLib::StringList& values) {
  std::vector<std::string> genres;
  const auto add = [&](std::string genre) {
    if (!genre.empty() && std::find(genres.begin(), genres.end(), genre) == genres.end()) {
      genres.push_back(std::move(genre));
    }
  };
  const auto name_of = [](std::string_view reference) -> std::string {
    if (reference == "RX") return "Remix";
    if (reference == "CR") return "Cover";
    if (All_Digits(reference) && reference.size() <= 3) {
      if (const auto name = Genre_Name(std::stoi(std::string(reference)))) return std::string(*name);
    }
    return "(" + std::string(reference) + ")";
  };
  for (const TagLib::String& value : values) {
    std::string text = Utf8(value);
    std::size_t pos = 0;
    // Version 2.3 refers to the ID3v1 genres by "(17)" before any text; "((" starts a text with "(".
    while (pos < text.size() && text[pos] == '(' && (pos + 1 >= text.size() || text[pos + 1] != '(')) {
      const std::size_t close = text.find(')', pos);
      if (close == std::string::npos) break;
      add(name_of(std::string_view(text).substr(pos + 1, close - pos - 1)));
      pos = close + 1;
    }
    std::string rest = text.substr(pos);
    if (rest.starts_with("((")) rest.erase(0, 1);
    if (All_Digits(rest) && rest.size() <= 3) {
      add(name_of(rest));
    } else {
      add(std::move(rest));
    }
  }
  std::string joined;
  for (const std::string& genre : genres) joined += (joined.empty() ? "" : " / ") + genre;
  return joined;
}

std::string Joined(const TagLib::StringList& values) {
  std::string joined;
  bool first = true;
  for (const TagLib::String& value : values) {
    joined += (first ? "" : " / ") + Utf8(value);
    first = false;
  }
  return joined;
}

// The field a frame ID holds, by the tag's version; COMM frames hold the comment
// only with an empty description, which is told once they are decoded.
std::optional<F> Field_Of_Id(std::string_view id, int version) {
  if (version == 2) {
    if (id == "TT2") return F::Title;
    if (id == "TP1") return F::Artist;
    if (id == "TAL") return F::Album;
    if (id == "TYE") return F::Year;
    if (id == "COM") return F::Comment;
    if (id == "TCO") return F::Genre;
    if (id == "TRK") return F::Track;
    return std::nullopt;
  }
  if (id == "TIT2") return F::Title;
  if (id == "TPE1") return F::Artist;
  if (id == "TALB") return F::Album;
  if (id == "TYER" || id == "TDRC") return F::Year;
  if (id == "COMM") return F::Comment;
  if (id == "TCON") return F::Genre;
  if (id == "TRCK") return F::Track;
  return std::nullopt;
}

// Where a grouped frame's group byte lies in its body: 2.3 puts it after a
// compressed frame's size and an encrypted frame's method, 2.4 first.
std::size_t Group_Byte_At(const Id3v2_Layout& layout, const Id3v2_Frame& frame) {
  if (layout.Version != 3) return 0;
  return (Frame_Compressed(layout, frame) ? 4 : 0) + (Frame_Encrypted(layout, frame) ? 1 : 0);
}

// A frame that holds one of the fields, as decoded.
struct Field_Frame {
  std::size_t Index = 0;  // in Id3v2_Layout::Frames
  F Field = F::Title;
  bool Readable = false;  // decoded, or empty (which holds nothing)
  std::string Text;       // the field as the frame gives it
  std::string Whole;      // the frame's own first text: a date or "3/12" keeps its tail on a change
  TagLib::String::Type Encoding = TagLib::String::Latin1;
  TagLib::ByteVector Language;  // a comment's
};

// Which of the fields to decode.
using Field_Set = std::array<bool, Id3v2_Field_Count>;
constexpr Field_Set All_Fields = {true, true, true, true, true, true, true};

// A tag's layout and its field frames decoded (those of `wanted`), and the
// fields they give.
class Reading {
 public:
  explicit Reading(std::string_view tag, const Field_Set& wanted = All_Fields) : Layout(Walk_Id3v2(tag)), Wanted(wanted) {
    std::string header(Layout.Bytes().substr(0, Id3v2_Header_Size));
    // The frames are decoded already when the whole tag was.
    if (Layout.Whole_Tag_Unsynchronised) header[5] = static_cast<char>(header[5] & 0x7F);
    Header.setData(Bytes_Of(header));
    for (std::size_t i = 0; i < Layout.Frames.size(); ++i) Read_Frame(i);
    Tag.Version = Layout.Version;
    Tag.Partial = Layout.Problem != Walk_Problem::None ||
                  std::any_of(Frames.begin(), Frames.end(), [](const Field_Frame& frame) { return !frame.Readable; });
    const std::array<F, 6> plain = {F::Title, F::Artist, F::Album, F::Comment, F::Genre, F::Track};
    for (const F field : plain) {
      if (const Field_Frame* frame = First(field)) Tag[field] = frame->Text;
    }
    // Each version has its own year frame; the other one is read when it is alone.
    const std::string_view own = Layout.Version == 4 ? "TDRC" : Layout.Version == 3 ? "TYER" : "TYE";
    const Field_Frame* year = nullptr;
    for (const Field_Frame& frame : Frames) {
      if (frame.Field != F::Year || !frame.Readable) continue;
      if (year == nullptr || (Layout.Frames[frame.Index].Id == own && Layout.Frames[year->Index].Id != own)) {
        year = &frame;
      }
    }
    if (year != nullptr) Tag[F::Year] = year->Text;
  }

  const Field_Frame* First(F field) const {
    for (const Field_Frame& frame : Frames) {
      if (frame.Field == field && frame.Readable) return &frame;
    }
    return nullptr;
  }

  const Field_Set& Wanted_Fields() const { return Wanted; }

  Id3v2_Layout Layout;
  TagLib::ID3v2::Header Header;
  std::vector<Field_Frame> Frames;  // in tag order
  Id3v2_Tag Tag;

 private:
  Field_Set Wanted;

  void Read_Frame(std::size_t index) {
    const Id3v2_Frame& frame = Layout.Frames[index];
    const std::optional<F> field = frame.Id_Valid ? Field_Of_Id(frame.Id, Layout.Version) : std::nullopt;
    if (!field || !Wanted[static_cast<std::size_t>(*field)]) return;
    Field_Frame found;
    found.Index = index;
    found.Field = *field;
    const std::string_view body = Layout.Body(frame);
    if (body.empty()) {
      // A frame without a body holds no text, whatever it is; readers that stop at
      // it are why it must not hide the frames after it.
      found.Readable = *field != F::Comment;
      if (found.Readable) Frames.push_back(std::move(found));
      return;
    }
    // TagLib knows nothing of a group byte: it is taken off here, with its flag.
    std::string frame_body(body);
    std::uint16_t flags = frame.Flags;
    if (Frame_Grouped(Layout, frame)) {
      const std::size_t at = Group_Byte_At(Layout, frame);
      if (at < frame_body.size()) frame_body.erase(at, 1);
      flags &= static_cast<std::uint16_t>(~(Layout.Version == 3 ? 0x0020 : 0x0040));
    }
    // The size is given again in the tag's own form: a 2.4 tag with plain sizes
    // is read by the size the walk found.
    std::string bytes = Frame_Header(Layout.Version, frame.Id, frame_body.size(), flags);
    bytes += frame_body;
    const std::unique_ptr<TagLib::ID3v2::Frame> decoded(
        TagLib::ID3v2::FrameFactory::instance()->createFrame(Bytes_Of(bytes), &Header));
    if (const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(decoded.get())) {
      // A described comment (iTunes' iTunNORM, say) is some program's data, not the comment.
      if (!comment->description().isEmpty()) return;
      found.Readable = true;
      found.Text = Utf8(comment->text());
      found.Whole = found.Text;
      found.Encoding = comment->textEncoding();
      found.Language = comment->language();
    } else if (const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(decoded.get());
               text != nullptr && *field != F::Comment) {
      const TagLib::StringList values = text->fieldList();
      found.Readable = true;
      found.Whole = values.isEmpty() ? std::string() : Utf8(values.front());
      found.Encoding = text->textEncoding();
      switch (*field) {
        case F::Year: found.Text = Year_Of(found.Whole); break;
        case F::Track: found.Text = Track_Number(found.Whole); break;
        case F::Genre: found.Text = Genre_Text(values); break;
        default: found.Text = Joined(values); break;
      }
    }
    Frames.push_back(std::move(found));
  }
};

// A field's text as reading it back must give it.
std::string As_Read(F field, const std::string& text) {
  if (field == F::Track) return Track_Number(text);
  if (field == F::Year) return Year_Of(text);
  return text;
}

TagLib::String::Type Encoding_For(const TagLib::String& text, int version, const Field_Frame* old) {
  if (old != nullptr && old->Readable) {
    const TagLib::String::Type had = old->Encoding;
    if (had == TagLib::String::Latin1 && text.isLatin1()) return had;
    if (had == TagLib::String::UTF16) return had;
    if (version == 4 && (had == TagLib::String::UTF8 || had == TagLib::String::UTF16BE)) return had;
  }
  return text.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16;
}

// A TagLib frame told the version of the tag it is for, which decides the text
// encodings it may use.
template <typename Frame>
class Versioned : public Frame {
 public:
  using Frame::Frame;
  void Set_Version(int version) { this->header()->setVersion(static_cast<unsigned>(version)); }
};

// The body TagLib renders for a frame (its header is left off: ours is made for
// the tag's own size form and flags).
template <typename Frame>
std::string Body_Of(Versioned<Frame>& frame, int version) {
  frame.Set_Version(version);
  const TagLib::ByteVector rendered = frame.render();
  constexpr unsigned Header_Size = 10;
  return std::string(rendered.data() + Header_Size, rendered.size() - Header_Size);
}

// A whole new frame for `field` holding `text`, in the place of `old` (null for a
// new frame): its status flags and group are kept; its compression and
// unsynchronisation are not needed for a text.
std::string New_Frame(const Id3v2_Layout& layout, F field, std::string_view id, const std::string& text,
                      const Field_Frame* old) {
  const TagLib::String value = From_Utf8(text);
  const TagLib::String::Type encoding = Encoding_For(value, layout.Version, old);
  std::string body;
  if (field == F::Comment) {
    Versioned<TagLib::ID3v2::CommentsFrame> frame(encoding);
    frame.setLanguage(old != nullptr && old->Language.size() == 3 ? old->Language : TagLib::ByteVector("eng", 3));
    frame.setText(value);
    body = Body_Of(frame, layout.Version);
  } else {
    Versioned<TagLib::ID3v2::TextIdentificationFrame> frame(
        TagLib::ByteVector(id.data(), static_cast<unsigned>(id.size())), encoding);
    frame.setText(value);
    body = Body_Of(frame, layout.Version);
  }
  std::uint16_t flags = 0;
  if (old != nullptr) {
    const Id3v2_Frame& was = layout.Frames[old->Index];
    flags = static_cast<std::uint16_t>(was.Flags & 0xFF00);
    if (Frame_Grouped(layout, was)) {
      const std::size_t at = Group_Byte_At(layout, was);
      const std::string_view old_body = layout.Body(was);
      if (at < old_body.size()) {
        body.insert(body.begin(), old_body[at]);
        flags |= layout.Version == 3 ? 0x0020 : 0x0040;
      }
    }
  }
  // A 2.4 tag marked unsynchronised says so of every frame.
  if (layout.Version == 4 && (layout.Flags & 0x80)) {
    body = Unsynchronise(body);
    flags |= 0x0002;
  }
  return Frame_Header(layout.Version, id, body.size(), flags, layout.Plain_Frame_Sizes) + body;
}

// What a frame becomes in the new tag: kept as it is, these bytes, or nothing.
struct Planned_Frame {
  std::optional<std::size_t> Old;  // kept as it is
  std::string New;                 // else these bytes; none: the frame goes
};

// The text a year frame or a track frame gets: a date keeps its month and day,
// a track its total, when only the year or the number changes.
std::string Text_For(const Field_Frame* old, F field, const std::string& text) {
  if (old == nullptr || !old->Readable) return text;
  if (field == F::Year && All_Digits(text) && text.size() == 4 && old->Whole.size() > 4 &&
      !Year_Of(old->Whole).empty()) {
    return text + old->Whole.substr(4);
  }
  if (field == F::Track && All_Digits(text)) {
    if (const std::size_t slash = old->Whole.find('/'); slash != std::string::npos) {
      return text + old->Whole.substr(slash);
    }
  }
  return text;
}

// Plans `changes` into the frames: the first frame of a field gets the new text
// (every year frame, since readers differ in which they take), a field set empty
// loses all its frames, a field without a frame gets one after the last frame.
// A text the field already holds changes nothing.
std::error_code Plan_Frames(const Reading& reading, const Id3v2_Changes& changes, std::vector<Planned_Frame>& plan) {
  const Id3v2_Layout& layout = reading.Layout;
  plan.clear();
  for (std::size_t i = 0; i < layout.Frames.size(); ++i) plan.push_back({i, {}});
  std::vector<std::string> appended;
  for (std::size_t f = 0; f < changes.size(); ++f) {
    if (!changes[f]) continue;
    const F field = static_cast<F>(f);
    const std::string& text = *changes[f];
    if (reading.Tag[field] == As_Read(field, text)) continue;
    std::vector<const Field_Frame*> frames;
    for (const Field_Frame& frame : reading.Frames) {
      if (frame.Field != field) continue;
      // A field whose frame cannot be read cannot be changed without losing it.
      if (!frame.Readable) return Id3v2_Error::Unreadable_Field;
      if (Frame_Encrypted(layout, layout.Frames[frame.Index])) return Id3v2_Error::Unreadable_Field;
      frames.push_back(&frame);
    }
    if (text.empty()) {
      for (const Field_Frame* frame : frames) plan[frame->Index].Old.reset();
      continue;
    }
    std::vector<std::string> ids_done;
    for (const Field_Frame* frame : frames) {
      const std::string& id = layout.Frames[frame->Index].Id;
      if (std::find(ids_done.begin(), ids_done.end(), id) != ids_done.end()) continue;
      ids_done.push_back(id);
      if (frame->Text == As_Read(field, text)) continue;
      plan[frame->Index].Old.reset();
      plan[frame->Index].New = New_Frame(layout, field, id, Text_For(frame, field, text), frame);
    }
    if (frames.empty()) {
      std::string id = field == F::Title    ? "TIT2"
                       : field == F::Artist ? "TPE1"
                       : field == F::Album  ? "TALB"
                       : field == F::Year   ? (layout.Version == 4 ? "TDRC" : "TYER")
                       : field == F::Comment ? "COMM"
                       : field == F::Genre  ? "TCON"
                                            : "TRCK";
      appended.push_back(New_Frame(layout, field, id, text, nullptr));
    }
  }
  for (std::string& frame : appended) plan.push_back({std::nullopt, std::move(frame)});
  return {};
}

// The extended header with what depends on the frames made true again: the
// padding's size (2.3) and the frames' CRC-32 (2.3: of the frames; 2.4: of the
// frames and the padding).
std::string Extended_Header(const Id3v2_Layout& layout, std::string_view frames, std::size_t padding) {
  std::string extended(layout.Bytes().substr(layout.Extended_Begin, layout.Frames_Begin - layout.Extended_Begin));
  if (extended.empty()) return extended;
  if (layout.Version == 3 && extended.size() >= 10) {
    Put_Size(extended, 6, static_cast<std::uint32_t>(padding), false);
    if ((static_cast<unsigned char>(extended[4]) & 0x80) && extended.size() >= 14) {
      Put_Size(extended, 10, Crc32(frames), false);
    }
  }
  if (layout.Version == 4 && extended.size() >= 6 && (static_cast<unsigned char>(extended[5]) & 0x20)) {
    // After the flags: the update flag's empty data, then the CRC's length byte and five 7-bit bytes.
    const std::size_t at = 6 + ((static_cast<unsigned char>(extended[5]) & 0x40) ? 1 : 0) + 1;
    if (at + 5 <= extended.size()) {
      std::string padded(frames);
      padded.append(padding, '\0');
      std::uint64_t crc = Crc32(padded);
      for (int i = 4; i >= 0; --i) {
        extended[at + static_cast<std::size_t>(i)] = static_cast<char>(crc & 0x7F);
        crc >>= 7;
      }
    }
  }
  return extended;
}

// Checks the new tag against the old before anything is written: the same
// header and extended header (but for what follows from the frames), every frame
// the plan keeps byte for byte in the same order, the new frames where the plan
// put them, and, read back, each changed field holding the text asked for (the
// other fields' frames being the old ones byte for byte, they read as before).
bool Proven(const Reading& old, const std::vector<Planned_Frame>& plan, const Id3v2_Changes& changes,
            const std::string& expected_extended, std::string_view tag) {
  // The frames of the other fields are the old ones byte for byte (checked
  // below), so they read as before: only the changed fields are read again.
  const Reading now(tag, old.Wanted_Fields());
  const Id3v2_Layout& layout = now.Layout;
  std::vector<std::string_view> expected_frames;
  for (const Planned_Frame& frame : plan) {
    if (frame.Old) {
      expected_frames.push_back(old.Layout.Frame_Bytes(old.Layout.Frames[*frame.Old]));
    } else if (!frame.New.empty()) {
      expected_frames.push_back(frame.New);
    }
  }
  if (layout.Problem != Walk_Problem::None || layout.Padding_Not_Zero ||
      layout.Frames.size() != expected_frames.size()) {
    return false;
  }
  if (tag.substr(0, 6) != old.Layout.Raw.substr(0, 6)) return false;
  if (layout.Bytes().substr(layout.Extended_Begin, layout.Frames_Begin - layout.Extended_Begin) != expected_extended) {
    return false;
  }
  for (std::size_t i = 0; i < expected_frames.size(); ++i) {
    if (layout.Frame_Bytes(layout.Frames[i]) != expected_frames[i]) return false;
  }
  for (std::size_t f = 0; f < Id3v2_Field_Count; ++f) {
    if (changes[f] && now.Tag[static_cast<F>(f)] != As_Read(static_cast<F>(f), *changes[f])) return false;
  }
  if (layout.Footer) {
    const std::string_view footer = tag.substr(tag.size() - Id3v2_Header_Size);
    if (footer.substr(0, 3) != "3DI" || footer.substr(3) != tag.substr(3, 7)) return false;
  }
  return true;
}

}  // namespace

std::error_code make_error_code(Id3v2_Error error) {
  class Category : public std::error_category {
   public:
    const char* name() const noexcept override { return "id3v2"; }
    std::string message(int value) const override {
      switch (static_cast<Id3v2_Error>(value)) {
        case Id3v2_Error::Runs_Past_End: return "its ID3v2 tag runs past the end of the file";
        case Id3v2_Error::Cannot_Write_V2_2: return "its ID3v2.2 tag cannot be written; nothing was written";
        case Id3v2_Error::Too_Large: return "the ID3v2 tag would be too large";
        case Id3v2_Error::Unreadable_Frames:
          return "its ID3v2 tag holds frames this program cannot read; nothing was written";
        case Id3v2_Error::Unreadable_Field:
          return "its ID3v2 tag holds the field in a frame this program cannot read; nothing was written";
        case Id3v2_Error::Whole_Tag_Unsynchronised:
          return "its ID3v2 tag is unsynchronised as a whole, which this program cannot write; nothing was written";
        case Id3v2_Error::Not_Proven:
          return "the new ID3v2 tag did not check out against the old one; nothing was written";
      }
      return "ID3v2 error";
    }
  };
  static const Category category;
  return {static_cast<int>(error), category};
}

std::optional<Id3v2_Header> Parse_Id3v2_Header(std::span<const char> first_ten) {
  if (first_ten.size() < Id3v2_Header_Size) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(first_ten[i]); };
  if (byte(0) != 'I' || byte(1) != 'D' || byte(2) != '3') return std::nullopt;
  if (byte(3) < 2 || byte(3) > 4 || byte(4) == 0xFF) return std::nullopt;
  if ((byte(6) | byte(7) | byte(8) | byte(9)) & 0x80) return std::nullopt;
  Id3v2_Header header;
  header.Version = byte(3);
  header.Flags = byte(5);
  header.Size = Id3v2_Header_Size + Read_Size(std::string_view(first_ten.data(), 10).substr(6), true);
  // An ID3v2.4 footer repeats the header after the frames.
  if (header.Version == 4 && (header.Flags & 0x10)) header.Size += Id3v2_Header_Size;
  return header;
}

Id3v2_Tag Parse_Id3v2(std::string_view tag_bytes) { return Reading(tag_bytes).Tag; }

std::error_code Render_Id3v2(std::string_view tag_bytes, const Id3v2_Changes& changes, std::size_t space,
                             std::string& out) {
  // Only the frames of the fields to change need decoding.
  Field_Set changed{};
  for (std::size_t f = 0; f < Id3v2_Field_Count; ++f) changed[f] = changes[f].has_value();
  const Reading reading(tag_bytes, changed);
  const Id3v2_Layout& layout = reading.Layout;
  if (layout.Version < 3) return Id3v2_Error::Cannot_Write_V2_2;
  if (layout.Whole_Tag_Unsynchronised) return Id3v2_Error::Whole_Tag_Unsynchronised;
  if (layout.Problem != Walk_Problem::None) return Id3v2_Error::Unreadable_Frames;
  std::vector<Planned_Frame> plan;
  if (const std::error_code error = Plan_Frames(reading, changes, plan)) return error;
  const bool any_change = std::any_of(plan.begin(), plan.end(), [](const Planned_Frame& frame) { return !frame.Old; }) ||
                          plan.size() != layout.Frames.size();
  if (!any_change) {
    out.assign(tag_bytes);
    return {};
  }
  std::string frames;
  for (const Planned_Frame& frame : plan) {
    frames += frame.Old ? layout.Frame_Bytes(layout.Frames[*frame.Old]) : std::string_view(frame.New);
  }
  const std::size_t extended_size = layout.Frames_Begin - layout.Extended_Begin;
  const std::size_t used = Id3v2_Header_Size + extended_size + frames.size();
  constexpr std::size_t Most = Id3v2_Header_Size + (std::size_t{1} << 28) - 1;
  std::size_t size = 0;
  if (layout.Footer) {
    // A tag with a footer has no padding.
    size = used + Id3v2_Header_Size;
  } else {
    size = used <= space ? space : used + Growth_Padding;
  }
  if (size - (layout.Footer ? Id3v2_Header_Size : 0) > Most) return Id3v2_Error::Too_Large;
  const std::size_t padding = layout.Footer ? 0 : size - used;
  const std::string extended = Extended_Header(layout, frames, padding);
  out.assign(tag_bytes.substr(0, Id3v2_Header_Size));
  out += extended;
  out += frames;
  out.append(padding, '\0');
  Put_Size(out, 6, static_cast<std::uint32_t>(used + padding - Id3v2_Header_Size), true);
  if (layout.Footer) {
    std::string footer = out.substr(0, Id3v2_Header_Size);
    footer.replace(0, 3, "3DI");
    out += footer;
  }
  if (!Proven(reading, plan, changes, extended, out)) return Id3v2_Error::Not_Proven;
  return {};
}

}  // namespace Orvane
