/*
 * Builds and clears away what the tests work on: temporary folders, whole-file reads and writes,
 * and made-up audio and tag bytes. The byte builders are deterministic, so a test can call them
 * again to get the content it expects.
 */
#include "core/Test_Files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Orvane::Testing {

namespace {

std::string Padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

}  // namespace

Temp_Folder::~Temp_Folder() {
  std::error_code ignored;
  // Stepped with an error code: a test that left a path the iterator cannot
  // follow must not end the test program.
  for (std::filesystem::recursive_directory_iterator it(Root, ignored), end; !ignored && it != end;
       it.increment(ignored)) {
    // Links are left out because changing permissions would reach through them to a target that
    // may lie outside the folder. The rest is made writable so that remove_all can delete what a
    // test had locked.
    if (!it->is_symlink(ignored) && (it->is_regular_file(ignored) || it->is_directory(ignored))) {
      Make_Writable(it->path());
    }
  }
  ignored.clear();
  std::filesystem::remove_all(Root, ignored);
}

void Write_File(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + path.string());
}

// A file that cannot be opened reads as an empty string.
std::string Read_File(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string Audio(std::size_t size) {
  std::string bytes(size, '\0');
  // Repeats seven bytes, none of them a T, so no part of it can be taken for a tag header.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>("\xFF\xFB\x90\x64xyz"[i % 7]);
  return bytes;
}

std::string Tag_Bytes_Of(std::string_view title, std::string_view artist, std::string_view album,
                         std::string_view year, std::string_view comment, unsigned char genre) {
  // 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes.
  return "TAG" + Padded(title, 30) + Padded(artist, 30) + Padded(album, 30) + Padded(year, 4) + Padded(comment, 30) +
         static_cast<char>(genre);
}

std::string Id3v2_Bytes_Of(std::string_view title, std::string_view artist, std::size_t padding) {
  std::string frames;
  for (const auto& [id, text] : {std::pair{"TIT2", title}, std::pair{"TPE1", artist}}) {
    // The frame's size counts the encoding byte (0, ISO-8859-1) before the text.
    frames += id;
    // Four size bytes, two flag bytes and the encoding byte. Only the lowest size byte is filled,
    // so the text may be at most 254 bytes long; "Song" gives 5.
    frames += std::string{'\0', '\0', '\0', static_cast<char>(text.size() + 1), '\0', '\0', '\0'};
    frames += text;
  }
  frames.append(padding, '\0');
  // Includes the padding but not the 10-byte header. A size of 200 is stored as 0, 0, 1, 72, since
  // 128 + 72 = 200.
  const std::size_t size = frames.size();
  // The tag's size after its header, seven bits a byte.
  return std::string("ID3\x03\0\0", 6) + static_cast<char>((size >> 21) & 0x7F) +
         static_cast<char>((size >> 14) & 0x7F) + static_cast<char>((size >> 7) & 0x7F) +
         static_cast<char>(size & 0x7F) + frames;
}

}  // namespace Orvane::Testing
