/*
 * Checks the walk that collects files from a folder and, when asked, from its subfolders. Small
 * trees are built on disk, and the paths listed are compared in order, relative to the root. A
 * root that cannot be listed is reported through the error code, while a subfolder that cannot be
 * listed becomes an entry in Failures and the walk goes on. Further tests cover names in any case,
 * links to folders, a stop part-way, and the joining of paths as bytes.
 */
#include "editing/Folder_Tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/Test_Files.h"

namespace Orvane {
namespace {

using namespace Testing;

std::vector<std::string> Paths_Of(const Tree_Listing& listing) {
  // Copies each path into a string, so the result stays valid when the listing passed in is a
  // temporary.
  return {listing.Files.begin(), listing.Files.end()};
}

Tree_Listing Listed(const std::filesystem::path& root, Listing_Options options) {
  std::error_code error;
  Tree_Listing listing = List_Mp3_Files(root, options, error);
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. Only a
  // failure of the root shows here; callers look at Failures for the subfolders.
  EXPECT_FALSE(error) << error.message();
  return listing;
}

void Make_Files(const Temp_Folder& folder, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Parent folders are made as needed, and one that already exists is no error, so paths may
    // come in any order.
    std::filesystem::create_directories((folder / path).parent_path());
    Write_File(folder / path, "x");
  }
}

TEST(Folder_Tree, EachFoldersFilesThenItsSubfoldersByName) {
  Temp_Folder folder;
  Make_Files(folder, {"b.mp3", "A.mp3", "notes.txt", "beta/02.mp3", "beta/01.mp3", "Alpha/x.mp3",
                      "Alpha/Disc 2/y.mp3", "Alpha/Disc 1/z.mp3", "alpha2/w.mp3"});
  std::filesystem::create_directories(folder / "empty/deeper");
  // A folder's own files come before its subfolders: "Alpha/x.mp3" precedes "Alpha/Disc 1/z.mp3"
  // although D sorts before x. Folders ignore case as files do, so "Alpha" comes before "beta".
  EXPECT_EQ(Paths_Of(Listed(folder.Path(), {.Subfolders = true})),
            (std::vector<std::string>{"A.mp3", "b.mp3", "Alpha/x.mp3", "Alpha/Disc 1/z.mp3", "Alpha/Disc 2/y.mp3",
                                      "alpha2/w.mp3", "beta/01.mp3", "beta/02.mp3"}));
  // Without subfolders, the folder's own list, as the program always showed it.
  EXPECT_EQ(Paths_Of(Listed(folder.Path(), {})), (std::vector<std::string>{"A.mp3", "b.mp3"}));
  std::error_code error;
  // Takes files of any name, so notes.txt joins the eight MP3 files. The 8 folders are the root,
  // beta, Alpha, its two discs, alpha2, empty and deeper: the root and folders without files count
  // too.
  const Tree_Listing all = List_Tree(folder.Path(), true, {}, error);
  EXPECT_EQ(all.Files.size(), 9u);
  EXPECT_EQ(all.Folders, 8u);
}

TEST(Folder_Tree, NamesInAnyCaseOnlyWhenAsked) {
#ifdef _WIN32
  GTEST_SKIP() << "its files' names differ in case only, which are one name on Windows";
#endif
  Temp_Folder folder;
  Make_Files(folder, {"song.mp3", "SONG.MP3", "Song.Mp3", "demo_mp3", "mix.mp3.bak", "sub/Loud.MP3", "x.mP3"});
  // A folder whose name passes the test in any case; it must not turn up as a file in the cases
  // below.
  std::filesystem::create_directory(folder / "old.MP3");
  struct Case {
    Listing_Options Options;
    std::vector<std::string> Expected;
  };
  // The two options work separately: "sub/Loud.MP3" needs both. Spellings that differ only in case
  // come in byte order, capitals first.
  const Case cases[] = {
      {{}, {"demo_mp3", "song.mp3"}},
      {{.Any_Case = true}, {"demo_mp3", "SONG.MP3", "Song.Mp3", "song.mp3", "x.mP3"}},
      {{.Subfolders = true}, {"demo_mp3", "song.mp3"}},
      {{.Subfolders = true, .Any_Case = true},
       {"demo_mp3", "SONG.MP3", "Song.Mp3", "song.mp3", "x.mP3", "sub/Loud.MP3"}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Paths_Of(Listed(folder.Path(), test.Options)), test.Expected)
        << test.Options.Subfolders << test.Options.Any_Case;
  }
  for (const char* name : {"a.MP3", "a.Mp3", "a.mP3", "mp3", "MP3"}) EXPECT_TRUE(Passes_Mp3_Test(name, true)) << name;
  // Ignoring case does not loosen the rest of the rule: "a.MP33" holds the letters, but its last
  // three characters are "P33".
  for (const char* name : {"a.mp4", "mp", "a.MP33", "a.MP4"}) EXPECT_FALSE(Passes_Mp3_Test(name, true)) << name;
  for (const char* name : {"a.MP3", "a.Mp3", "MP3"}) EXPECT_FALSE(Passes_Mp3_Test(name, false)) << name;
}

TEST(Folder_Tree, SymbolicLinksToFoldersAreNotFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
  Temp_Folder outside;
  Make_Files(outside, {"elsewhere.mp3"});
  Temp_Folder folder;
  Make_Files(folder, {"top.mp3", "sub/inner.mp3"});
  // A loop back to the root, a link out of the tree, a link to a file.
  std::filesystem::create_directory_symlink(folder.Path(), folder / "sub/loop");
  // A relative link is resolved from the folder that holds it, so this one leads from sub back to
  // the root. Following it or the loop would list the same files again and again.
  std::filesystem::create_directory_symlink("..", folder / "sub/up");
  std::filesystem::create_directory_symlink(outside.Path(), folder / "out");
  std::filesystem::create_symlink(folder / "top.mp3", folder / "sub/linked.mp3");
  const Tree_Listing listing = Listed(folder.Path(), {.Subfolders = true});
  EXPECT_EQ(Paths_Of(listing), (std::vector<std::string>{"top.mp3", "sub/inner.mp3", "sub/linked.mp3"}));
  // A link that is passed over is not a failure.
  EXPECT_TRUE(listing.Failures.empty());
  // The root itself may be a link.
  Temp_Folder links;
  std::filesystem::create_directory_symlink(folder.Path(), links / "library");
  EXPECT_EQ(Paths_Of(Listed(links / "library", {.Subfolders = true})).size(), 3u);
}

TEST(Folder_Tree, AFolderThatCannotBeListedIsOneFailureAndTheWalkGoesOn) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows lists a folder at any depth (the \\\\?\\ prefix): none is too deep to list";
#endif
  Temp_Folder folder;
  // "zz" sorts after "deep", so finding its file shows that the walk went on past the failure.
  Make_Files(folder, {"a.mp3", "zz/last.mp3"});
  // Declared after `folder`, so it is destroyed before the folder it was built in.
  const Too_Deep deep(folder.Path());
  ASSERT_EQ(deep.Levels(), 24);
  const Tree_Listing listing = Listed(folder.Path(), {.Subfolders = true});
  EXPECT_EQ(Paths_Of(listing), (std::vector<std::string>{"a.mp3", "zz/last.mp3"}));
  // An ASSERT, because the next lines index the first failure.
  ASSERT_EQ(listing.Failures.size(), 1u);
  EXPECT_EQ(listing.Failures[0].Error, std::errc::filename_too_long);
  EXPECT_TRUE(listing.Failures[0].Folder.native().starts_with((folder / "deep").native()));
}

#ifndef _WIN32  // POSIX permissions
TEST(Folder_Tree, AFolderWithoutPermissionsIsOneFailure) {
  // Root would list the closed folder, and the failure expected below would not occur.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a folder whatever its permissions";
  Temp_Folder folder;
  Make_Files(folder, {"a.mp3", "closed/hidden.mp3", "open/seen.mp3"});
  std::filesystem::permissions(folder / "closed", std::filesystem::perms::none);
  const Tree_Listing listing = Listed(folder.Path(), {.Subfolders = true});
  // The permissions come back before any check, so an ASSERT that ends the test early cannot leave
  // the folder closed. "closed" sorts before "open", so the file in "open" shows that the walk
  // went on.
  std::filesystem::permissions(folder / "closed", std::filesystem::perms::owner_all);
  EXPECT_EQ(Paths_Of(listing), (std::vector<std::string>{"a.mp3", "open/seen.mp3"}));
  ASSERT_EQ(listing.Failures.size(), 1u);
  EXPECT_EQ(listing.Failures[0].Folder, folder / "closed");
  EXPECT_EQ(listing.Failures[0].Error, std::errc::permission_denied);
}
#endif

TEST(Folder_Tree, ARootThatCannotBeListedGivesItsError) {
  Temp_Folder folder;
  std::error_code error;
  const Tree_Listing listing = List_Mp3_Files(folder / "missing", {.Subfolders = true}, error);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(listing.Files.empty());
}

TEST(Folder_Tree, AStopEndsTheWalkBetweenFolders) {
  Temp_Folder folder;
  Make_Files(folder, {"a.mp3", "one/b.mp3", "two/c.mp3"});
  std::stop_source stop;
  std::error_code error;
  const Tree_Listing listing = List_Tree(
      folder.Path(), true, {}, error, stop.get_token(), [&](std::size_t folders, std::size_t) {
        // The count includes the root, so 2 is reached with "one". Its file is kept, and the stop
        // takes effect before "two" is listed.
        if (folders == 2) stop.request_stop();
      });
  EXPECT_TRUE(listing.Stopped);
  EXPECT_EQ(Paths_Of(listing), (std::vector<std::string>{"a.mp3", "one/b.mp3"}));
}

}  // namespace
}  // namespace Orvane

namespace Orvane {
namespace {

// The bytes orvane-cli prints for many paths of one folder are those of Join.
TEST(Folder_Tree, AppendJoinedGivesTheBytesOfJoin) {
  // The folders come with and without a closing slash, empty, and as the bare root, since these
  // decide whether a separator is added. One name starts with a slash itself.
  const std::pair<std::string, std::string> cases[] = {
      {"/a", "b.mp3"}, {"/a/", "b.mp3"}, {"", "b.mp3"}, {".", "Album/01 Song.mp3"}, {"a", "/x.mp3"}, {"/", "c"}};
  for (const auto& [folder, name] : cases) {
    // Text already in the buffer must stay as it is and have no part in the choice of separator,
    // which depends on the folder and the name alone.
    std::string joined = "prefix";
    Platform::Append_Joined(joined, folder, name);
    EXPECT_EQ(joined, "prefix" + Platform::Path_Bytes(Platform::Join(folder, name))) << folder << " " << name;
  }
}

}  // namespace
}  // namespace Orvane
