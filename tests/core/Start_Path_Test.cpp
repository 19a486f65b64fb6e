/*
 * Checks how Find_Target sorts a path into a folder, an MP3 file, another file or something
 * unusable, and which folder and file it reports. The tests build a small tree in a temporary
 * folder, pass paths in various spellings and compare the resulting Path_Target. Paths compare
 * element by element, so a leftover "." or trailing slash in a result would fail.
 */
#include "editing/Start_Path.h"

#include <gtest/gtest.h>

#include "core/Test_Files.h"
#include "platform/Platform.h"

namespace Orvane {
namespace {

using namespace Testing;

TEST(StartPath, TellsFoldersFromFilesTheListShowsAndOthers) {
#ifdef _WIN32
  // Returns from the test at once, so on Windows none of the cases below run.
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
  Temp_Folder folder;
  std::filesystem::create_directory(folder / "music");
  Write_File(folder / "music" / "a.mp3", "x");
  Write_File(folder / "music" / "SONG.MP3", "x");
  std::filesystem::create_symlink(folder / "music", folder / "link");
  const std::filesystem::path music = folder / "music";
  struct Case {
    std::filesystem::path given;
    Path_Kind kind;
    std::filesystem::path listed;
    std::filesystem::path file;
  };
  // Dots and a trailing slash are folded away, but a link to a folder keeps its own name instead
  // of its target's. SONG.MP3 counts as Other_File because of its upper-case ending, yet its
  // folder and file are still reported.
  const Case cases[] = {
      {music, Path_Kind::Folder, music, {}},
      {music.string() + "/", Path_Kind::Folder, music, {}},
      {folder / "music" / ".." / "music" / ".", Path_Kind::Folder, music, {}},
      {folder / "link", Path_Kind::Folder, folder / "link", {}},
      {music / "a.mp3", Path_Kind::Mp3_File, music, music / "a.mp3"},
      {folder / "music" / "." / "a.mp3", Path_Kind::Mp3_File, music, music / "a.mp3"},
      {music / "SONG.MP3", Path_Kind::Other_File, music, music / "SONG.MP3"},
  };
  for (const Case& c : cases) {
    const Path_Target target = Find_Target(c.given);
    EXPECT_EQ(target.Kind, c.kind) << c.given;
    EXPECT_EQ(target.Folder, c.listed) << c.given;
    EXPECT_EQ(target.File, c.file) << c.given;
    EXPECT_FALSE(target.Error) << c.given;
  }
  // The file is keyed as the list keys it, so the window can find its entry.
  EXPECT_EQ(Find_Target(music / "a.mp3").File, Platform::Join(music, "a.mp3"));
}

TEST(StartPath, NothingThereIsUnusableAndSaysWhy) {
  Temp_Folder folder;
  // A missing file, a missing parent folder and an empty path must all give the same error.
  for (const std::filesystem::path& path : {folder / "gone", folder / "gone" / "a.mp3", std::filesystem::path()}) {
    const Path_Target target = Find_Target(path);
    EXPECT_EQ(target.Kind, Path_Kind::Unusable) << path;
    EXPECT_EQ(target.Error, std::errc::no_such_file_or_directory) << path;
  }
}

TEST(StartPath, RelativePathsStartAtTheCurrentFolder) {
  Temp_Folder folder;
  Write_File(folder / "b.mp3", "x");
  // The current folder is shared by the whole process, so it is put back before any check and
  // before the temporary folder is removed.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  const Path_Target file = Find_Target("b.mp3");
  const Path_Target here = Find_Target(".");
  std::filesystem::current_path(before);
  EXPECT_EQ(file.Kind, Path_Kind::Mp3_File);
  // The current folder is reported with links resolved, so the expected path is made canonical in
  // case the temporary folder lies behind a link.
  EXPECT_EQ(file.File, std::filesystem::canonical(folder.Path()) / "b.mp3");
  EXPECT_EQ(here.Kind, Path_Kind::Folder);
  EXPECT_EQ(here.Folder, std::filesystem::canonical(folder.Path()));
}

}  // namespace
}  // namespace Orvane
