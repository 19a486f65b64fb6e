#include "platform/Platform.h"

#include <gtest/gtest.h>

#include "core/Test_Files.h"

namespace Orvane {
namespace {

using namespace Testing;

TEST(Rename, MovesToAFreeName) {
  Temp_Folder folder;
  Write_File(folder / "a.mp3", "A");
  EXPECT_FALSE(Platform::Rename_No_Replace(folder / "a.mp3", folder / "b.mp3"));
  EXPECT_FALSE(std::filesystem::exists(folder / "a.mp3"));
  EXPECT_EQ(Read_File(folder / "b.mp3"), "A");
}

TEST(Rename, NeverReplacesAFile) {
  Temp_Folder folder;
  Write_File(folder / "a.mp3", "A");
  Write_File(folder / "b.mp3", "B");
  EXPECT_EQ(Platform::Rename_No_Replace(folder / "a.mp3", folder / "b.mp3"), std::errc::file_exists);
  EXPECT_EQ(Platform::Rename_No_Replace(folder / "a.mp3", folder / "a.mp3"), std::errc::file_exists);
  EXPECT_EQ(Read_File(folder / "a.mp3"), "A");
  EXPECT_EQ(Read_File(folder / "b.mp3"), "B");
  EXPECT_EQ(Platform::Rename_No_Replace(folder / "gone.mp3", folder / "c.mp3"), std::errc::no_such_file_or_directory);
}

TEST(Rename, SameFileKnowsLinksFromCopies) {
  Temp_Folder folder;
  Write_File(folder / "a.mp3", "A");
  Write_File(folder / "b.mp3", "A");
  std::filesystem::create_hard_link(folder / "a.mp3", folder / "c.mp3");
  EXPECT_TRUE(Platform::Same_File(folder / "a.mp3", folder / "c.mp3"));
  EXPECT_FALSE(Platform::Same_File(folder / "a.mp3", folder / "b.mp3"));
  EXPECT_FALSE(Platform::Same_File(folder / "a.mp3", folder / "gone.mp3"));
}

}  // namespace
}  // namespace Orvane
