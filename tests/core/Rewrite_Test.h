#pragma once
// What the tests of the rewrite of a file whose head changes size share: the
// file in a folder of its own, the routes a rewrite can take, and the look for
// anything left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Test_Files.h"
#include "platform/Platform.h"
#include "platform/Rewrite.h"

namespace Orvane::Testing {

// Whether a rewrite may put a new file in the original's place. Windows renames
// nothing over a file that is open, and the caller's is: every rewrite there
// moves the bytes in place, after a recovery copy.
#ifdef _WIN32
inline constexpr bool Rewrites_Beside = false;
#else
inline constexpr bool Rewrites_Beside = true;
#endif

// Bytes that differ from their neighbours, so that a byte moved by a wrong
// distance shows.
inline std::string Bytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::minstd_rand next(seed);
  for (char& byte : bytes) byte = static_cast<char>(next() >> 7);
  return bytes;
}

// Appends as another program would, through an open of its own.
inline void Append(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  ASSERT_TRUE(out) << "cannot append to " << path;
}

inline std::vector<std::string> Names_In(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    names.push_back(Platform::Name_Of(entry.path()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Opens the file as a caller does, to read its head, and rewrites it.
inline std::error_code Rewrite(const std::filesystem::path& path, std::uint64_t old_head_size, std::string_view head,
                               const Platform::Rewrite_Settings& settings) {
  std::error_code error;
  Platform::File file = Platform::File::Open(path, Platform::File::Access::Read_Write, error);
  if (error) return error;
  return Platform::Replace_Head(file, path, old_head_size, head, settings);
}

// Which route a test sends the rewrite down: a plain file goes beside itself
// (where Rewrites_Beside), a file with a second hard link is rewritten in place.
enum class Route { Beside, Through_Symbolic_Link, In_Place };

inline std::string Route_Name(Route route) {
  switch (route) {
    case Route::Beside: return "Beside";
    case Route::Through_Symbolic_Link: return "Through_Symbolic_Link";
    case Route::In_Place: return "In_Place";
  }
  return "";
}

inline void PrintTo(Route route, std::ostream* out) { *out << Route_Name(route); }

class Rewrite_Test : public ::testing::Test {
 protected:
  Rewrite_Test() {
    std::filesystem::create_directory(Folder);
    Settings.Recovery_Folder = Root / "state" / "orvane" / "recovery";
    Settings.Block_Size = 4096;
  }

  // The file `File_Path` with `bytes`, and what the route needs beside it; gives
  // the path to rewrite through, or an empty path when no symbolic link can be
  // made here.
  std::filesystem::path Make_File(Route route, std::string_view bytes) {
    Write_File(File_Path, bytes);
    if (route == Route::In_Place) std::filesystem::create_hard_link(File_Path, Link_Path);
    if (route != Route::Through_Symbolic_Link) return File_Path;
    const std::filesystem::path link = Root / "links" / "song.mp3";
    std::filesystem::create_directory(link.parent_path());
    std::error_code error;
    std::filesystem::create_symlink(File_Path, link, error);
    return error ? std::filesystem::path() : link;
  }

  std::vector<Platform::Leftover> Leftovers() const {
    std::error_code error;
    std::vector<Platform::Leftover> found = Platform::Find_Leftovers(Folder, Settings.Recovery_Folder, error);
    EXPECT_FALSE(error) << error.message();
    return found;
  }

  // Nothing left behind: the folder holds the file (and its link) only, and no
  // recovery copy stays.
  void Expect_Nothing_Left(Route route) const {
    std::vector<std::string> expected{"song.mp3"};
    if (route == Route::In_Place) expected.insert(expected.begin(), "link.mp3");
    EXPECT_EQ(Names_In(Folder), expected);
    EXPECT_TRUE(Names_In(Settings.Recovery_Folder).empty());
    EXPECT_TRUE(Leftovers().empty());
  }

  Temp_Folder Root;
  std::filesystem::path Folder = Root / "album";
  std::filesystem::path File_Path = Folder / "song.mp3";
  std::filesystem::path Link_Path = Folder / "link.mp3";
  Platform::Rewrite_Settings Settings;
};

}  // namespace Orvane::Testing
