/*
 * Walks a folder, or a folder with everything below it, and hands over the accepted names one
 * folder at a time in a fixed order. The walk keeps its own stack of relative paths instead of
 * recursing, so a deep tree costs no call frames. The listing functions run that walk with a
 * callback that packs each name, prefixed with its folder's relative path, into one byte buffer
 * with spans. A root that fails ends the walk with an error, while a failing subfolder is reported
 * and passed over.
 */
#include "editing/Folder_Tree.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Platform.h"

namespace Orvane {

bool Passes_Mp3_Test(std::string_view name, bool any_case) {
  if (!any_case) return Is_Mp3_Name(name);
  // For a shorter name the unsigned size() - 3 below would wrap around.
  if (name.size() < 3) return false;
  const std::string_view end = name.substr(name.size() - 3);
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  return fold(end[0]) == 'm' && fold(end[1]) == 'p' && end[2] == '3';
}

namespace {

// Appends one path to the shared bytes and records where it lies. The start is taken first, so the
// span covers folder, slash and name: "Album" and "a.mp3" appended at byte 10 give start 10, size
// 11.
void Append_Path(Platform::Folder_Names& out, std::string_view folder, std::string_view name) {
  const std::size_t start = out.Bytes.size();
  if (!folder.empty()) {
    out.Bytes.append(folder);
    out.Bytes += '/';
  }
  out.Bytes.append(name);
  out.Spans.push_back({start, out.Bytes.size() - start});
}

}  // namespace

Walk_Counts Walk_Tree(const std::filesystem::path& root, bool subfolders, const Name_Test& wanted,
                      std::error_code& error, const Folder_Visit& visit, const Folder_Failure_Visit& failed,
                      std::stop_token stop) {
  error.clear();
  Walk_Counts counts;
  // The folders still to walk, by their paths relative to the root, the next one
  // last. A folder's subfolders go on in reverse, so that they come off by name.
  std::vector<std::string> pending = {std::string()};
  // With subfolders A and B, B is pushed before A, so A comes off next and its own subfolders land
  // above B: root, A, all below A, then B.
  while (!pending.empty()) {
    if (stop.stop_requested()) {
      counts.Stopped = true;
      break;
    }
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    const bool is_root = folder.empty();
    const std::filesystem::path path = is_root ? root : Platform::Join(root, folder);
    std::error_code folder_error;
    Platform::Folder_Entries entries;
    if (subfolders) {
      // A subfolder is opened as what it was listed as: a link put in its place
      // meanwhile is not followed.
      entries = Platform::List_Folder_Entries(path, is_root, folder_error);
    } else {
      entries.Files = Platform::List_File_Names(path, folder_error);
    }
    if (folder_error) {
      // The root is the first folder taken, so nothing has been visited yet and the counts are
      // still zero.
      if (is_root) {
        error = folder_error;
        return counts;
      }
      if (failed) failed({path, folder_error});
      continue;
    }
    ++counts.Folders;
    Name_List files = Sort_Folder_Names(std::move(entries.Files));
    if (wanted) files.Keep_If(wanted);
    counts.Files += files.size();
    if (subfolders && !entries.Folders.Spans.empty()) {
      const Name_List below = Sort_Folder_Names(std::move(entries.Folders));
      // The test compares before it decrements, so the unsigned index stops after 0 without
      // wrapping.
      for (std::size_t i = below.size(); i-- > 0;) {
        std::string next = folder;
        if (!next.empty()) next += '/';
        next.append(below[i]);
        pending.push_back(std::move(next));
      }
    }
    // Runs even when no name was accepted, so the callback sees as many folders as the count
    // holds.
    visit(folder, files);
  }
  return counts;
}

Tree_Listing List_Tree(const std::filesystem::path& root, bool subfolders, const Name_Test& wanted,
                       std::error_code& error, std::stop_token stop, const Walk_Observer& observer) {
  Tree_Listing listing;
  Platform::Folder_Names out;
  const Walk_Counts counts = Walk_Tree(
      root, subfolders, wanted, error,
      [&](std::string_view folder, const Name_List& files) {
        for (const std::string_view name : files) Append_Path(out, folder, name);
        ++listing.Folders;
        if (observer) observer(listing.Folders, out.Spans.size());
      },
      [&](const Subfolder_Failure& failure) { listing.Failures.push_back(failure); }, std::move(stop));
  listing.Stopped = counts.Stopped;
  if (error) return listing;
  listing.Files = Name_List(std::move(out));
  return listing;
}

Tree_Listing List_Mp3_Files(const std::filesystem::path& root, const Listing_Options& options,
                            std::error_code& error, std::stop_token stop, const Walk_Observer& observer) {
  const bool any_case = options.Any_Case;
  return List_Tree(
      root, options.Subfolders, [any_case](std::string_view name) { return Passes_Mp3_Test(name, any_case); }, error,
      std::move(stop), observer);
}

Name_List Name_List_Of(const std::vector<std::string>& paths) {
  Platform::Folder_Names names;
  for (const std::string& path : paths) Append_Path(names, {}, path);
  return Name_List(std::move(names));
}

}  // namespace Orvane
