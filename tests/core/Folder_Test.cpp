#include "editing/Folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/Test_Files.h"

namespace Orvane {
namespace {

using namespace Testing;

TEST(Folder, ListsFilesSortedIgnoringCaseAndNoFolders) {
  Temp_Folder folder;
  for (const char* name : {"b.mp3", "A.mp3", "c.txt", "B.MP3", "a.mp3"}) Write_File(folder / name, "x");
  std::filesystem::create_directory(folder / "old.mp3");
  std::filesystem::create_symlink(folder / "old.mp3", folder / "link-to-folder.mp3");
  std::filesystem::create_symlink(folder / "a.mp3", folder / "link.mp3");
  std::error_code error;
  const Name_List list = List_Folder(folder.Path(), error);
  const std::vector<std::string> names(list.begin(), list.end());
  EXPECT_FALSE(error);
  EXPECT_EQ(names, (std::vector<std::string>{"A.mp3", "a.mp3", "B.MP3", "b.mp3", "c.txt", "link.mp3"}));
}

// The listing's sort works eight bytes at a time; names that share long prefixes,
// differ only in case or end inside a chunk must still come out in plain order.
TEST(Folder, SortAgreesWithAPlainComparison) {
  Temp_Folder folder;
  std::mt19937 random(7);
  const std::string alphabet = "aAbB- 1\xE9.";
  std::set<std::string> made;
  while (made.size() < 400) {
    std::string name = "Artist - ";  // a shared prefix longer than one chunk
    if (random() % 4 == 0) name.clear();
    const std::size_t length = 1 + random() % 20;
    for (std::size_t i = 0; i < length; ++i) name += alphabet[random() % alphabet.size()];
    if (name == "." || name == "..") continue;
    if (made.insert(name).second) Write_File(folder / name, "");
  }
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  std::vector<std::string> expected(made.begin(), made.end());
  std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
    const bool a_first = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
      return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
    });
    const bool b_first = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) {
      return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
    });
    return a_first || (!b_first && a < b);
  });
  std::error_code error;
  const Name_List list = List_Folder(folder.Path(), error);
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), expected);
}

TEST(Folder, UnreadableFolderGivesNothing) {
  Temp_Folder folder;
  std::error_code error;
  EXPECT_TRUE(List_Folder(folder / "gone", error).empty());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  Write_File(folder / "file", "x");
  EXPECT_TRUE(List_Folder(folder / "file", error).empty());
  EXPECT_TRUE(error);
}

TEST(Folder, Mp3TestLooksAtTheLastThreeCharacters) {
  for (std::string_view name : {"song.mp3", "demo_mp3", "mp3", ".mp3"}) EXPECT_TRUE(Is_Mp3_Name(name)) << name;
  for (std::string_view name : {"SONG.MP3", "Song.Mp3", "mix.mp3.bak", "mp", ""}) EXPECT_FALSE(Is_Mp3_Name(name)) << name;
}

TEST(Folder, DisplayNameReplacesWhatIsNotUtf8) {
  EXPECT_EQ(Display_Name("Café.mp3"), "Café.mp3");
  EXPECT_EQ(Display_Name("Caf\xE9.mp3"), "Caf\uFFFD.mp3");
  EXPECT_EQ(Display_Name("\xC0\xAF"), "\uFFFD\uFFFD");  // overlong form
}

TEST(Folder, ReasonsReadAsPlainWords) {
  EXPECT_EQ(Reason(std::make_error_code(std::errc::no_such_file_or_directory)), "it no longer exists");
  EXPECT_EQ(Reason(std::make_error_code(std::errc::file_exists)), "a file with the new name already exists");
  EXPECT_EQ(Reason(std::make_error_code(std::errc::operation_not_permitted)), "it is read-only or access is denied");
}

}  // namespace
}  // namespace Orvane
