#pragma once
// What an undo keeps of an ID3v2 write: the former tag told as pieces of the tag
// the write left (the frames it did not change, a cover picture among them) and
// the few bytes of its own (the frames it changed, the header), with the sizes
// and CRC-32s that tell each tag when it is met again. An album changed in a tag
// with a 200 KB picture keeps a few hundred bytes, not the picture twice.
// Standard library only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

struct Tag_Piece {
  enum class Kind { Bytes, Copy, Zeros };
  Kind What = Kind::Bytes;
  std::string Bytes;         // Bytes: the piece itself
  std::uint64_t From = 0;    // Copy: where the piece lies in the written tag
  std::uint64_t Length = 0;  // Copy and Zeros: how many bytes

  std::uint64_t Size() const { return What == Kind::Bytes ? Bytes.size() : Length; }
  bool operator==(const Tag_Piece&) const = default;
};

struct Tag_Delta {
  std::uint64_t Former_Size = 0;
  std::uint32_t Former_Crc = 0;
  std::uint64_t Written_Size = 0;
  std::uint32_t Written_Crc = 0;
  std::vector<Tag_Piece> Former;  // the former tag, piece by piece, from the written one

  // The bytes kept of its own, for bounding what an undo history holds.
  std::uint64_t Own_Bytes() const;
  bool operator==(const Tag_Delta&) const = default;
};

// How to make `former` from `written`: each frame of `former` found whole in
// `written` is a copy, a run of zeros (the padding) is counted, the rest is kept.
Tag_Delta Delta_Of(std::string_view former, std::string_view written);

// Whether `tag` is the written tag, or the former one, by its size and CRC-32.
bool Is_Written(const Tag_Delta& delta, std::string_view tag);
bool Is_Former(const Tag_Delta& delta, std::string_view tag);

// The former tag made from `written` (which must be the written tag); nothing
// when the pieces do not add up to a tag of the former size and CRC-32, as a
// damaged or made-up delta would not.
std::optional<std::string> Former_Tag(const Tag_Delta& delta, std::string_view written);

}  // namespace Orvane
