// Both tags of a file in one open, and the ID3v2 tag written without touching a
// byte after it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "id3v2/Id3v2.h"
#include "id3v2/Id3v2_Codec.h"
#include "platform/Platform.h"
#include "platform/Rewrite.h"

namespace Orvane {

namespace {

using Platform::File;

struct Found_Id3v2 {
  std::optional<Id3v2_Header> Header;
  std::string Bytes;  // the whole tag
};

// Reads the start of the file, and the tag's bytes when it starts with one. The
// first read takes a whole page, which holds most tags without pictures, so that
// such a tag costs no second read. A tag that claims more bytes than the file has
// is an error.
std::error_code Find_Id3v2(const File& file, Found_Id3v2& found) {
  constexpr std::size_t First_Read = 4096;
  if (file.Size() < Id3v2_Header_Size) return {};
  std::array<char, First_Read> head;
  const auto first = std::span(head).first(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), First_Read)));
  if (auto error = file.Read_At(0, first)) return error;
  found.Header = Parse_Id3v2_Header(first);
  if (!found.Header) return {};
  if (found.Header->Size > file.Size()) return Id3v2_Error::Runs_Past_End;
  const std::size_t have = std::min(first.size(), found.Header->Size);
  found.Bytes.assign(first.data(), have);
  if (have == found.Header->Size) return {};
  found.Bytes.resize(found.Header->Size);
  return file.Read_At(have, std::span(found.Bytes).subspan(have));
}

class Taglib_Access : public Id3v2_Access {
 public:
  Tags_Read Read_Tags(const std::filesystem::path& path) const override {
    Tags_Read result;
    File file = File::Open(path, File::Access::Read, result.V1.Error);
    if (result.V1.Error) return result;
    const std::uint64_t length = file.Size();
    if (length >= Tag_Size) {
      Tag_Bytes bytes{};
      if ((result.V1.Error = file.Read_At(length - Tag_Size, bytes))) return result;
      result.V1.Has_Tag = Is_Tag_Header(bytes);
      if (result.V1.Has_Tag) {
        result.V1.Tag = Parse(bytes);
      } else {
        std::copy_n(bytes.begin(), result.V1.Tag.Header.size(), result.V1.Tag.Header.begin());
      }
    }
    Found_Id3v2 found;
    if ((result.V2_Error = Find_Id3v2(file, found))) return result;
    if (found.Header) result.V2 = Parse_Id3v2(found.Bytes);
    return result;
  }

  std::error_code Write_Id3v2(const std::filesystem::path& path, const Id3v2_Changes& changes, bool& had_tag,
                              const Before_Id3v2_Write& before) const override {
    had_tag = false;
    std::error_code error;
    File file = File::Open_Locked(path, File::Access::Read_Write, error);
    if (error) return error;
    Found_Id3v2 found;
    if ((error = Find_Id3v2(file, found))) {
      had_tag = error == Id3v2_Error::Runs_Past_End;
      return error;
    }
    if (!found.Header) return file.Close();
    had_tag = true;
    std::string tag;
    if ((error = Render_Id3v2(found.Bytes, changes, found.Bytes.size(), tag))) return error;
    if (tag == found.Bytes) return file.Close();
    if (before) {
      if ((error = before(Id3v2_Write{file.Size(), found.Bytes, tag}))) return error;
    }
    return Put_Tag(file, path, found.Bytes, tag);
  }

  std::error_code Read_Id3v2_Bytes(const std::filesystem::path& path, std::string& tag,
                                   std::uint64_t& length) const override {
    tag.clear();
    length = 0;
    std::error_code error;
    const File file = File::Open(path, File::Access::Read, error);
    if (error) return error;
    length = file.Size();
    Found_Id3v2 found;
    if ((error = Find_Id3v2(file, found))) return error;
    tag = std::move(found.Bytes);
    return {};
  }

  std::error_code Replace_Id3v2(const std::filesystem::path& path, const std::string& tag) const override {
    std::error_code error;
    File file = File::Open_Locked(path, File::Access::Read_Write, error);
    if (error) return error;
    Found_Id3v2 found;
    if ((error = Find_Id3v2(file, found))) return error;
    if (!found.Header) return std::make_error_code(std::errc::operation_canceled);
    return Put_Tag(file, path, found.Bytes, tag);
  }

 private:
  // `tag` in the place of `present`, the tag the file starts with: over it when
  // both are the same size, else by a rewrite that keeps the file what it was.
  static std::error_code Put_Tag(File& file, const std::filesystem::path& path, const std::string& present,
                                 const std::string& tag) {
    if (tag.size() != present.size()) {
      Platform::Rewrite_Settings settings;
      settings.Locked_By_Caller = true;
      const std::error_code error = Platform::Replace_Head(file, path, present.size(), tag, settings);
      const std::error_code closed = file.Close();
      return error ? error : closed;
    }
    if (const std::error_code error = file.Write_At(0, tag)) {
      // Put back what went out of the old tag, so that no half-written tag stays.
      (void)file.Write_At(0, present);
      return error;
    }
    return file.Close();
  }
};

}  // namespace

const Id3v2_Access& Taglib_Id3v2() {
  static const Taglib_Access access;
  return access;
}

}  // namespace Orvane
