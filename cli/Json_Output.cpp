#include "cli/Json_Output.h"

#include <array>
#include <nlohmann/json.hpp>
#include <span>

#include "editing/Folder.h"
#include "platform/Platform.h"
#include "tag/Genres.h"
#include "tag/TagInfo.h"

namespace Orvane::Cli {

namespace {

void Append_Escaped_Byte(std::string& out, unsigned char byte) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

std::string Lower_Hex(const Tag_Bytes& bytes) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += digits[byte >> 4];
    hex += digits[byte & 0x0F];
  }
  return hex;
}

// The field as the window shows it: up to its first NUL, trailing spaces removed.
std::string Json_Text(std::span<const char> field) { return std::string(Trim_Right(Until_Nul(Field_Text(field)))); }

}  // namespace

std::string Json_Path(std::string_view native) {
  std::string out;
  out.reserve(native.size());
  for (std::size_t pos = 0; pos < native.size();) {
#ifdef _WIN32
    // Windows takes the slash for its separator too: paths read as on Linux,
    // and a backslash never needs escaping.
    if (native[pos] == '\\') {
      out += '/';
      ++pos;
      continue;
    }
#endif
    // The backslash is escaped too, so that "\xHH" in the text always stands for
    // a byte and a script can restore the exact path.
    const std::size_t length = native[pos] == '\\' ? 0 : Utf8_Sequence_Length(native, pos);
    if (length == 0) {
      Append_Escaped_Byte(out, static_cast<unsigned char>(native[pos]));
      ++pos;
    } else {
      out.append(native.substr(pos, length));
      pos += length;
    }
  }
  return out;
}

namespace {

nlohmann::ordered_json V1_Object(const std::filesystem::path& path, const Tag_Read& read) {
  nlohmann::ordered_json object;
  object["path"] = Json_Path(Platform::Path_Bytes(path));
  object["has_tag"] = read.Has_Tag;
  const TagInfo& tag = read.Tag;
  const std::array<std::pair<const char*, std::span<const char>>, 5> fields = {{{"title", tag.Title},
                                                                                {"artist", tag.Artist},
                                                                                {"album", tag.Album},
                                                                                {"year", tag.Year},
                                                                                {"comment", tag.Comment}}};
  for (const auto& [key, field] : fields) {
    object[key] = read.Has_Tag ? nlohmann::ordered_json(Json_Text(field)) : nullptr;
  }
  if (read.Has_Tag) {
    const int code = Genre_Code(tag);
    object["genre_code"] = code;
    const auto name = Genre_Name(code);
    object["genre"] = name ? nlohmann::ordered_json(std::string(*name)) : nullptr;
    // ID3v1.1: a zero byte before the comment's last byte makes that byte a track number.
    const bool has_track = tag.Comment[28] == '\0' && tag.Comment[29] != '\0';
    object["track"] = has_track ? nlohmann::ordered_json(static_cast<unsigned char>(tag.Comment[29])) : nullptr;
    object["raw"] = Lower_Hex(Render(tag));
  } else {
    object["genre_code"] = nullptr;
    object["genre"] = nullptr;
    object["track"] = nullptr;
    object["raw"] = nullptr;
  }
  object["code_page"] = Ansi_Code_Page().Name();
  return object;
}

// Every text here is valid UTF-8 by construction; replacing instead of throwing
// only guards against a fault, it never changes a correct string.
std::string Dump(const nlohmann::ordered_json& object) {
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string Json_Object(const std::filesystem::path& path, const Tag_Read& read) { return Dump(V1_Object(path, read)); }

std::string Json_Object(const std::filesystem::path& path, const Tags_Read& read) {
  nlohmann::ordered_json object = V1_Object(path, read.V1);
  if (!read.V2) {
    object["id3v2"] = nullptr;
    return Dump(object);
  }
  nlohmann::ordered_json v2;
  v2["version"] = "2." + std::to_string(read.V2->Version);
  v2["partial"] = read.V2->Partial;
  for (std::size_t i = 0; i < Id3v2_Field_Count; ++i) {
    std::string key(Id3v2_Field_Names[i]);
    key[0] = static_cast<char>(key[0] - 'A' + 'a');
    const std::string& text = read.V2->Fields[i];
    v2[key] = text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
  }
  object["id3v2"] = std::move(v2);
  return Dump(object);
}

}  // namespace Orvane::Cli
