/*
 * Turns a former tag into a list of pieces relative to the written tag, and builds it back from
 * that list. Delta_Of walks both tags, looks up each old frame by its bytes among the new ones,
 * and stores what lies between matches literally. Former_Tag replays the pieces in order, so their
 * order is the layout of the former tag. The sizes and CRC-32s taken in Delta_Of are what
 * Is_Written, Is_Former and Former_Tag compare against.
 */
#include "id3v2/Id3v2_Delta.h"

#include <unordered_map>

#include "id3v2/Id3v2_Frames.h"

namespace Orvane {

namespace {

void Add_Bytes(std::vector<Tag_Piece>& pieces, std::string_view bytes) {
  if (bytes.empty()) return;
  if (!pieces.empty() && pieces.back().What == Tag_Piece::Kind::Bytes) {
    pieces.back().Bytes += bytes;
  } else {
    pieces.push_back({Tag_Piece::Kind::Bytes, std::string(bytes), 0, 0});
  }
}

void Add_Copy(std::vector<Tag_Piece>& pieces, std::uint64_t from, std::uint64_t length) {
  // Copies merge only when they also adjoin in the written tag: From 100, Length 50 followed by a
  // copy from 150 of 30 becomes From 100, Length 80.
  if (!pieces.empty() && pieces.back().What == Tag_Piece::Kind::Copy &&
      pieces.back().From + pieces.back().Length == from) {
    pieces.back().Length += length;
  } else {
    pieces.push_back({Tag_Piece::Kind::Copy, {}, from, length});
  }
}

// The bytes from `at` on: the zeros that end them counted, the rest kept.
void Add_Tail(std::vector<Tag_Piece>& pieces, std::string_view tag, std::size_t at) {
  const std::string_view tail = tag.substr(at);
  const std::size_t last = tail.find_last_not_of('\0');
  // A tail of "ab" and three zeros keeps 2 bytes and counts 3; one of zeros alone gives npos, so
  // nothing is kept.
  const std::size_t kept = last == std::string_view::npos ? 0 : last + 1;
  Add_Bytes(pieces, tail.substr(0, kept));
  if (kept < tail.size()) pieces.push_back({Tag_Piece::Kind::Zeros, {}, 0, tail.size() - kept});
}

}  // namespace

std::uint64_t Tag_Delta::Own_Bytes() const {
  std::uint64_t bytes = 0;
  for (const Tag_Piece& piece : Former) bytes += piece.Bytes.size();
  return bytes;
}

Tag_Delta Delta_Of(std::string_view former, std::string_view written) {
  Tag_Delta delta{former.size(), Crc32(former), written.size(), Crc32(written), {}};
  const Id3v2_Layout old = Walk_Id3v2(former);
  const Id3v2_Layout now = Walk_Id3v2(written);
  // Offsets into the stored bytes only: a tag unsynchronised as a whole is kept whole.
  if (old.Whole_Tag_Unsynchronised || now.Whole_Tag_Unsynchronised || old.Version == 0) {
    Add_Tail(delta.Former, former, 0);
    return delta;
  }
  std::unordered_map<std::string_view, std::size_t> frames_written;
  // Of frames with identical bytes, emplace keeps the first offset; either would copy the same
  // bytes.
  for (const Id3v2_Frame& frame : now.Frames) frames_written.emplace(now.Frame_Bytes(frame), frame.Offset);
  std::size_t at = 0;
  for (const Id3v2_Frame& frame : old.Frames) {
    const auto found = frames_written.find(old.Frame_Bytes(frame));
    // `at` stays put, so an unmatched frame's bytes go out with the next gap or the tail.
    if (found == frames_written.end()) continue;
    Add_Bytes(delta.Former, former.substr(at, frame.Offset - at));
    Add_Copy(delta.Former, found->second, frame.Size);
    at = frame.End();
  }
  Add_Tail(delta.Former, former, at);
  return delta;
}

bool Is_Written(const Tag_Delta& delta, std::string_view tag) {
  return tag.size() == delta.Written_Size && Crc32(tag) == delta.Written_Crc;
}

bool Is_Former(const Tag_Delta& delta, std::string_view tag) {
  return tag.size() == delta.Former_Size && Crc32(tag) == delta.Former_Crc;
}

std::optional<std::string> Former_Tag(const Tag_Delta& delta, std::string_view written) {
  std::uint64_t size = 0;
  for (const Tag_Piece& piece : delta.Former) {
    if (piece.What == Tag_Piece::Kind::Copy &&
        (piece.From > written.size() || piece.Length > written.size() - piece.From)) {
      return std::nullopt;
    }
    size += piece.Size();
    if (size > delta.Former_Size) return std::nullopt;
  }
  if (size != delta.Former_Size) return std::nullopt;
  std::string tag;
  tag.reserve(static_cast<std::size_t>(size));
  for (const Tag_Piece& piece : delta.Former) {
    switch (piece.What) {
      case Tag_Piece::Kind::Bytes: tag += piece.Bytes; break;
      case Tag_Piece::Kind::Copy: tag += written.substr(piece.From, piece.Length); break;
      case Tag_Piece::Kind::Zeros: tag.append(static_cast<std::size_t>(piece.Length), '\0'); break;
    }
  }
  // Matching sizes don't prove matching content: copies from another tag could add up just as
  // well.
  if (Crc32(tag) != delta.Former_Crc) return std::nullopt;
  return tag;
}

}  // namespace Orvane
