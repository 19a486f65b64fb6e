/*
 * Carries out the operations of the command line. The run functions build a Reporter, go through
 * the paths given, hand files or folders to the editing functions and return the Reporter's exit
 * status. For_Each_Path chooses between an operation's file, folder and set forms, and
 * For_Each_Mp3_Path builds all three from one function that treats a single file. The settings and
 * the two sets of kept-out files are shared state: Use_Settings replaces them all, so it has to
 * run before Name_Leftovers, which adds the damaged files, and both before an operation that
 * changes files.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stop_token>
#include <string>
#include <system_error>

#include "cli/Journal.h"
#include "cli/Json_Output.h"
#include "cli/Plain_Output.h"
#include "cli/Reporter.h"
#include "editing/Folder.h"
#include "editing/Id3v2_Step.h"
#include "editing/Pattern_Batch.h"
#include "editing/Track_Number.h"
#include "platform/Platform.h"
#include "platform/Rewrite.h"
#include "tag/Genres.h"
#include "tag/Tag_File.h"

namespace Orvane::Cli {

namespace {

// Run_To_V2, Run_Tag_To_File, Run_Clean_Names and Run_Undo take their dry run as a parameter and
// do not look at Settings.Dry_Run, so a caller has to pass it to them.
Change_Settings Settings;
// The files no folder operation treats: the run's journal, and files an
// interrupted rewrite left damaged (whose recovery copy is to be put back first).
Kept_Out Kept;
// A file added here is added to Kept as well: Kept alone holds a file back from the folder forms,
// and this set tells which message a file named directly gets.
Kept_Out Damaged;

// Kept holds the journal and the damaged files, so what is in Kept but not in Damaged is the
// journal. A journal that is itself damaged counts as damaged.
bool Is_Journal(const std::filesystem::path& file) {
  return !Settings.Journal_Path.empty() && !Kept.Empty() && Kept.Holds(file) && (Damaged.Empty() || !Damaged.Holds(file));
}
bool Is_Damaged(const std::filesystem::path& file) { return !Damaged.Empty() && Damaged.Holds(file); }

// A run that writes a journal stops once it cannot: nothing may change without
// its record.
void Watch_Journal(Reporter& reporter) {
  reporter.Watch_Journal(Settings.Journal, "so that nothing is changed without its record in the journal");
}

// One look at each path named on the command line decides between the file and
// the folder form; the files inside a folder are known from its listing alone.
enum class Path_Kind { Missing, File, Folder };

// Reports a missing or unreadable path itself, so callers just skip Missing. Links are followed,
// so a link to a folder is a Folder, and whatever exists and is not a folder is a File.
Path_Kind Kind_Of(const std::filesystem::path& path, Reporter& reporter) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested before the error code, since a missing path can set both; the other way round the
  // system's reason would replace this plainer message.
  if (status.type() == std::filesystem::file_type::not_found) {
    reporter.Failure(path, "no such file or folder");
    return Path_Kind::Missing;
  }
  if (error) {
    reporter.Failure(path, Reason(error));
    return Path_Kind::Missing;
  }
  return status.type() == std::filesystem::file_type::directory ? Path_Kind::Folder : Path_Kind::File;
}

// Run_List does not call Kind_Of first, so a missing folder can get as far as the listing and
// needs its own wording here too.
void Folder_Failure(Reporter& reporter, const std::filesystem::path& folder, const std::error_code& error) {
  reporter.Failure(folder, error == std::errc::no_such_file_or_directory ? std::string("no such folder")
                                                                         : "cannot list the folder: " + Reason(error));
}

// The window's list of a folder: its MP3 files in the window's order.
Name_List Mp3_Names(const std::filesystem::path& folder, std::error_code& error) {
  Name_List names = List_Folder(folder, error);
  names.Keep_If(Is_Mp3_Name);
  return names;
}

// Compares the options as a whole with their defaults: any one that differs sends folders through
// the set form instead of the folder form.
bool Listing_Changed() { return Settings.Listing != Listing_Options{}; }

// A folder PATH under -r or --any-case: the files to treat, each subfolder that
// could not be listed reported as a failure. The walk stops at a stop signal.
File_Set Listed_Files(const std::filesystem::path& folder, bool mp3_only, Reporter& reporter,
                      std::error_code& error) {
  const bool any_case = Settings.Listing.Any_Case;
  const Name_Test wanted =
      mp3_only ? Name_Test([any_case](std::string_view name) { return Passes_Mp3_Test(name, any_case); }) : Name_Test();
  // The callback ignores its two counts; it is there so that the reporter is asked about a stop
  // while a long walk is still going on. `error` concerns `folder` itself and is left to the
  // caller, while failures below it are reported here.
  Tree_Listing listing = List_Tree(folder, Settings.Listing.Subfolders, wanted, error, reporter.Stop_Token(),
                                   [&](std::size_t, std::size_t) { reporter.Stopping(); });
  for (const Subfolder_Failure& failure : listing.Failures) {
    reporter.Failure(failure.Folder, "cannot list the folder: " + Reason(failure.Error));
  }
  // The names are relative to `folder`, which is why the two travel together.
  return {folder, std::move(listing.Files)};
}

// Runs the file form or the folder form of an operation on each path, reporting
// every file as it is done.
// `on_set` is the set form, used under -r or --any-case on the files listed
// (with `mp3_only`, those passing the MP3 test; else every file).
template <typename On_File, typename On_Folder, typename On_Set>
int For_Each_Path(const Paths& paths, Reporter& reporter, On_File on_file, On_Folder on_folder, On_Set on_set,
                  bool mp3_only) {
  // Counts missing and refused paths as well, so that the progress reaches paths.size() unless the
  // run is stopped.
  std::size_t done = 0;
  for (const std::filesystem::path& path : paths) {
    if (reporter.Stopping()) break;
    switch (Kind_Of(path, reporter)) {
      case Path_Kind::Missing: break;
      case Path_Kind::File:
        // Here a file was named directly, so leaving it out in silence would mislead: it is
        // counted as done and reported as a failure. No MP3 name test is made on this route.
        if (Is_Damaged(path)) {
          reporter.File_Done();
          reporter.Failure(path, "an interrupted rewrite left it damaged: orvane-cli leftovers --put-back puts it back");
        } else if (Is_Journal(path)) {
          reporter.File_Done();
          reporter.Failure(path, "is the journal of this run");
        } else {
          reporter.Report(on_file(path));
        }
        break;
      case Path_Kind::Folder:
        // With default options the operation's folder form does its own listing, and `mp3_only`
        // plays no part.
        if (!Listing_Changed()) {
          reporter.Report_Folder(path, on_folder(path, reporter.Observer(), reporter.Stop_Token()));
          break;
        }
        {
          std::error_code error;
          const File_Set files = Listed_Files(path, mp3_only, reporter, error);
          Folder_Summary summary;
          // A walk cut short by a stop gives only part of the files, so none of them is treated
          // and the summary stays empty.
          if (!reporter.Stopping()) summary = on_set(files, reporter.Observer(), reporter.Stop_Token());
          // Set after on_set, whose result replaces the whole summary and would wipe out the
          // listing's error.
          summary.Folder_Error = error;
          reporter.Report_Folder(path, summary);
        }
        break;
    }
    reporter.Progress().Step(++done, paths.size());
  }
  return reporter.Exit_Status();
}

// Streams the tags of many files as plain blocks or as one JSON array, writing
// each file as soon as it has been read.
class Tag_Printer {
 public:
  // The bracket goes out before any file is read, so Finish has to be called on every route for
  // the array to be closed.
  Tag_Printer(Reporter& reporter, bool json) : Reporter_(reporter), Json(json) {
    if (Json) Reporter_.Out("[");
  }

  void Print(const std::filesystem::path& path) {
    const Tags_Read read = Taglib_Id3v2().Read_Tags(path);
    // Leaves before Block and First are touched, so a file that cannot be read puts no stray comma
    // or blank line in the output.
    if (read.V1.Error) {
      Reporter_.File_Done();
      return Reporter_.Failure(path, Reason(read.V1.Error));
    }
    Block.clear();
    if (Json) {
      // The separator goes in front of each object but the first, since the printer never knows
      // which file is the last. Two files give "[", newline, object, comma, newline, object,
      // newline, "]".
      Block = First ? "\n" : ",\n";
      Block += Json_Object(path, read);
    } else {
      if (!First) Block = "\n";
      Append_Plain_Block(Block, Reporter_.Out_Path(path), read);
    }
    First = false;
    Reporter_.Out(Block);
    Reporter_.File_Done();
    // The ID3v1 tag is shown all the same; the damaged ID3v2 tag counts as a failure.
    if (read.V2_Error) Reporter_.Failure(path, Reason(read.V2_Error));
  }

  void Finish() {
    // With no file printed the array closes on the same line, as "[]".
    if (Json) Reporter_.Out(First ? "]\n" : "\n]\n");
  }

 private:
  Reporter& Reporter_;
  bool Json;
  bool First = true;
  std::string Block;  // reused: one file's text at a time
};

}  // namespace

int Run_List(const std::filesystem::path& folder, bool nul_ends) {
  Reporter reporter(Change::Tag);
  if (nul_ends) reporter.End_Lines_With_Nul();
  std::error_code error;
  std::string line;
  std::string path;
  // Serves both ways of listing. `path` and `line` live outside it, so their memory is used again
  // from one file to the next.
  const auto print = [&](std::string_view folder_bytes, const Name_List& names) {
    for (const std::string_view name : names) {
      if (reporter.Stopping()) break;
      path.clear();
      Platform::Append_Joined(path, folder_bytes, name);
      line.clear();
      reporter.Append_Out_Path(line, path);
      line += reporter.Line_End();
      reporter.Out(line);
      reporter.File_Done();
    }
  };
  const std::string root_bytes = Platform::Path_Bytes(folder);
  if (Listing_Changed()) {
    // A library is printed folder by folder as the walk lists it: the first
    // lines come at once, and only one folder's names are held at a time.
    const bool any_case = Settings.Listing.Any_Case;
    std::string folder_bytes;
    Walk_Tree(
        folder, Settings.Listing.Subfolders, [any_case](std::string_view name) { return Passes_Mp3_Test(name, any_case); },
        error,
        [&](std::string_view below, const Name_List& names) {
          // The walk may still deliver a folder after a stop; nothing more is printed then.
          if (reporter.Stopping()) return;
          folder_bytes.clear();
          Platform::Append_Joined(folder_bytes, root_bytes, below);
          // `below` is empty for the root folder itself, whose bytes are then used as they were
          // given. For root "Music" and below "Jazz/Live" the names are joined to "Music" joined
          // with "Jazz/Live".
          print(below.empty() ? root_bytes : folder_bytes, names);
        },
        [&](const Subfolder_Failure& failure) {
          reporter.Failure(failure.Folder, "cannot list the folder: " + Reason(failure.Error));
        },
        reporter.Stop_Token());
  } else {
    print(root_bytes, Mp3_Names(folder, error));
  }
  // Checked after the printing, so lines already written stay and the failure still counts in the
  // exit status.
  if (error) Folder_Failure(reporter, folder, error);
  return reporter.Exit_Status();
}

int Run_Show(const Paths& paths, bool json) {
  Reporter reporter(Change::Tag);
  Tag_Printer printer(reporter, json);
  std::size_t done = 0;
  for (const std::filesystem::path& path : paths) {
    if (reporter.Stopping()) break;
    switch (Kind_Of(path, reporter)) {
      case Path_Kind::Missing: break;
      // Kept and Damaged are not consulted in this command: it only reads, so the journal and
      // damaged files are shown like others.
      case Path_Kind::File: printer.Print(path); break;
      case Path_Kind::Folder: {
        std::error_code error;
        const Name_List names =
            Listing_Changed() ? Listed_Files(path, true, reporter, error).Files : Mp3_Names(path, error);
        // Does not leave the case: the names that were listed, if any, are still printed.
        if (error) Folder_Failure(reporter, path, error);
        // show reads both tags of each file.
        Platform::Read_Ahead read_ahead = Read_Ahead_Of(path, names, Both_Tags_Ahead());
        for (std::size_t i = 0; i < names.size() && !reporter.Stopping(); ++i) {
          // Has to come before the read of file i, so that the read-ahead knows how far the
          // printing has got.
          read_ahead.Reached(i);
          printer.Print(Platform::Join(path, names[i]));
          reporter.Progress().Step(i + 1, names.size());
        }
        break;
      }
    }
    reporter.Progress().Step(++done, paths.size());
  }
  // Runs after a stop as well, so the JSON array is closed even when files were left out.
  printer.Finish();
  return reporter.Exit_Status();
}

// The file and folder forms of `visit`, which treats one file.
template <typename Visit>
int For_Each_Mp3_Path(const Paths& paths, Reporter& reporter, Visit visit) {
  // `visit` is used for a file named directly and, through the two lambdas, for each file of a
  // folder. Only the folder routes are given Kept, because For_Each_Path refuses such files itself
  // when they are named. The lambdas hold `visit` by reference, which is sound as they are called
  // before this function returns.
  return For_Each_Path(paths, reporter, visit,
                       [&](const std::filesystem::path& folder, const File_Observer& observer, std::stop_token stop) {
                         return For_Each_Mp3_File(folder, observer, visit, stop, &Kept);
                       },
                       [&](const File_Set& files, const File_Observer& observer, std::stop_token stop) {
                         return For_Each_Listed_File(files, observer, visit, stop, &Kept);
                       },
                       true);
}

void Use_Settings(const Change_Settings& settings) {
  Settings = settings;
  // Both sets start empty again, so nothing from earlier settings keeps a file out; the journal is
  // then the only entry until leftovers are named.
  Kept = {};
  Damaged = {};
  if (!Settings.Journal_Path.empty()) Kept.Add(Settings.Journal_Path);
}

int Run_Set(const Paths& paths, const Field_Values& values, bool nul_ends, bool keep_v2) {
  Reporter reporter(Change::Tag, Settings.Dry_Run);
  reporter.Set_Strict(Settings.Strict);
  if (values.Track) reporter.Show_Track();
  if (nul_ends) reporter.End_Lines_With_Nul();
  Watch_Journal(reporter);
  const bool dry_run = Settings.Dry_Run;
  Change_Recorder* journal = Settings.Journal;
  // A dry run writes no tag, so there is no ID3v2 tag to keep in step either.
  if (keep_v2 && !dry_run) {
    // The ID3v2 tag gets the values as given, whole; a value given empty erases.
    Id3v2_Changes texts;
    // Depends on position i meaning the same field in values.Texts and in Id3v2_Changes;
    // reordering one without the other would write values to the wrong fields.
    for (std::size_t i = 0; i < values.Texts.size(); ++i) texts[i] = values.Texts[i];
    if (values.Genre) {
      // A genre code without a name sets no genre text here, as there is nothing to write.
      if (const auto name = Genre_Name(*values.Genre)) {
        texts[static_cast<std::size_t>(Id3v2_Field::Genre)] = std::string(*name);
      }
    }
    if (values.Track) {
      // Track 7 becomes "7"; track 0 becomes the empty text, which erases the field.
      texts[static_cast<std::size_t>(Id3v2_Field::Track)] = *values.Track > 0 ? std::to_string(*values.Track) : "";
    }
    return For_Each_Mp3_Path(paths, reporter, [&](const std::filesystem::path& file) {
      // The Set_Fields write is passed in as a function and records through the recorder it is
      // handed, not through `journal`, which goes to Keep_Id3v2_In_Step. Its dry-run argument can
      // be a plain false because this branch excludes a dry run.
      return Keep_Id3v2_In_Step(
          file, texts, true, [&](Change_Recorder* recorder) { return Set_Fields(file, values, false, recorder); },
          Taglib_Id3v2(), journal);
    });
  }
  // Without the ID3v2 tag to follow, folders and listed sets go to the editing functions in one
  // call rather than file by file. These get Kept so that they can leave out the journal and the
  // damaged files.
  return For_Each_Path(
      paths, reporter, [&](const std::filesystem::path& file) { return Set_Fields(file, values, dry_run, journal); },
      [&](const std::filesystem::path& folder, const File_Observer& observer, std::stop_token stop) {
        return Set_Fields_Folder(folder, values, observer, stop, dry_run, journal, &Kept);
      },
      [&](const File_Set& files, const File_Observer& observer, std::stop_token stop) {
        return Set_Fields_Files(files, values, observer, stop, dry_run, journal, &Kept);
      },
      true);
}

int Run_File_To_Tag(const Paths& paths, bool nul_ends, bool keep_v2, const Name_Pattern* pattern) {
  Reporter reporter(Change::Tag, Settings.Dry_Run);
  reporter.Set_Strict(Settings.Strict);
  if (pattern != nullptr) reporter.Show_Track();
  if (nul_ends) reporter.End_Lines_With_Nul();
  Watch_Journal(reporter);
  const bool dry_run = Settings.Dry_Run;
  Change_Recorder* journal = Settings.Journal;
  // Chooses between the two forms of File_To_Tag in one place. The dry run and the recorder are
  // parameters because the ID3v2 route below supplies its own.
  const auto one_file = [&](const std::filesystem::path& file, bool dry, Change_Recorder* recorder) {
    return pattern != nullptr ? File_To_Tag(file, *pattern, dry, recorder) : File_To_Tag(file, dry, recorder);
  };
  if (keep_v2 && !dry_run) {
    return For_Each_Mp3_Path(paths, reporter, [&](const std::filesystem::path& file) {
      return Keep_Id3v2_In_Step(
          file, pattern != nullptr ? Texts_Of_Name(file, *pattern) : Texts_Of_Name(file), false,
          [&](Change_Recorder* recorder) { return one_file(file, false, recorder); }, Taglib_Id3v2(), journal);
    });
  }
  // The folder and set calls further down take no pattern, so with one each file goes through
  // one_file on its own.
  if (pattern != nullptr) {
    return For_Each_Mp3_Path(paths, reporter,
                             [&](const std::filesystem::path& file) { return one_file(file, dry_run, journal); });
  }
  return For_Each_Path(
      paths, reporter, [&](const std::filesystem::path& file) { return File_To_Tag(file, dry_run, journal); },
      [&](const std::filesystem::path& folder, const File_Observer& observer, std::stop_token stop) {
        return File_To_Tag_Folder(folder, observer, stop, dry_run, journal, &Kept);
      },
      [&](const File_Set& files, const File_Observer& observer, std::stop_token stop) {
        return File_To_Tag_Files(files, observer, stop, dry_run, journal, &Kept);
      },
      true);
}

int Run_From_V2(const Paths& paths, bool nul_ends) {
  Reporter reporter(Change::Tag, Settings.Dry_Run);
  reporter.Set_Strict(Settings.Strict);
  if (nul_ends) reporter.End_Lines_With_Nul();
  Watch_Journal(reporter);
  // Settings are read inside the function for each file, so they must not be replaced while the
  // run is going on.
  return For_Each_Mp3_Path(paths, reporter, [&](const std::filesystem::path& file) {
    return Id3v2_To_Tag(file, Settings.Dry_Run, Taglib_Id3v2(), Settings.Journal);
  });
}

int Run_To_V2(const Paths& paths, bool dry_run, bool nul_ends) {
  Reporter reporter(Change::Tag, dry_run);
  if (nul_ends) reporter.End_Lines_With_Nul();
  Watch_Journal(reporter);
  return For_Each_Mp3_Path(paths, reporter, [&](const std::filesystem::path& file) {
    return Tag_To_Id3v2(file, dry_run, Taglib_Id3v2(), Settings.Journal);
  });
}

// Passes false for `mp3_only`, so under -r or --any-case the set form receives every file listed,
// whatever its name; Run_Clean_Names does the same, unlike the tag commands.
int Run_Tag_To_File(const Paths& paths, bool dry_run, bool nul_ends, const Name_Pattern* pattern) {
  Reporter reporter(Change::Rename, dry_run);
  if (nul_ends) reporter.End_Lines_With_Nul();
  Watch_Journal(reporter);
  Change_Recorder* journal = Settings.Journal;
  // A dry run foresees the names its own earlier renames take and leave.
  Planned_Names planned;
  // One `planned` serves all paths of the run. If the tags of two files both give "A.mp3", a dry
  // run can see at the second that the first has already taken the name, even when they come from
  // different PATHs.
  return For_Each_Path(
      paths, reporter,
      // A single file is renamed within its own folder.
      [&](const std::filesystem::path& file) {
        return pattern != nullptr ? Tag_To_File(file, file.parent_path(), *pattern, dry_run, journal, &planned)
                                  : Tag_To_File(file, file.parent_path(), dry_run, journal, &planned);
      },
      [&](const std::filesystem::path& folder, const File_Observer& observer, std::stop_token stop) {
        return pattern != nullptr
                   ? Tag_To_File_Folder(folder, *pattern, dry_run, observer, stop, journal, &Kept, &planned)
                   : Tag_To_File_Folder(folder, dry_run, observer, stop, journal, &Kept, &planned);
      },
      [&](const File_Set& files, const File_Observer& observer, std::stop_token stop) {
        // The set call takes no pattern, so with one the files are renamed singly below.
        if (pattern == nullptr) return Tag_To_File_Files(files, dry_run, observer, stop, journal, &Kept, &planned);
        return For_Each_Listed_File(
            files, observer,
            [&](const std::filesystem::path& file) {
              // Uses the file's own folder and not the folder listed; otherwise a file from a
              // subfolder would be moved up to the root of the listing.
              return Tag_To_File(file, file.parent_path(), *pattern, dry_run, journal, &planned);
            },
            stop, &Kept);
      },
      false);
}

int Run_Clean_Names(const Paths& paths, std::string_view pattern, bool dry_run, bool nul_ends) {
  Reporter reporter(Change::Rename, dry_run);
  if (nul_ends) reporter.End_Lines_With_Nul();
  Watch_Journal(reporter);
  Change_Recorder* journal = Settings.Journal;
  Planned_Names planned;
  // The callbacks hold `pattern` and `planned` by reference. They run only within this call, so
  // the text behind the view has to last no longer than that.
  return For_Each_Path(
      paths, reporter,
      [&](const std::filesystem::path& file) { return Clean_Name(file, pattern, dry_run, journal, &planned); },
      [&](const std::filesystem::path& folder, const File_Observer& observer, std::stop_token stop) {
        return Clean_Names_Folder(folder, pattern, dry_run, observer, stop, journal, &Kept, &planned);
      },
      [&](const File_Set& files, const File_Observer& observer, std::stop_token stop) {
        return Clean_Names_Files(files, pattern, dry_run, observer, stop, journal, &Kept, &planned);
      },
      false);
}

// Undo_Changes does the restoring and calls `observe` with each outcome; `observe` writes the mark
// and the output line. The Reporter is not told of a dry run, so the wording is chosen here.
int Run_Undo(const std::filesystem::path& path, Undo_Journal& journal, const std::string& problem, bool dry_run,
             bool nul_ends) {
  Reporter reporter(Change::Tag);
  if (nul_ends) reporter.End_Lines_With_Nul();
  // A problem found with the journal beforehand ends the command before any file is touched.
  if (!problem.empty()) {
    reporter.Failure(path, problem);
    return reporter.Exit_Status();
  }
  Journal_Writer* marks = journal.Marks.get();
  reporter.Watch_Journal(marks, "so that nothing is taken back without its mark in the journal");
  const std::vector<File_Change>& changes = journal.Read.Changes;
  // The index of each change, found from the change itself as the undo goes.
  std::size_t at = changes.size();
  // Both tags of a file written by one command (--keep-v2) make one line.
  const File_Change* last = nullptr;
  Undo_Outcome last_outcome = Undo_Outcome::Restored;
  const auto observe = [&](const File_Change& change, Undo_Outcome outcome, std::string_view reason) {
    // Counts down from the end, so it relies on one call per change, from the last to the first:
    // three changes give the indexes 2, 1 and 0. A skipped or repeated call would put later marks
    // on the wrong entries.
    --at;
    // Joins two neighbouring changes only if they concern the two tags of one path and ended
    // alike. If one tag is restored and the other refused, both are reported, so the refusal is
    // not hidden.
    const bool same_file = last != nullptr && last->Path == change.Path && last->What != change.What &&
                           last->What != File_Change::Kind::Rename && change.What != File_Change::Kind::Rename &&
                           last_outcome == outcome;
    // Keeps an address, so `observe` has to be given the elements of `changes` themselves, which
    // outlive the undo, and not temporary copies.
    last = &change;
    last_outcome = outcome;
    if (!same_file) reporter.File_Done();
    if (outcome == Undo_Outcome::Refused) {
      if (!same_file) reporter.Failure(change.Path, "not restored: " + std::string(reason));
    } else {
      // A mark that cannot be written stops the undo (Stopping): a second undo
      // finds this file back as it was, and marks it then.
      if (marks != nullptr) (void)marks->Undone(journal.Read.Index[at]);
      // An outcome that is neither Refused nor Restored has been marked above but prints no line.
      if (outcome == Undo_Outcome::Restored && !same_file) {
        std::string line = dry_run ? "would restore: " : "restored: ";
        // For a rename, shows the name the file has again, not the one it was found under.
        line += reporter.Out_Path(change.What == File_Change::Kind::Rename ? change.Former_Path : change.Path);
        line += reporter.Line_End();
        reporter.Out(line);
      }
    }
    // Called for its effect, with the answer unused: the undo itself learns of a stop through the
    // token passed to Undo_Changes.
    reporter.Stopping();
  };
  Undo_Changes(changes, dry_run, observe, Taglib_Id3v2(), reporter.Stop_Token());
  return reporter.Exit_Status();
}

namespace {

// The folders `paths` name: each folder PATH, and the folder of each file PATH, once.
std::vector<std::filesystem::path> Folders_Of(const Paths& paths) {
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& path : paths) {
    std::error_code error;
    // With an error code the test gives false instead of throwing, so a path that does not exist
    // counts as a file and its parent folder is taken.
    std::filesystem::path folder = std::filesystem::is_directory(path, error) ? path : path.parent_path();
    // A bare name such as "a.mp3" has an empty parent, which means the current folder.
    if (folder.empty()) folder = ".";
    // Compares the paths as written: "Music" and "./Music" count as two folders.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  }
  return folders;
}

// The folders and every folder below them that holds a file, each once.
std::vector<std::filesystem::path> Trees_Of(const Paths& paths) {
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& folder : Folders_Of(paths)) {
    // Added before the walk, so the folder is searched even if it holds no file directly or cannot
    // be listed.
    folders.push_back(folder);
    std::error_code error;
    const Tree_Listing listing = List_Tree(folder, true, {}, error);
    std::string_view last;
    for (const std::string_view file : listing.Files) {
      const std::size_t slash = file.rfind('/');
      // Compares with the previous folder only, so it relies on the listing keeping a folder's
      // files together. "a/1.mp3", "a/2.mp3", "b/1.mp3" add a and b. A name without a slash lies
      // in the root, which is already in the list.
      if (slash == std::string_view::npos || file.substr(0, slash) == last) continue;
      // A view into `listing`, valid only within this turn of the loop.
      last = file.substr(0, slash);
      folders.push_back(Platform::Join(folder, last));
    }
  }
  return folders;
}

// Every leftover of the folders (with `subfolders`, of the folders below them
// too), then the recovery copies, each once.
std::vector<Platform::Leftover> Leftovers_Of(const Paths& paths, bool subfolders = false) {
  std::vector<Platform::Leftover> found;
  std::error_code error;
  for (const std::filesystem::path& folder : subfolders ? Trees_Of(paths) : Folders_Of(paths)) {
    // The recovery folder is left empty here and searched once after the loop; naming it in each
    // turn would bring in the same copies once per folder. Errors are not reported.
    std::vector<Platform::Leftover> here = Platform::Find_Leftovers(folder, {}, error);
    found.insert(found.end(), here.begin(), here.end());
  }
  std::vector<Platform::Leftover> copies = Platform::Find_Leftovers({}, Platform::Default_Recovery_Folder(), error);
  found.insert(found.end(), copies.begin(), copies.end());
  return found;
}

std::string_view Kind_Text(Platform::Leftover_Kind kind) {
  switch (kind) {
    case Platform::Leftover_Kind::Unfinished_New_File: return "unfinished new file";
    case Platform::Leftover_Kind::Recovery_Copy: return "recovery copy";
    case Platform::Leftover_Kind::Unfinished_Recovery_Copy: return "unfinished recovery copy";
    case Platform::Leftover_Kind::Damaged_Recovery_Copy: return "damaged recovery copy";
  }
  // Reached only by a value outside the cases. With no default label, compilers can warn when a
  // new kind lacks its text.
  return "leftover";
}

}  // namespace

void Name_Leftovers(const Paths& paths) {
  Reporter reporter(Change::Tag);
  // Looks only in the folders named, not below them, even under -r; the recovery copies come in
  // whatever the paths are. The Reporter's exit status is not passed on, so these warnings do not
  // alter the command's result.
  for (const Platform::Leftover& leftover : Leftovers_Of(paths)) {
    // A file rewritten in place part-way may be damaged: no command touches it
    // before its former contents are back.
    if (leftover.Kind == Platform::Leftover_Kind::Recovery_Copy && !leftover.Belongs_To.empty()) {
      Kept.Add(leftover.Belongs_To);
      Damaged.Add(leftover.Belongs_To);
    }
    std::string text = "warning: left by an interrupted write";
    if (!leftover.Belongs_To.empty()) text += " of " + reporter.Err_Path(leftover.Belongs_To);
    // Only a whole recovery copy holds contents worth writing back, so it is the one kind for
    // which removal is not suggested.
    text += leftover.Kind == Platform::Leftover_Kind::Recovery_Copy
                ? " (its former contents: orvane-cli leftovers --put-back writes them back)"
                : " (orvane-cli leftovers --remove removes it)";
    reporter.Warning(leftover.Path, text);
  }
}

int Run_Leftovers(const Paths& paths, bool put_back, bool remove, bool nul_ends) {
  Reporter reporter(Change::Tag);
  if (nul_ends) reporter.End_Lines_With_Nul();
  // Without a PATH the current folder is searched.
  for (const Platform::Leftover& leftover :
       Leftovers_Of(paths.empty() ? Paths{"."} : paths, Settings.Listing.Subfolders)) {
    const bool whole_copy = leftover.Kind == Platform::Leftover_Kind::Recovery_Copy;
    std::string line;
    // Each flag acts on its own kinds: putting back on whole recovery copies, removing on the
    // others. Both may be given together. Under `remove` alone a whole copy is just listed, so the
    // only former contents of a file are not deleted.
    if (put_back && whole_copy) {
      if (const std::error_code error = Platform::Put_Back(leftover.Path)) {
        reporter.Failure(leftover.Path, "not put back: " + Reason(error));
        // Goes on to the next leftover without a line of success; one failure does not end the
        // command.
        continue;
      }
      line = "put back: " + reporter.Out_Path(leftover.Belongs_To);
    } else if (remove && !whole_copy) {
      if (const std::error_code error = Platform::Remove_Leftover(leftover.Path)) {
        reporter.Failure(leftover.Path, "not removed: " + Reason(error));
        continue;
      }
      line = "removed: " + reporter.Out_Path(leftover.Path);
    } else {
      line = std::string(Kind_Text(leftover.Kind)) + ": " + reporter.Out_Path(leftover.Path);
      if (!leftover.Belongs_To.empty()) line += " (of " + reporter.Out_Path(leftover.Belongs_To) + ")";
    }
    line += reporter.Line_End();
    reporter.Out(line);
  }
  return reporter.Exit_Status();
}

int Run_Genres() {
  Reporter reporter(Change::Tag);
  std::string lines;
  // The position in Genres is the genre's code, so the order of the table matters to the output.
  for (std::size_t code = 0; code < Genres.size(); ++code) {
    lines += std::to_string(code);
    lines += '\t';
    lines += Genres[code];
    lines += '\n';
  }
  reporter.Out(lines);
  return reporter.Exit_Status();
}

// Number Tracks: its own section, apart from the commands above.
int Run_Number_Tracks(const Paths& paths, int start, bool nul_ends, bool keep_v2) {
  Reporter reporter(Change::Tag, Settings.Dry_Run);
  reporter.Set_Strict(Settings.Strict);
  reporter.Show_Track();
  if (nul_ends) reporter.End_Lines_With_Nul();
  Watch_Journal(reporter);
  // `per_folder` is false for the files named directly and true for a folder's files, where
  // numbering is kept apart for each folder.
  const auto number = [&](const std::vector<std::filesystem::path>& files, const File_Observer& observer,
                          bool per_folder) {
    return Number_Tracks(files, start, observer, reporter.Stop_Token(), Settings.Dry_Run, Settings.Journal, keep_v2,
                         Taglib_Id3v2(), per_folder);
  };
  // The file PATHs make one list, numbered in the order given.
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& path : paths) {
    // Sorts the paths before anything is written, so the files named directly are numbered first
    // even if a folder stands before them on the command line.
    switch (Kind_Of(path, reporter)) {
      case Path_Kind::Missing: break;
      case Path_Kind::File:
        if (Is_Damaged(path)) {
          reporter.Failure(path, "an interrupted rewrite left it damaged: orvane-cli leftovers --put-back puts it back");
        } else if (Is_Journal(path)) {
          reporter.Failure(path, "is the journal of this run");
        } else {
          files.push_back(path);
        }
        break;
      case Path_Kind::Folder: folders.push_back(path); break;
    }
  }
  if (!files.empty()) {
    // Reports each file as it is numbered and drops the returned summary, as this list belongs to
    // no one folder.
    number(files, [&](const File_Result& result, std::size_t, std::size_t) { reporter.Report(result); }, false);
  }
  for (const std::filesystem::path& folder : folders) {
    if (reporter.Stopping()) break;
    std::error_code error;
    // Under -r each folder below is numbered on its own, as an album is.
    const Name_List names = Listing_Changed() ? Listed_Files(folder, true, reporter, error).Files : Mp3_Names(folder, error);
    if (error) {
      Folder_Failure(reporter, folder, error);
      // A folder whose listing failed is not numbered at all: with names missing, the files found
      // could get the wrong numbers.
      continue;
    }
    std::vector<std::filesystem::path> in_folder;
    for (const std::string_view name : names) {
      const std::filesystem::path file = Platform::Join(folder, name);
      // Kept-out files are dropped before numbering, so they neither change nor use up a number.
      if (Kept.Empty() || !Kept.Holds(file)) in_folder.push_back(file);
    }
    reporter.Report_Folder(folder, number(in_folder, reporter.Observer(), true));
  }
  return reporter.Exit_Status();
}

// Change Case: the tags first, then the names, so that each pass finds its files.
int Run_Change_Case(const Paths& paths, const Case_Fields& fields, Case_Style style, bool names, bool nul_ends,
                    bool keep_v2) {
  int status = 0;
  // With no field chosen the tag pass is left out and the status stays 0.
  if (std::find(fields.begin(), fields.end(), true) != fields.end()) {
    Reporter reporter(Change::Tag, Settings.Dry_Run);
    reporter.Set_Strict(Settings.Strict);
    if (nul_ends) reporter.End_Lines_With_Nul();
    Watch_Journal(reporter);
    status = For_Each_Mp3_Path(paths, reporter, [&](const std::filesystem::path& file) {
      // A dry run takes the plain route even with `keep_v2`, since the in-step form is given no
      // dry-run argument.
      return keep_v2 && !Settings.Dry_Run ? Change_Case_In_Step(file, fields, style, Taglib_Id3v2(), Settings.Journal)
                                          : Change_Case(file, fields, style, Settings.Dry_Run, Settings.Journal);
    });
    // Status 0 or 1 lets the renaming go ahead; any other ends the command with the names
    // untouched.
    if (status != 0 && status != 1) return status;
  }
  if (!names) return status;
  // The second pass has a Reporter of its own, as this one is set up for renames and not for tag
  // changes.
  Reporter reporter(Change::Rename, Settings.Dry_Run);
  if (nul_ends) reporter.End_Lines_With_Nul();
  Watch_Journal(reporter);
  Planned_Names planned;
  // Goes through the same paths again, listing each folder anew.
  const int renamed = For_Each_Mp3_Path(paths, reporter, [&](const std::filesystem::path& file) {
    return Change_Name_Case(file, style, Settings.Dry_Run, Settings.Journal, &planned);
  });
  // The higher status wins, so a tag pass that ended with 1 is not hidden by renames that ended
  // with 0.
  return std::max(status, renamed);
}

}  // namespace Orvane::Cli
