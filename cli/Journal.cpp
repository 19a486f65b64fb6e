#include "cli/Journal.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>

#include "cli/Json_Output.h"
#include "editing/Folder.h"

namespace Orvane::Cli {

namespace {

using Json = nlohmann::ordered_json;

// The most an ID3v2 tag can be (header, 256 MiB of frames, footer): no line of a
// journal names a larger one, nor a larger piece of one.
constexpr std::uint64_t Most_Tag_Size = 20 + (std::uint64_t{1} << 28);

std::string Hex(std::span<const char> bytes) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += digits[byte >> 4];
    hex += digits[byte & 0x0F];
  }
  return hex;
}

int Hex_Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of an even number of hex digits into `bytes`; false for anything else.
bool From_Hex(std::string_view hex, std::span<char> bytes) {
  if (hex.size() != 2 * bytes.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = Hex_Digit(hex[2 * i]);
    const int low = Hex_Digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<char>(high * 16 + low);
  }
  return true;
}

std::optional<Tag_Bytes> From_Hex(const std::string& hex) {
  Tag_Bytes bytes{};
  if (!From_Hex(hex, bytes)) return std::nullopt;
  return bytes;
}

// A tag's bytes and size as a journal of an earlier version kept them: the bytes
// without the zeros that end the tag.
std::optional<std::string> Old_Form_Tag(const Json& object, const char* bytes_key, const char* size_key) {
  const std::string hex = object.at(bytes_key).get<std::string>();
  const std::uint64_t size = object.at(size_key).get<std::uint64_t>();
  if (hex.size() / 2 > size || size > Most_Tag_Size) return std::nullopt;
  std::string tag(hex.size() / 2, '\0');
  if (!From_Hex(hex, tag)) return std::nullopt;
  tag.resize(static_cast<std::size_t>(size), '\0');
  return tag;
}

// The former ID3v2 tag's pieces as a line holds them: a hex string for bytes of
// its own, [from, length] for bytes of the written tag, {"zeros": n} for padding.
Json Pieces_Json(const std::vector<Tag_Piece>& pieces) {
  Json list = Json::array();
  for (const Tag_Piece& piece : pieces) {
    switch (piece.What) {
      case Tag_Piece::Kind::Bytes: list.push_back(Hex(std::span(piece.Bytes.data(), piece.Bytes.size()))); break;
      case Tag_Piece::Kind::Copy: list.push_back(Json::array({piece.From, piece.Length})); break;
      case Tag_Piece::Kind::Zeros: list.push_back(Json{{"zeros", piece.Length}}); break;
    }
  }
  return list;
}

std::optional<std::vector<Tag_Piece>> Pieces_Of(const Json& list) {
  if (!list.is_array() || list.size() > Most_Tag_Size) return std::nullopt;
  std::vector<Tag_Piece> pieces;
  for (const Json& item : list) {
    Tag_Piece piece;
    if (item.is_string()) {
      const std::string hex = item.get<std::string>();
      piece.Bytes.resize(hex.size() / 2);
      if (!From_Hex(hex, piece.Bytes)) return std::nullopt;
    } else if (item.is_array() && item.size() == 2) {
      piece.What = Tag_Piece::Kind::Copy;
      piece.From = item.at(0).get<std::uint64_t>();
      piece.Length = item.at(1).get<std::uint64_t>();
    } else if (item.is_object() && item.size() == 1) {
      piece.What = Tag_Piece::Kind::Zeros;
      piece.Length = item.at("zeros").get<std::uint64_t>();
    } else {
      return std::nullopt;
    }
    if (piece.Size() > Most_Tag_Size) return std::nullopt;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// An ID3v2 change line, in this version's form or the earlier one's (both tags whole).
bool Read_Id3v2_Change(const Json& object, Id3v2_Change& change) {
  change.Former_Length = object.at("former_length").get<std::uint64_t>();
  Tag_Delta& tags = change.Tags;
  if (object.contains("former_tag")) {
    const auto former = Old_Form_Tag(object, "former_tag", "former_tag_size");
    const auto written = Old_Form_Tag(object, "written_tag", "written_tag_size");
    if (!former || !written) return false;
    tags = Delta_Of(*former, *written);
    return true;
  }
  tags.Former_Size = object.at("former_tag_size").get<std::uint64_t>();
  tags.Former_Crc = object.at("former_tag_crc").get<std::uint32_t>();
  tags.Written_Size = object.at("written_tag_size").get<std::uint64_t>();
  tags.Written_Crc = object.at("written_tag_crc").get<std::uint32_t>();
  std::optional<std::vector<Tag_Piece>> pieces = Pieces_Of(object.at("former_tag_pieces"));
  if (!pieces || tags.Former_Size > Most_Tag_Size || tags.Written_Size > Most_Tag_Size ||
      tags.Former_Size > change.Former_Length) {
    return false;
  }
  std::uint64_t size = 0;
  for (const Tag_Piece& piece : *pieces) {
    size += piece.Size();
    if (piece.What == Tag_Piece::Kind::Copy &&
        (piece.From > tags.Written_Size || piece.Length > tags.Written_Size - piece.From)) {
      return false;
    }
  }
  if (size != tags.Former_Size) return false;
  tags.Former = std::move(*pieces);
  return true;
}

std::string Path_Text(const std::filesystem::path& path) { return Json_Path(Platform::Path_Bytes(path)); }

// The exact bytes of a path written by Json_Path.
std::filesystem::path Path_Of(const std::string& text) {
  std::string bytes;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] == '\\' && pos + 3 < text.size() && text[pos + 1] == 'x') {
      const int high = Hex_Digit(text[pos + 2]);
      const int low = Hex_Digit(text[pos + 3]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        pos += 3;
        continue;
      }
    }
    bytes += text[pos];
  }
  return std::filesystem::path(bytes);
}

Json Stamp_Json(const File_Stamp& stamp) { return Json{{"size", stamp.Size}, {"modified", stamp.Modified}}; }

std::string Line(const Json& object) { return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

// One change line into a change; nothing when it is not one.
std::optional<File_Change> Change_Of(const Json& object) {
  const std::string kind = object.at("change").get<std::string>();
  File_Change change;
  change.Path = Path_Of(object.at("path").get<std::string>());
  if (kind == "rename") {
    change.What = File_Change::Kind::Rename;
    change.Former_Path = Path_Of(object.at("former_path").get<std::string>());
    return change;
  }
  if (object.contains("former_size")) {
    change.Former =
        File_Stamp{object.at("former_size").get<std::uint64_t>(), object.at("former_modified").get<std::int64_t>()};
  }
  if (kind == "id3v2") {
    change.What = File_Change::Kind::Id3v2;
    if (!Read_Id3v2_Change(object, change.V2)) return std::nullopt;
    return change;
  }
  if (kind != "tag") return std::nullopt;
  change.What = File_Change::Kind::Tag;
  change.Write.Former_Length = object.at("former_length").get<std::uint64_t>();
  change.Write.Had_Tag = object.at("had_tag").get<bool>();
  const auto former = From_Hex(object.at("former").get<std::string>());
  const auto written = From_Hex(object.at("written").get<std::string>());
  if (!former || !written) return std::nullopt;
  change.Write.Former = *former;
  change.Write.Written = *written;
  return change;
}

}  // namespace

std::unique_ptr<Journal_Writer> Journal_Writer::Open(const std::filesystem::path& path, std::string& problem) {
  // Appending to a file that is no journal (an MP3 named by mistake) would damage it.
  {
    std::ifstream in(path, std::ios::binary);
    std::string first;
    // (A value that failed to parse compares unequal to everything, also with !=.)
    if (in && std::getline(in, first) && !(Json::parse(first, nullptr, false) == Json{{"orvane_journal", 1}})) {
      problem = "is not an orvane-cli journal";
      return nullptr;
    }
  }
  std::error_code error;
  Platform::Append_File file = Platform::Append_File::Open(path, error);
  const std::optional<File_Stamp> stamp = Stamp_Of(path);
  if (!error && stamp && stamp->Size == 0) error = file.Append(Line(Json{{"orvane_journal", 1}}), true);
  if (error) {
    problem = Reason(error);
    return nullptr;
  }
  return std::unique_ptr<Journal_Writer>(new Journal_Writer(std::move(file)));
}

std::error_code Journal_Writer::Before(const File_Change& change) {
  Json object;
  if (change.What == File_Change::Kind::Rename) {
    object =
        Json{{"change", "rename"}, {"path", Path_Text(change.Path)}, {"former_path", Path_Text(change.Former_Path)}};
  } else if (change.What == File_Change::Kind::Id3v2) {
    object = Json{{"change", "id3v2"},
                  {"path", Path_Text(change.Path)},
                  {"former_length", change.V2.Former_Length},
                  {"former_tag_size", change.V2.Tags.Former_Size},
                  {"former_tag_crc", change.V2.Tags.Former_Crc},
                  {"written_tag_size", change.V2.Tags.Written_Size},
                  {"written_tag_crc", change.V2.Tags.Written_Crc},
                  {"former_tag_pieces", Pieces_Json(change.V2.Tags.Former)}};
  } else {
    object = Json{{"change", "tag"},
                  {"path", Path_Text(change.Path)},
                  {"former_length", change.Write.Former_Length},
                  {"had_tag", change.Write.Had_Tag},
                  {"former", Hex(change.Write.Former)},
                  {"written", Hex(change.Write.Written)}};
  }
  if (change.What != File_Change::Kind::Rename && change.Former) {
    object["former_size"] = change.Former->Size;
    object["former_modified"] = change.Former->Modified;
  }
  return File.Append(Line(object), true);
}

void Journal_Writer::After(File_Change change) {
  if (change.Left) (void)File.Append(Line(Json{{"done", Stamp_Json(*change.Left)}}), false);
}

std::error_code Journal_Writer::Undone(std::size_t index) { return File.Append(Line(Json{{"undone", index}}), true); }

Journal Read_Journal(const std::filesystem::path& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot be read";
    return {};
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    problem = "cannot be read";
    return {};
  }
  std::vector<std::optional<File_Change>> changes;  // every change line; taken back ones reset
  std::size_t line_number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    ++line_number;
    // A last line without its newline was being written when the run ended.
    if (end == std::string::npos) break;
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    const Json object = Json::parse(line, nullptr, false);
    bool understood = object.is_object();
    try {
      if (!understood) {
      } else if (line_number == 1) {
        understood = object.contains("orvane_journal") && object.at("orvane_journal") == 1;
      } else if (object.contains("change")) {
        std::optional<File_Change> change = Change_Of(object);
        understood = change.has_value();
        changes.push_back(std::move(change));
      } else if (object.contains("done")) {
        understood = !changes.empty() && changes.back().has_value();
        if (understood) {
          const Json& stamp = object.at("done");
          changes.back()->Left =
              File_Stamp{stamp.at("size").get<std::uint64_t>(), stamp.at("modified").get<std::int64_t>()};
        }
      } else if (object.contains("undone")) {
        const std::size_t index = object.at("undone").get<std::size_t>();
        understood = index < changes.size();
        if (understood) changes[index].reset();
      } else {
        understood = false;
      }
    } catch (const Json::exception&) {
      understood = false;
    }
    if (!understood) {
      problem =
          line_number == 1 ? "is not an orvane-cli journal" : "line " + std::to_string(line_number) + " is damaged";
      return {};
    }
  }
  if (text.empty()) {
    problem = "is empty";
    return {};
  }
  // Not even the first line is whole: no journal ever starts so.
  if (text.find('\n') == std::string::npos) {
    problem = "is not an orvane-cli journal";
    return {};
  }
  Journal journal;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (!changes[i]) continue;
    journal.Changes.push_back(std::move(*changes[i]));
    journal.Index.push_back(i);
  }
  return journal;
}

}  // namespace Orvane::Cli
