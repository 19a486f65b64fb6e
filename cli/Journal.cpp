#include "cli/Journal.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "cli/Json_Output.h"
#include "editing/Folder.h"

namespace Orvane::Cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int Version = 2;

// No file is that long: a larger length in a journal is not one a run wrote,
// and would only make undo's arithmetic wrap.
constexpr std::uint64_t Most_Length = std::uint64_t{1} << 50;
// Nor was any file changed more than about 146 years from 1970 (in
// nanoseconds): undo gives a file back its former time, and a clock that far
// off overflows on the way.
constexpr std::int64_t Most_Time = std::int64_t{1} << 62;

bool Sane(const File_Stamp& stamp) {
  return stamp.Size <= Most_Length && stamp.Modified <= Most_Time && stamp.Modified >= -Most_Time;
}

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

// A number of a line, of the kind the journal writes there; nothing for any
// other value (a negative length, a fraction, a text).
std::optional<std::uint64_t> Unsigned_Of(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

std::optional<std::int64_t> Signed_Of(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  if (found->is_number_unsigned() && found->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()) {
    return std::nullopt;
  }
  return found->get<std::int64_t>();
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
    } else if (item.is_array() && item.size() == 2 && item.at(0).is_number_unsigned() &&
               item.at(1).is_number_unsigned()) {
      piece.What = Tag_Piece::Kind::Copy;
      piece.From = item.at(0).get<std::uint64_t>();
      piece.Length = item.at(1).get<std::uint64_t>();
    } else if (item.is_object() && item.size() == 1 && Unsigned_Of(item, "zeros")) {
      piece.What = Tag_Piece::Kind::Zeros;
      piece.Length = *Unsigned_Of(item, "zeros");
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
  const auto length = Unsigned_Of(object, "former_length");
  if (!length) return false;
  change.Former_Length = *length;
  Tag_Delta& tags = change.Tags;
  if (object.contains("former_tag")) {
    const auto former = Old_Form_Tag(object, "former_tag", "former_tag_size");
    const auto written = Old_Form_Tag(object, "written_tag", "written_tag_size");
    if (!former || !written) return false;
    tags = Delta_Of(*former, *written);
    return true;
  }
  const auto former_size = Unsigned_Of(object, "former_tag_size");
  const auto former_crc = Unsigned_Of(object, "former_tag_crc");
  const auto written_size = Unsigned_Of(object, "written_tag_size");
  const auto written_crc = Unsigned_Of(object, "written_tag_crc");
  if (!former_size || !former_crc || !written_size || !written_crc || *former_crc > std::numeric_limits<std::uint32_t>::max() ||
      *written_crc > std::numeric_limits<std::uint32_t>::max()) {
    return false;
  }
  tags.Former_Size = *former_size;
  tags.Former_Crc = static_cast<std::uint32_t>(*former_crc);
  tags.Written_Size = *written_size;
  tags.Written_Crc = static_cast<std::uint32_t>(*written_crc);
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
  return Platform::Join({}, bytes);
}

// A path as the journal keeps it: absolute, against `working_folder` when it
// is relative, without "." or empty components. A ".." stays: after a symbolic
// link it is not the folder the link lies in.
std::string Absolute_Bytes(std::string_view working_folder, const std::filesystem::path& path) {
#ifdef _WIN32
  // Windows separates with either slash, kept here as "/", and its root is a
  // drive ("C:") or a share ("//server/share").
  std::string given = Platform::Path_Bytes(path);
  std::string folder(working_folder);
  std::replace(given.begin(), given.end(), '\\', '/');
  std::replace(folder.begin(), folder.end(), '\\', '/');
  const auto root_size = [](std::string_view text) -> std::size_t {
    if (text.size() >= 2 && text[1] == ':') return 2;
    if (!text.starts_with("//")) return 0;
    const std::size_t share = text.find('/', 2);
    return share == std::string_view::npos ? text.size() : std::min(text.find('/', share + 1), text.size());
  };
  const std::string joined = root_size(given) > 0 ? given : folder + "/" + given;
  const std::string root = joined.substr(0, root_size(joined));
  const std::string whole = joined.substr(root.size());
  std::string absolute = root;
#else
  const std::string given = Platform::Path_Bytes(path);
  const std::string whole = !given.empty() && given[0] == '/' ? given : std::string(working_folder) + "/" + given;
  std::string absolute;
#endif
  for (std::size_t start = 0; start <= whole.size();) {
    std::size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string_view part = std::string_view(whole).substr(start, end - start);
    if (!part.empty() && part != ".") {
      absolute += '/';
      absolute += part;
    }
    start = end + 1;
  }
#ifdef _WIN32
  return absolute == root ? absolute + "/" : absolute;
#else
  return absolute.empty() ? "/" : absolute;
#endif
}

std::string Path_Text(std::string_view working_folder, const std::filesystem::path& path) {
  return Json_Path(Absolute_Bytes(working_folder, path));
}

// The folder part of a path's bytes, as the journal compares them: "/a" for
// "/a/b.mp3", "/" for "/b.mp3", "" for "b.mp3".
std::string_view Folder_Part(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::string_view Name_Part(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether the bytes of a path, as the journal keeps it, name it from the root.
bool Is_Absolute(std::string_view path) {
#ifdef _WIN32
  return (path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\')) || path.starts_with("//");
#else
  return !path.empty() && path[0] == '/';
#endif
}

std::string Line(const Json& object) { return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

std::string First_Line() { return Line(Json{{"orvane_journal", Version}}); }

// The stamp of a line, when it has one: both of its numbers or neither.
bool Read_Former_Stamp(const Json& object, File_Change& change) {
  const bool has_size = object.contains("former_size");
  if (!has_size && !object.contains("former_modified")) return true;
  const auto size = Unsigned_Of(object, "former_size");
  const auto modified = Signed_Of(object, "former_modified");
  if (!size || !modified) return false;
  change.Former = File_Stamp{*size, *modified};
  return true;
}

// One change line into a change; nothing when it is not one.
std::optional<File_Change> Change_Of(const Json& object) {
  const std::string kind = object.at("change").get<std::string>();
  File_Change change;
  change.Path = Path_Of(object.at("path").get<std::string>());
  if (!Read_Former_Stamp(object, change)) return std::nullopt;
  if (kind == "rename") {
    change.What = File_Change::Kind::Rename;
    change.Former_Path = Path_Of(object.at("former_path").get<std::string>());
    return change;
  }
  if (kind == "id3v2") {
    change.What = File_Change::Kind::Id3v2;
    if (!Read_Id3v2_Change(object, change.V2)) return std::nullopt;
    return change;
  }
  if (kind != "tag") return std::nullopt;
  change.What = File_Change::Kind::Tag;
  const auto length = Unsigned_Of(object, "former_length");
  if (!length) return std::nullopt;
  change.Write.Former_Length = *length;
  change.Write.Had_Tag = object.at("had_tag").get<bool>();
  const auto former = From_Hex(object.at("former").get<std::string>());
  const auto written = From_Hex(object.at("written").get<std::string>());
  if (!former || !written) return std::nullopt;
  change.Write.Former = *former;
  change.Write.Written = *written;
  return change;
}

// The paths a run was given, as its line holds them.
struct Run_Paths {
  std::unordered_set<std::string> Paths;
  bool Subfolders = false;  // the run walked the folders below its folders too

  // A file the run could have changed: one it was given, or one in a folder it
  // was given (or, for a run with subfolders, below one).
  bool Holds(std::string_view path) const {
    if (Paths.contains(std::string(path)) || Paths.contains(std::string(Folder_Part(path)))) return true;
    if (!Subfolders) return false;
    // No "." or ".." part may climb out of a folder the run was given.
    for (std::string_view rest = path; !rest.empty();) {
      const std::size_t slash = rest.find('/');
      const std::string_view part = rest.substr(0, slash);
      if (part == "." || part == "..") return false;
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    for (std::string_view folder = Folder_Part(path); folder.size() > 1;) {
      folder = Folder_Part(folder);
      if (Paths.contains(std::string(folder))) return true;
    }
    return false;
  }
};

// Why a change is none that orvane-cli makes, or "" when it could be one. A
// journal that lies can then still not make undo write anything anywhere:
// only ID3v1 records over ID3v1 records, renames within one folder, lengths a
// file can have, and (for a run that said which paths it was given) only files
// among those paths.
std::string Not_Made_By_Us(const File_Change& change, const Run_Paths* run) {
  std::vector<std::string> paths = {Platform::Path_Bytes(change.Path)};
  if (change.What == File_Change::Kind::Rename) paths.push_back(Platform::Path_Bytes(change.Former_Path));
  for (const std::string& path : paths) {
    const std::string_view name = Name_Part(path);
    if (path.find('\0') != std::string_view::npos) return "a path that holds a NUL byte";
    if (name.empty() || name == "." || name == "..") return "a path that names no file";
    if (run != nullptr && !Is_Absolute(path)) return "a relative path";
  }
  if (change.Former && !Sane(*change.Former)) return "a length or time no file has";
  switch (change.What) {
    case File_Change::Kind::Rename:
      if (Folder_Part(paths[0]) != Folder_Part(paths[1])) return "a rename into another folder";
      if (paths[0] == paths[1]) return "a rename to the same name";
      if (run != nullptr && !run->Holds(paths[1])) return "a file outside the paths its run was given";
      return {};
    case File_Change::Kind::Tag: {
      const Tag_Write& write = change.Write;
      if (write.Former_Length > Most_Length) return "a length no file has";
      if (!Is_Tag_Header(write.Written)) return "an ID3v1 record that does not begin with \"TAG\"";
      if (write.Had_Tag && (write.Former_Length < Tag_Size || !Is_Tag_Header(write.Former))) {
        return "an ID3v1 record that does not begin with \"TAG\"";
      }
      if (change.Former && change.Former->Size != write.Former_Length) return "two lengths for one file";
      break;
    }
    case File_Change::Kind::Id3v2: break;
  }
  if (run != nullptr && !run->Holds(paths[0])) return "a file outside the paths its run was given";
  return {};
}

// A stamp of a "done" line; nothing when it is not one.
std::optional<File_Stamp> Stamp_Of_Line(const Json& done) {
  const auto size = Unsigned_Of(done, "size");
  const auto modified = Signed_Of(done, "modified");
  if (!size || !modified) return std::nullopt;
  return File_Stamp{*size, *modified};
}

// In a journal begun before journals were locked, the next run may have written
// its first line right after one cut short: the whole line is the part that
// begins a line of its own.
std::optional<Json> Line_After_A_Cut(std::string_view line) {
  for (std::size_t brace = line.find('{', 1); brace != std::string_view::npos; brace = line.find('{', brace + 1)) {
    Json object = Json::parse(line.substr(brace), nullptr, false);
    if (object.is_object() && !object.empty()) {
      const std::string& key = object.begin().key();
      if (key == "change" || key == "done" || key == "undone") return object;
    }
  }
  return std::nullopt;
}

// What a journal's first line says: its version, or 0 when it is no journal's.
int Version_Of(std::string_view first_line) {
  const Json object = Json::parse(first_line, nullptr, false);
  if (!object.is_object() || object.size() != 1 || !object.contains("orvane_journal")) return 0;
  const Json& version = object.at("orvane_journal");
  if (!version.is_number_unsigned()) return 0;
  const std::uint64_t number = version.get<std::uint64_t>();
  return number == 1 || number == 2 ? static_cast<int>(number) : 0;
}

// Opens, checks and locks a journal, and cuts off a last line cut short; what
// Journal_Writer::Open and Open_For_Undo share. `problem` says why it cannot be
// used. `size` gets its length after that.
Platform::Append_File Open_Journal(const std::filesystem::path& path, Platform::Append_File::Use use, bool exclusive,
                                   const Journal_Wait& waiting, std::string& problem, std::uint64_t& size) {
  using Use = Platform::Append_File::Use;
  std::error_code error;
  Platform::Append_File file = Platform::Append_File::Open(path, use, error);
  if (error == std::errc::no_such_file_or_directory) {
    problem = use == Use::Create ? "is in a folder that does not exist" : "does not exist";
  } else if (error == std::errc::is_a_directory) {
    problem = "is a folder";
  } else if (error == Platform::Not_A_Regular_File()) {
    problem = "is not a regular file";
  } else if (error) {
    problem = "cannot be opened: " + Reason(error);
  } else if (!file.Owned_By_User()) {
    // Its lines tell undo what to write into which file.
    problem = "belongs to another user; a journal is used only by its owner";
  } else if (file.Writable_By_Others()) {
    problem = "can be written by other users; a journal must be writable by its owner only (chmod go-w)";
  }
  if (!problem.empty()) return {};
  if ((error = file.Lock(exclusive, waiting)) || (error = file.Size(size))) {
    problem = "cannot be locked: " + Reason(error);
    return {};
  }
  // The first line, or what a run killed at its very start left of it.
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, 64)), '\0');
  if ((error = file.Read_At(0, head))) {
    problem = "cannot be read: " + Reason(error);
    return {};
  }
  const std::size_t first_end = head.find('\n');
  if (first_end == std::string::npos) {
    if (!First_Line().starts_with(head)) problem = "is not an orvane-cli journal";
    // Nothing was ever written after a first line cut short.
    if (problem.empty() && size > 0 && use != Use::Read) {
      if ((error = file.Truncate(0))) problem = "cannot be written: " + Reason(error);
      size = 0;
    }
    return problem.empty() ? std::move(file) : Platform::Append_File();
  }
  if (Version_Of(std::string_view(head).substr(0, first_end)) == 0) {
    problem = "is not an orvane-cli journal";
    return {};
  }
  if (use == Use::Read) return file;
  // A last line cut short (a run killed while it wrote, a disk that filled) is
  // cut off, so that the next line begins a line of its own.
  std::uint64_t end = size;
  std::array<char, 4096> chunk;
  while (end > 0) {
    const std::uint64_t from = end > chunk.size() ? end - chunk.size() : 0;
    const std::span<char> part(chunk.data(), static_cast<std::size_t>(end - from));
    if ((error = file.Read_At(from, part))) break;
    const std::size_t newline = std::string_view(part.data(), part.size()).rfind('\n');
    if (newline != std::string_view::npos) {
      end = from + newline + 1;
      break;
    }
    end = from;
  }
  if (!error && end < size && !(error = file.Truncate(end))) size = end;
  if (error) problem = "cannot be written: " + Reason(error);
  return problem.empty() ? std::move(file) : Platform::Append_File();
}

}  // namespace

std::unique_ptr<Journal_Writer> Journal_Writer::Open(const std::filesystem::path& path,
                                                     const std::vector<std::filesystem::path>& run_paths,
                                                     std::string& problem, const Journal_Wait& waiting,
                                                     bool subfolders) {
  problem.clear();
  // Relative paths are kept as the absolute paths they stand for: undo may run
  // anywhere.
#ifdef _WIN32
  // getcwd would give the folder in the ANSI code page; the wide one is whole.
  std::error_code cwd_error;
  const std::string working_folder = Platform::Path_Bytes(std::filesystem::current_path(cwd_error));
  if (cwd_error) {
    problem = "cannot be used: the working folder cannot be known";
    return nullptr;
  }
#else
  std::string working_folder(4096, '\0');
  while (::getcwd(working_folder.data(), working_folder.size()) == nullptr) {
    if (errno != ERANGE) {
      problem = "cannot be used: the working folder cannot be known";
      return nullptr;
    }
    working_folder.resize(working_folder.size() * 2);
  }
  working_folder.resize(working_folder.find('\0'));
#endif
  std::uint64_t size = 0;
  Platform::Append_File file =
      Open_Journal(path, Platform::Append_File::Use::Create, true, waiting, problem, size);
  if (!problem.empty()) return nullptr;
  std::unique_ptr<Journal_Writer> writer(new Journal_Writer(std::move(file), path));
  writer->Working_Folder = working_folder;
  if (size == 0) {
    if (const std::error_code error = writer->Append(First_Line(), true)) {
      problem = "cannot be written: " + Reason(error);
      return nullptr;
    }
  }
  Json paths = Json::array();
  for (const std::filesystem::path& run_path : run_paths) paths.push_back(Path_Text(working_folder, run_path));
  Json run{{"paths", std::move(paths)}};
  if (subfolders) run["subfolders"] = true;
  writer->Run_Line = Line(Json{{"run", std::move(run)}});
  return writer;
}

std::error_code Journal_Writer::Append(const std::string& line, bool sync, std::uint64_t* at) {
  if (Broken_) return Broken_;
  if (const std::error_code error = File.Append(line, sync, at)) Broken_ = error;
  return Broken_;
}

std::error_code Journal_Writer::Before(const File_Change& change) {
  if (Broken_) return Not_Recorded();
  Json object;
  const auto path_text = [this](const std::filesystem::path& path) { return Path_Text(Working_Folder, path); };
  if (change.What == File_Change::Kind::Rename) {
    object = Json{{"change", "rename"}, {"path", path_text(change.Path)}, {"former_path", path_text(change.Former_Path)}};
  } else if (change.What == File_Change::Kind::Id3v2) {
    object = Json{{"change", "id3v2"},
                  {"path", path_text(change.Path)},
                  {"former_length", change.V2.Former_Length},
                  {"former_tag_size", change.V2.Tags.Former_Size},
                  {"former_tag_crc", change.V2.Tags.Former_Crc},
                  {"written_tag_size", change.V2.Tags.Written_Size},
                  {"written_tag_crc", change.V2.Tags.Written_Crc},
                  {"former_tag_pieces", Pieces_Json(change.V2.Tags.Former)}};
  } else {
    object = Json{{"change", "tag"},
                  {"path", path_text(change.Path)},
                  {"former_length", change.Write.Former_Length},
                  {"had_tag", change.Write.Had_Tag},
                  {"former", Hex(change.Write.Former)},
                  {"written", Hex(change.Write.Written)}};
  }
  if (change.Former) {
    object["former_size"] = change.Former->Size;
    object["former_modified"] = change.Former->Modified;
  }
  // The run's line goes with its first change, in one write and one wait.
  std::string lines = std::move(Run_Line);
  Run_Line.clear();
  const std::size_t run_line_size = lines.size();
  lines += Line(object);
  std::uint64_t at = 0;
  if (Append(lines, true, &at)) return Not_Recorded();
  Last_Change_At = at + run_line_size;
  return {};
}

void Journal_Writer::After(File_Change change) {
  if (!change.Left) return;
  const Json done{{"change_at", Last_Change_At}, {"size", change.Left->Size}, {"modified", change.Left->Modified}};
  (void)Append(Line(Json{{"done", done}}), false);
}

void Journal_Writer::Failed(const File_Change&) {
  (void)Append(Line(Json{{"failed", Json{{"change_at", Last_Change_At}}}}), false);
}

std::error_code Journal_Writer::Undone(std::size_t index) { return Append(Line(Json{{"undone", index}}), true); }

Journal Parse_Journal(std::string_view text, std::string& problem) {
  problem.clear();
  std::vector<std::optional<File_Change>> changes;  // every change line; taken back ones reset
  std::unordered_map<std::uint64_t, std::size_t> change_at;  // a change line's offset to its index
  std::vector<bool> ended;                                  // whether a change's "done" or "failed" came
  std::optional<Run_Paths> run;
  int version = 0;
  std::size_t line_number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    ++line_number;
    // A last line without its newline was being written when the run ended.
    if (end == std::string_view::npos) break;
    const std::string_view line = text.substr(start, end - start);
    const std::uint64_t offset = start;
    start = end + 1;
    if (line_number == 1) {
      if ((version = Version_Of(line)) == 0) {
        problem = "is not an orvane-cli journal";
        return {};
      }
      continue;
    }
    Json object = Json::parse(line, nullptr, false);
    if (!object.is_object() && version == 1) {
      if (std::optional<Json> whole = Line_After_A_Cut(line)) object = std::move(*whole);
    }
    std::string wrong;  // why the line is none that orvane-cli writes
    bool understood = object.is_object() && object.size() >= 1;
    try {
      if (!understood) {
      } else if (object.contains("change")) {
        std::optional<File_Change> change = Change_Of(object);
        understood = change.has_value();
        if (understood) {
          // Changes before any run line come from a journal begun before runs said their paths.
          if (!run && version >= 2) wrong = "a change before the line of its run";
          if (wrong.empty()) wrong = Not_Made_By_Us(*change, run ? &*run : nullptr);
        }
        change_at[offset] = changes.size();
        changes.push_back(std::move(change));
        ended.push_back(false);
      } else if (object.contains("done") || object.contains("failed")) {
        const bool done = object.contains("done");
        const Json& what = object.at(done ? "done" : "failed");
        understood = what.is_object();
        std::optional<std::size_t> index;
        if (understood && what.contains("change_at")) {
          const auto at = Unsigned_Of(what, "change_at");
          const auto found = at ? change_at.find(*at) : change_at.end();
          if (found != change_at.end()) index = found->second;
        } else if (understood && done && !changes.empty()) {
          // Before each end named its change, it followed it.
          index = changes.size() - 1;
        }
        if (!index || !changes[*index]) {
          understood = false;
        } else if (ended[*index] && what.contains("change_at")) {
          wrong = "a second end of one change";
        } else if (done) {
          const std::optional<File_Stamp> stamp = Stamp_Of_Line(what);
          understood = stamp.has_value();
          if (understood && !Sane(*stamp)) wrong = "a length or time no file has";
          if (understood) changes[*index]->Left = stamp;
          ended[*index] = true;
        } else {
          // What did not happen is never taken back.
          changes[*index].reset();
          ended[*index] = true;
        }
      } else if (object.contains("undone")) {
        const Json& undone = object.at("undone");
        understood = undone.is_number_unsigned() && undone.get<std::uint64_t>() < changes.size();
        if (understood) changes[undone.get<std::size_t>()].reset();
      } else if (object.contains("run")) {
        const Json& paths = object.at("run").at("paths");
        understood = paths.is_array();
        Run_Paths given;
        if (const auto below = object.at("run").find("subfolders"); below != object.at("run").end()) {
          understood = understood && below->is_boolean();
          if (understood) given.Subfolders = below->get<bool>();
        }
        for (const Json& path : paths) {
          const std::string bytes = Platform::Path_Bytes(Path_Of(path.get<std::string>()));
          if (!Is_Absolute(bytes) || bytes.find('\0') != std::string::npos) wrong = "a relative path";
          given.Paths.insert(bytes);
        }
        run = std::move(given);
      } else {
        understood = false;
      }
    } catch (const Json::exception&) {
      understood = false;
    }
    if (!understood) {
      problem = "line " + std::to_string(line_number) + " is damaged";
      return {};
    }
    if (!wrong.empty()) {
      problem = "line " + std::to_string(line_number) + " is not one orvane-cli writes: " + wrong;
      return {};
    }
  }
  if (text.empty()) {
    problem = "is empty";
    return {};
  }
  // Not even the first line is whole: no journal ever starts so.
  if (version == 0) {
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

Undo_Journal Open_For_Undo(const std::filesystem::path& path, bool dry_run, std::string& problem,
                           const Journal_Wait& waiting) {
  problem.clear();
  using Use = Platform::Append_File::Use;
  std::uint64_t size = 0;
  Platform::Append_File file = Open_Journal(path, dry_run ? Use::Read : Use::Append, !dry_run, waiting, problem, size);
  if (!problem.empty()) return {};
  std::string text;
  if (const std::error_code error = file.Read_All(text)) {
    problem = "cannot be read: " + Reason(error);
    return {};
  }
  Undo_Journal journal;
  journal.Read = Parse_Journal(text, problem);
  if (!problem.empty()) return {};
  if (!dry_run) journal.Marks.reset(new Journal_Writer(std::move(file), path));
  return journal;
}

}  // namespace Orvane::Cli
