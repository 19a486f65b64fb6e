#pragma once
// Rewriting a file whose head grows or shrinks, so that every byte after the
// head moves, while the file stays the same file: owner, group, mode, extended
// attributes and ACL, hard links and symbolic links all keep what they were.
// Nothing here throws.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "platform/Platform.h"

namespace Orvane::Platform {

// Why a rewrite could not be done. Each message reads after "PATH: ".
enum class Rewrite_Error {
  // Another program changed or replaced the file since it was read.
  Changed_While_Writing = 1,
  // No new file can be made beside it, nor a recovery copy to rewrite it in place.
  Cannot_Create_In_Folder,
  // No space left, or the quota used up; equal to std::errc::no_space_on_device.
  Disk_Full,
  // A new file cannot get its owner, mode or an attribute, nor can a recovery copy be made.
  Cannot_Keep_Attributes,
  // It has other hard links, so it must be rewritten in place, and no recovery copy can be made.
  No_Recovery_Copy,
  // Rewriting in place failed part-way and the file could not be put back: its recovery copy stays.
  Recovery_Copy_Kept,
  // A recovery copy is incomplete or damaged, and is not put back.
  Damaged_Recovery_Copy,
  // The path now names another file than the one the recovery copy was made from.
  Not_The_Same_File,
};
std::error_code make_error_code(Rewrite_Error error);

// The folder for recovery copies: $XDG_STATE_HOME/orvane/recovery, or
// ~/.local/state/orvane/recovery. Empty when neither can be told (no home).
// Only named here: a rewrite creates it (mode 0700) when it needs it.
std::filesystem::path Default_Recovery_Folder();

// The points of a rewrite at which Rewrite_Settings::Before_Step is called.
enum class Rewrite_Step {
  Write_New_Block,       // beside: a block of the new file is about to be written
  Replace_Original,      // beside: the new file, whole and synced, is about to be checked and renamed over the original
  Write_Recovery_Block,  // in place: a block of the recovery copy is about to be written
  Start_In_Place,        // in place: the recovery copy is synced; the original is about to be checked and changed
  Move_Block,            // in place: a block is about to be moved (the head counts as one)
  Finish_In_Place,       // in place: the file is synced; the recovery copy is about to be removed
};

struct Rewrite_Settings {
  // Where recovery copies go; empty: the file can only be rewritten beside itself.
  std::filesystem::path Recovery_Folder = Default_Recovery_Folder();
  // Bytes moved by each read and write. Tests make it small, to have many steps.
  std::size_t Block_Size = std::size_t{1} << 20;
  // Called before each step, for tests that act between two steps (append to the
  // file, kill the process). Empty in normal use.
  std::function<void(Rewrite_Step)> Before_Step;
  // The caller's File holds the file's lock (File::Open_Locked): it is not taken
  // again, which would wait for the caller for ever.
  bool Locked_By_Caller = false;
};

// Puts `head` in the place of the first `old_head_size` bytes of the file at
// `path`, keeping every byte after them; for a head of another size than the old
// one (the caller decides any padding). `file` is the caller's handle, through
// which it read the head: the file must still be as it was when `file` was opened
// (length and modification time), else nothing is written. `file` stays open;
// after a rewrite beside the original it reads the former file, so close it.
//
// Symbolic links are followed and stay links. An advisory lock (flock) on the file
// is held throughout, so that other Orvane processes wait. Two routes:
// - Beside: a new file (".orvane-NAME-XXXXXX" in the file's folder) gets the
//   new contents, the owner, group, mode, extended attributes and ACL; it is
//   synced and renamed over the original only if the original is still the same
//   file, unchanged (length, modification and change times). A kill at any moment
//   leaves the old file or the new one whole in the original's place.
// - In place, when the file has other hard links, when no file can be created in
//   its folder, or when a new file cannot be given its owner or an attribute: the
//   whole file is first copied, with its path and stamp, to a synced recovery copy
//   in settings.Recovery_Folder; then the bytes are moved within the file (growing:
//   extended first, with the space reserved; shrinking: cut last) and synced; then
//   the recovery copy is removed. A kill part-way leaves that recovery copy whole;
//   Find_Leftovers names it and Put_Back restores the file from it.
//
// On failure the file is as it was and nothing is left behind, with two
// exceptions that keep the recovery copy: Recovery_Copy_Kept (in place, a write
// failed and the file could not be put back), and Changed_While_Writing found
// after the bytes moved in place (a program that ignores the lock changed the
// length meanwhile). Errors: Rewrite_Error values, std::errc::invalid_argument
// when the file is shorter than old_head_size, or the system's error for the
// file itself.
std::error_code Replace_Head(File& file, const std::filesystem::path& path, std::uint64_t old_head_size,
                             std::string_view head, const Rewrite_Settings& settings = {});

// What a rewrite cut short (killed, the machine stopped) leaves behind.
enum class Leftover_Kind {
  Unfinished_New_File,       // a new file beside its original that never replaced it: the original is whole
  Recovery_Copy,             // the whole former contents of a file rewritten in place: put it back with Put_Back
  Unfinished_Recovery_Copy,  // a recovery copy cut short before the file was touched: the file is whole
  Damaged_Recovery_Copy,     // a recovery copy that does not check out, of a file that changed since
};

struct Leftover {
  Leftover_Kind Kind = Leftover_Kind::Unfinished_New_File;
  std::filesystem::path Path;        // the leftover itself
  std::filesystem::path Belongs_To;  // the file it was made for; empty when that cannot be told
};

// The leftovers of cut-short rewrites: the unfinished new files in `folder` (none
// when it is empty) and every recovery copy in `recovery_folder` (whichever
// folder its file is in; none when it is empty or missing), sorted by path. Files
// a running rewrite is still working on are not listed. A recovery copy is read
// whole to check it. On failure the result is empty and `error` says why.
std::vector<Leftover> Find_Leftovers(const std::filesystem::path& folder, const std::filesystem::path& recovery_folder,
                                     std::error_code& error);

// Writes the former contents held by the recovery copy at `recovery_copy` back
// into the file it names, which must still be the same file (same inode), then
// removes the copy. The copy stays when anything fails: Damaged_Recovery_Copy,
// Not_The_Same_File, Disk_Full, or the system's error. Putting back twice, or
// after a kill part-way through putting back, is safe.
std::error_code Put_Back(const std::filesystem::path& recovery_copy);

// Removes a leftover (a name Find_Leftovers gives: ".orvane-..." or
// "recovery-..."); refuses other names with std::errc::invalid_argument and one
// a running rewrite holds with std::errc::device_or_resource_busy. Removing a
// Recovery_Copy gives up the file's former contents.
std::error_code Remove_Leftover(const std::filesystem::path& leftover);

}  // namespace Orvane::Platform

template <>
struct std::is_error_code_enum<Orvane::Platform::Rewrite_Error> : std::true_type {};
