#pragma once
// What the ID3v2 tests ask of a file's bytes.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "id3v2/Id3v2_Codec.h"
#include "id3v2/Id3v2_Frames.h"

namespace Orvane::Testing {

// The size of the ID3v2 tag that `bytes` start with, from its header; 0 without one.
inline std::size_t Id3v2_Size(const std::string& bytes) {
  const auto header = Parse_Id3v2_Header(std::span(bytes.data(), std::min<std::size_t>(bytes.size(), 10)));
  return header ? header->Size : 0;
}

// Whether `written` keeps every frame of `former` that no field of `changes`
// may touch, byte for byte and in their order: every frame but those whose ID
// holds a changed field (a COMM frame counts when the comment changes,
// whatever its description).
inline bool Untouched_Frames_Kept(std::string_view former, std::string_view written, const Id3v2_Changes& changes) {
  using F = Id3v2_Field;
  const Id3v2_Layout old = Walk_Id3v2(former);
  const Id3v2_Layout now = Walk_Id3v2(written);
  const auto changed = [&](F field) { return changes[static_cast<std::size_t>(field)].has_value(); };
  std::size_t at = 0;
  for (const Id3v2_Frame& frame : old.Frames) {
    const std::string& id = frame.Id;
    const bool touched = (id == "TIT2" && changed(F::Title)) || (id == "TPE1" && changed(F::Artist)) ||
                         (id == "TALB" && changed(F::Album)) ||
                         ((id == "TYER" || id == "TDRC") && changed(F::Year)) ||
                         (id == "COMM" && changed(F::Comment)) || (id == "TCON" && changed(F::Genre)) ||
                         (id == "TRCK" && changed(F::Track));
    if (touched) continue;
    while (at < now.Frames.size() && now.Frame_Bytes(now.Frames[at]) != old.Frame_Bytes(frame)) ++at;
    if (at == now.Frames.size()) return false;
    ++at;
  }
  return true;
}

}  // namespace Orvane::Testing
