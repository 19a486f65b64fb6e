#pragma once
// The commands of orvane-cli, each on paths already taken from the command line.
// A file path runs the current-file form of an operation, a folder path its folder
// form; the core does the work, these only choose the form and print what became
// of each file. Each returns the exit status: 0 when every file went through, 1
// when any failed. With `nul_ends` (-0), each line of standard output ends with a
// NUL instead of a newline.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Journal.h"
#include "editing/Batch.h"
#include "editing/Folder_Tree.h"
#include "editing/Case_Convert.h"
#include "editing/Name_Pattern.h"

namespace Orvane::Cli {

using Paths = std::vector<std::filesystem::path>;

// What every changing command takes besides its paths, set once before it runs:
// a dry run ("would tag: PATH: title "Old" -> "New"", "would rename: ...",
// nothing written), --strict (text lost makes the exit status 1) and the journal
// each change is written to first (none when null). A run stops once its journal
// cannot be written. The journal (its path, `Journal_Path`, also in a dry run,
// when one was named) is never treated as one of the files of a folder, and a
// PATH that names it fails.
struct Change_Settings {
  bool Dry_Run = false;
  bool Strict = false;
  Journal_Writer* Journal = nullptr;
  std::filesystem::path Journal_Path;
  // -r (a folder PATH: its whole tree) and --any-case (".MP3" names too). With
  // either, a folder PATH is listed first, as `list` prints it, and the folder
  // form runs on the files so listed: those passing the MP3 test, or every file
  // for the renames. Each file stays in its own folder.
  Listing_Options Listing;
};
void Use_Settings(const Change_Settings& settings);

// `undo JOURNAL`: takes back the changes `journal` holds (opened by
// Open_For_Undo; `problem` is what that said), the last first, each file
// "restored: PATH" (or "would restore: PATH" with `dry_run`); a file changed
// since is left alone and named on standard error. Stops between two files at a
// stop signal, and once a mark cannot be written into the journal.
int Run_Undo(const std::filesystem::path& path, Undo_Journal& journal, const std::string& problem, bool dry_run,
             bool nul_ends = false);

// The MP3 files the window lists for `folder`, one full path a line, in its order
// (under the settings' Listing: the tree's, each folder's files then its subfolders).
int Run_List(const std::filesystem::path& folder, bool nul_ends = false);
// The tag of each file (each MP3 file of a folder): plain blocks, or one JSON array.
int Run_Show(const Paths& paths, bool json);
// The given fields into each file's tag; with none, every tag is written as it is.
// With `keep_v2`, the fields written also go into each file's existing ID3v2 tag.
int Run_Set(const Paths& paths, const Field_Values& values, bool nul_ends = false, bool keep_v2 = false);
// With a `pattern`, File to Tag and Tag to File go by it (Pattern_Batch.h);
// without one, by the fixed "Artist - Title" form.
int Run_File_To_Tag(const Paths& paths, bool nul_ends = false, bool keep_v2 = false,
                    const Name_Pattern* pattern = nullptr);
// ID3v2 to Tag and Tag to ID3v2 (of a folder: of each MP3 file). ID3v2 to Tag
// takes its dry run and --strict from the settings, as Run_Set does.
int Run_From_V2(const Paths& paths, bool nul_ends = false);
int Run_To_V2(const Paths& paths, bool dry_run, bool nul_ends = false);
int Run_Tag_To_File(const Paths& paths, bool dry_run, bool nul_ends = false, const Name_Pattern* pattern = nullptr);
// `number-tracks`: the MP3 files of each folder PATH numbered start, start + 1,
// ... in the window's order, and the file PATHs, in the order given, as one
// list of their own. With `keep_v2`, each file's ID3v2 tag gets "n/N" too.
int Run_Number_Tracks(const Paths& paths, int start, bool nul_ends = false, bool keep_v2 = false);
// `change-case`: the chosen tag fields of each file (of a folder: of each MP3
// file) in `style`, then, with `names`, the files' names, each change printed
// as the tag commands and the renames print theirs.
// With `keep_v2`, each file's existing ID3v2 tag gets the case change too.
int Run_Change_Case(const Paths& paths, const Case_Fields& fields, Case_Style style, bool names,
                    bool nul_ends = false, bool keep_v2 = false);
// `pattern` is Percent_20 or Underscore.
int Run_Clean_Names(const Paths& paths, std::string_view pattern, bool dry_run, bool nul_ends = false);
// The genre table, "CODE<TAB>NAME" a line.
int Run_Genres();

// What an interrupted rewrite of a file's ID3v2 tag left: unfinished new files in
// the folders of `paths` (a folder PATH, or a file PATH's folder) and the
// recovery copies of files rewritten in place (wherever their files are), each
// named on standard error as a warning. Changing commands call it first, after
// Use_Settings: a file whose recovery copy waits to be put back is then passed
// over by folder operations and fails as a PATH.
void Name_Leftovers(const Paths& paths);
// `leftovers [PATH...]`: each leftover a line, "KIND: LEFTOVER (of FILE)"; with
// `put_back`, each whole recovery copy is written back into its file ("put back:
// FILE"); with `remove`, each leftover that holds nothing the user needs (an
// unfinished new file or recovery copy, a damaged copy) is removed ("removed:
// LEFTOVER"). Exit status 1 when any could not be dealt with.
int Run_Leftovers(const Paths& paths, bool put_back, bool remove, bool nul_ends = false);

}  // namespace Orvane::Cli
