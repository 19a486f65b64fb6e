#pragma once
// What the ID3v2 tests ask of a file's bytes.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>

#include "id3v2/Id3v2_Codec.h"

namespace Orvane::Testing {

// The size of the ID3v2 tag that `bytes` start with, from its header; 0 without one.
inline std::size_t Id3v2_Size(const std::string& bytes) {
  const auto header = Parse_Id3v2_Header(std::span(bytes.data(), std::min<std::size_t>(bytes.size(), 10)));
  return header ? header->Size : 0;
}

}  // namespace Orvane::Testing
