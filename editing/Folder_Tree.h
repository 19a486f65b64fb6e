#pragma once
// A folder with every folder below it, as a library is laid out
// (Artist/Album/tracks): its files listed in one fixed order, each by its path
// relative to the folder.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string_view>
#include <system_error>
#include <vector>

#include "editing/Folder.h"

namespace Orvane {

// Which files a listing shows: those of the folder alone or of its whole tree,
// and whether the MP3 test ignores case. Both off is the program's own listing.
struct Listing_Options {
  bool Subfolders = false;
  bool Any_Case = false;

  bool operator==(const Listing_Options&) const = default;
};

// The MP3 test under `any_case`: the last three characters are "mp3" in any
// case ("SONG.MP3", "Song.Mp3" pass); without it, Is_Mp3_Name.
bool Passes_Mp3_Test(std::string_view name, bool any_case);

// A subfolder of a walk that could not be listed, by its full path, and why.
struct Subfolder_Failure {
  std::filesystem::path Folder;
  std::error_code Error;
};

// The files of a tree, each a path relative to its root with "/" between the
// parts ("Album/01 Song.mp3"; a file of the root is its bare name). The order is
// fixed: a folder's files as List_Folder sorts them, then each of its subfolders
// by name in the same order, walked so in turn.
struct Tree_Listing {
  Name_List Files;
  std::vector<Subfolder_Failure> Failures;  // in the order the walk met them
  std::size_t Folders = 0;                  // folders listed, the root among them
  bool Stopped = false;                     // a stop was requested; the listing is partial
};

// Called after each folder listed with the folders and files listed so far.
using Walk_Observer = std::function<void(std::size_t folders, std::size_t files)>;

// Called for each folder a walk lists, in the walk's order: its path relative to
// the root ("" for the root, "Artist/Album" below it) and its wanted files,
// sorted as List_Folder sorts them.
using Folder_Visit = std::function<void(std::string_view folder, const Name_List& files)>;
// Called for each subfolder that could not be listed, when the walk meets it.
using Folder_Failure_Visit = std::function<void(const Subfolder_Failure& failure)>;

struct Walk_Counts {
  std::size_t Folders = 0;  // folders listed, the root among them
  std::size_t Files = 0;    // files visited
  bool Stopped = false;     // a stop was requested; the walk is partial
};

// The walk of List_Tree without keeping the listing: each folder's files are
// handed to `visit` as the folder is listed, so that a job that needs one
// folder at a time (printing the listing, say) holds no more than one folder.
Walk_Counts Walk_Tree(const std::filesystem::path& root, bool subfolders, const Name_Test& wanted,
                      std::error_code& error, const Folder_Visit& visit, const Folder_Failure_Visit& failed,
                      std::stop_token stop = {});

// Lists the files of `root` and, with `subfolders`, of every folder below it,
// keeping the names `wanted` accepts (all when it is empty). A symbolic link to
// a folder is never followed (so a walk never loops and never leaves the tree),
// and is no file either; the root itself may be a link. A subfolder that cannot
// be listed is one Subfolder_Failure and the walk goes on; a root that cannot be
// listed gives no files and `error`. The walk looks at `stop` between folders.
// Memory: the paths back to back, about their length plus 16 bytes a file.
Tree_Listing List_Tree(const std::filesystem::path& root, bool subfolders, const Name_Test& wanted,
                       std::error_code& error, std::stop_token stop = {}, const Walk_Observer& observer = {});

// The MP3 files the list shows for `root` under `options`.
Tree_Listing List_Mp3_Files(const std::filesystem::path& root, const Listing_Options& options,
                            std::error_code& error, std::stop_token stop = {}, const Walk_Observer& observer = {});

// Paths relative to a root as a Name_List, in the order given.
Name_List Name_List_Of(const std::vector<std::string>& paths);

}  // namespace Orvane
