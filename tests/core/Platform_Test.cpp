#include "platform/Platform.h"

#include <gtest/gtest.h>

#include "core/Test_Files.h"

namespace Orvane {
namespace {

using namespace Testing;

// The no-replace rename and both of its fallbacks, each on its own.
class RenameTest : public ::testing::TestWithParam<std::error_code (*)(const std::filesystem::path&,
                                                                         const std::filesystem::path&)> {
 protected:
  Temp_Folder Folder;
};

TEST_P(RenameTest, MovesToAFreeName) {
  Write_File(Folder / "a.mp3", "A");
  EXPECT_FALSE(GetParam()(Folder / "a.mp3", Folder / "b.mp3"));
  EXPECT_FALSE(std::filesystem::exists(Folder / "a.mp3"));
  EXPECT_EQ(Read_File(Folder / "b.mp3"), "A");
}

TEST_P(RenameTest, NeverReplacesAFile) {
  Write_File(Folder / "a.mp3", "A");
  Write_File(Folder / "b.mp3", "B");
  EXPECT_EQ(GetParam()(Folder / "a.mp3", Folder / "b.mp3"), std::errc::file_exists);
  EXPECT_EQ(GetParam()(Folder / "a.mp3", Folder / "a.mp3"), std::errc::file_exists);
  EXPECT_EQ(Read_File(Folder / "a.mp3"), "A");
  EXPECT_EQ(Read_File(Folder / "b.mp3"), "B");
}

TEST_P(RenameTest, MissingFileLeavesNothingBehind) {
  EXPECT_EQ(GetParam()(Folder / "gone.mp3", Folder / "c.mp3"), std::errc::no_such_file_or_directory);
  EXPECT_TRUE(std::filesystem::is_empty(Folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(Rename, RenameTest,
                         ::testing::Values(&Platform::Rename_No_Replace, &Platform::Rename_By_Link,
                                           &Platform::Rename_By_Claim));

TEST(Rename, SameFileKnowsLinksFromCopies) {
  Temp_Folder folder;
  Write_File(folder / "a.mp3", "A");
  Write_File(folder / "b.mp3", "A");
  std::filesystem::create_hard_link(folder / "a.mp3", folder / "c.mp3");
  EXPECT_TRUE(Platform::Same_File(folder / "a.mp3", folder / "c.mp3"));
  EXPECT_FALSE(Platform::Same_File(folder / "a.mp3", folder / "b.mp3"));
  EXPECT_FALSE(Platform::Same_File(folder / "a.mp3", folder / "gone.mp3"));
}

// An append leaves the file in append mode; a positioned write after it must
// still land where it is told, not at the end.
TEST(File, WritesInPlaceAfterAnAppend) {
  Temp_Folder folder;
  Write_File(folder / "a.mp3", "0123456789");
  std::error_code error;
  Platform::File file = Platform::File::Open(folder / "a.mp3", Platform::File::Access::Read_Write, error);
  ASSERT_FALSE(error);
  ASSERT_FALSE(file.Append(std::string_view("abc")));
  EXPECT_EQ(file.Position(), 13u);
  ASSERT_FALSE(file.Write_At(2, std::string_view("XY")));
  ASSERT_FALSE(file.Append(std::string_view("!")));
  ASSERT_FALSE(file.Close());
  EXPECT_EQ(Read_File(folder / "a.mp3"), "01XY456789abc!");
}

// Another open of the file (another process's, or this one's) cannot take the
// lock while a File holds it.
TEST(File, OpenLockedHoldsTheLockUntilClosed) {
  Temp_Folder folder;
  Write_File(folder / "a.mp3", "0123456789");
  std::error_code error;
  Platform::File file = Platform::File::Open_Locked(folder / "a.mp3", Platform::File::Access::Read_Write, error);
  ASSERT_FALSE(error);
  EXPECT_FALSE(Lock_Is_Free(folder / "a.mp3"));
  ASSERT_FALSE(file.Close());
  EXPECT_TRUE(Lock_Is_Free(folder / "a.mp3"));
}

}  // namespace
}  // namespace Orvane
