// orvane-cli: the command line parsed, the command run, its exit status returned.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/Commands.h"
#ifdef _WIN32
#include "cli/Console_Win.h"
#endif
#include "cli/Journal.h"
#include "cli/Output.h"
#include "cli/Stop_Signals.h"
#include "cli/Terminal_Text.h"
#include "editing/Name_Pattern.h"
#include "tag/Code_Page.h"
#include "tag/Genres.h"

namespace {

using namespace Orvane;

// Kept apart from 1, so that a script can tell a mistyped command from a run in which files
// failed.
constexpr int Usage_Error = 2;

// The general help; Run appends the sentence on code pages, which depends on the system. The
// figures repeat what other code decides, such as the 2000 files of Progress_Line::Threshold and
// the 128 + N of Reporter::Exit_Status, and have to change together with it.
constexpr const char* Footer = R"~(Each command has its own help: orvane-cli COMMAND --help

Output:
  Each file that changes gets one line on standard output, "tagged: PATH" or
  "renamed: OLD -> NEW" ("would rename: OLD -> NEW" with --dry-run). Each file
  that fails gets one line on standard error, "orvane-cli: PATH: REASON", and the
  run goes on with the next file. Files an operation leaves alone by its own rules
  (no tag, no pattern in the name, already so named) print nothing. Paths are
  printed as their own bytes; on a terminal, control characters in them are
  written escaped (\033, \r, \x9B). With -0 (--null), each line of standard
  output ends with a NUL instead of a newline, for names that hold newlines. On a
  terminal, a job over more than 2000 files shows a progress line on standard
  error.

Exit status:
  0  every file went through
  1  some file failed (each named on standard error)
  2  usage error (unknown command or option, bad --genre, missing PATH)
  128 + N  stopped by signal N (SIGINT, SIGTERM, SIGHUP): the file at hand is
     finished, every change so far printed, and "orvane-cli: stopped by SIGNAL
     after N files; the rest were left as they were" ends standard error. A kill
     that cannot be caught (SIGKILL) or a power loss can leave one tag half written.

A file PATH runs the operation on that file; a folder PATH runs it on the files of
the folder (no subfolders), in the order the window lists them. With -r
(--recursive), a folder PATH takes the files of every folder below it too: each
folder's files, then its subfolders by name, each walked so in turn (the order of
`orvane-cli list -r`). Symbolic links to folders are not followed, so a walk never
loops and never leaves the tree; a subfolder that cannot be listed is one failure
line and the walk goes on. A rename stays in its file's own folder. With
--any-case, names ending in "MP3", "Mp3" and so on count as MP3 files too.)~";

// Ends the help of the commands that rename. The quoted lines are those Reporter::Report puts
// together, so a change of wording there has to be made here as well.
constexpr const char* Rename_Footer = R"~(Each renamed file prints "renamed: OLD -> NEW"; with --dry-run, "would rename:
OLD -> NEW", and nothing changes. A file is renamed within its own folder and
never over another file: a taken name is a failure, "orvane-cli: OLD: not renamed
to NEW: REASON" on standard error (with --dry-run, "would not be renamed to").
Exit status 0 when every file went through, 1 when any failed, 2 for a usage error.)~";

constexpr const char* Tag_Footer = R"~(Each file written prints "tagged: PATH"; each file that fails prints
"orvane-cli: PATH: REASON" on standard error, and the run goes on. Exit status 0
when every file went through, 1 when any failed, 2 for a usage error.)~";

constexpr const char* Json_Help = R"~(Write one JSON array of objects with path, has_tag, title, artist, album, year,
comment, genre_code, genre (the name, or null), track (the ID3v1.1 track number,
or null), raw (the 128 tag bytes in lower-case hex, exactly as in the file),
code_page (the code page the texts were read in, "Windows-1252") and id3v2:
null, or for a file with an ID3v2 tag an object with version ("2.3"), title,
artist, album, year, comment, genre and track, each a text or null. Texts are
as the window shows them: UTF-8, up to the first NUL, trailing spaces removed.
Without a tag, all but path, has_tag, code_page and id3v2 are null. In path, each byte that
is not valid UTF-8, and each backslash, is written as \xHH (upper-case hex digits;
in the JSON text "\\xHH"), so a script can restore the exact bytes.)~";

// One line, as a script expects, even when CLI11 wraps its message.
std::string One_Line(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // The line breaks at the end are gone by now, so each one left stands between words and becomes
  // a space: "a\nb\n" gives "a b".
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

// Gives back the exit status besides printing the message, so a check in Run can refuse an
// argument with a single `return Usage(...)`.
int Usage(const std::string& message) {
  Cli::Put_Text(stderr, "orvane-cli: " + One_Line(message) + " (see orvane-cli --help)\n");
  return Usage_Error;
}

// A genre name of the table (case-insensitive) or a code 0 to 255; leading
// zeros count for nothing ("000" and "0255" as "0" and "255").
std::optional<std::uint8_t> Genre_Argument(const std::string& text) {
  // A text of digits alone is a code and is never looked up as a name, so "300" is refused without
  // a search of the table. An empty text is no code and goes on to the name search.
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    const std::size_t first = text.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? "0" : text.substr(first);
    // The length is tested first because std::stoi throws on a number too large for an int. "0255"
    // has become "255" and passes, "256" fails by its value and "1000" by its length.
    if (digits.size() <= 3 && std::stoi(digits) <= 255) return static_cast<std::uint8_t>(std::stoi(digits));
    return std::nullopt;
  }
  return Genre_Code_Of(text);
}

// A track number 1 to 255, or 0 (also "") to remove it; leading zeros count for nothing.
std::optional<int> Track_Argument(const std::string& text) {
  if (text.empty()) return 0;
  // A sign is not a digit, so "-1" and "+3" are refused here and std::stoi below only ever sees
  // digits.
  if (text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::size_t first = text.find_first_not_of('0');
  const std::string digits = first == std::string::npos ? "0" : text.substr(first);
  // An empty result means a bad argument, while 0 is a valid request to remove the number, so the
  // caller can tell the two apart. "007" is cut to "7" and gives 7; "000" has no other digit,
  // becomes "0" and gives 0; "256" gives nothing.
  if (digits.size() > 3 || std::stoi(digits) > 255) return std::nullopt;
  return std::stoi(digits);
}

constexpr const char* Read_Pattern_Help =
    "Read the fields from each name by PATTERN instead of \"Artist - Title\", e.g. \"%track% - %artist% - %title%\"";
constexpr const char* Make_Pattern_Help =
    "Make each name by PATTERN instead of \"Artist - Title\", e.g. \"%track:2% - %artist% - %title%\"";
// Appended to the help of both file-to-tag and tag-to-file, which is why it says which of the two
// a rule is for.
constexpr const char* Pattern_Footer = R"~(A PATTERN is literal text with placeholders %artist% %title% %album% %year%
%comment% %genre% %track%, and, for file-to-tag only, %skip% (any text, left
out). It stands for the name without ".mp3". The literal text must be in the
name exactly (" - " with its spaces is not "-"); each field takes at least one
character and is trimmed of spaces; %track% takes a whole number. A name that
does not match, or could be split more than one way, is left alone and named
on standard error ("does not match the pattern", "could be split more than one
way"). tag-to-file: %track:2% pads the track with zeros to 2 digits; a part in
[ ] is left out when a field in it is empty; a file whose tag leaves a field
outside [ ] empty keeps its name. file-to-tag: a part in [ ] is taken when the
name has it. %%, [[ and ]] are a literal %, [ and ].)~";

constexpr const char* Number_Tracks_Footer = R"~(The MP3 files of each folder PATH are numbered --start, --start + 1, ... in
the order the window lists them (each folder on its own, and with -r each
folder below it on its own too); the file PATHs, in
the order given, make one list of their own. The number goes into the ID3v1.1
track byte; a comment longer than 28 characters is cut, and told on standard
error. A file without a tag gets one. A number past 255 fails its file.)~";

constexpr const char* Change_Case_Footer = R"~(Title Case capitalises each word but small words inside the text ("of",
"the", "and", ...), writes Roman numerals (II, IV, XIV) in capitals and keeps
words such as "AC/DC" or "R.E.M." as they are, and, in a text not all in
capitals, words all in capitals ("ABBA"). Sentence case lowers all but the first
letter, "I", Roman numerals and words such as "AC/DC". Letters of ASCII,
Latin-1 and Cyrillic change; others stay. The tags are changed first (a file
without a tag is left alone), then, with --names, the names: "renamed: OLD ->
NEW". A folder PATH: each of its MP3 files.)~";

// A value the user gave, as a message quotes it: control characters escaped, and
// cut after `most` bytes (at a character's start), so that a mistake of a
// hundred kilobytes does not come back whole.
std::string Quoted(const std::string& text, std::size_t most = 60) {
  // A cut must not split a UTF-8 character, so `end` steps back while it stands on a continuation
  // byte (10xxxxxx). With `most` at 60 and a two-byte character starting at byte 59, `end` goes
  // from 60 to 59 and the character is left out whole.
  std::size_t end = text.size();
  if (end > most) {
    end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  // The text is cut before it is escaped, so no escape is ever split. The limit therefore counts
  // bytes of the input, and the result can be longer: one ESC byte is written as the four
  // characters "\033".
  return "\"" + Cli::Escape_Controls(std::string_view(text).substr(0, end)) + (end < text.size() ? "...\"" : "\"");
}

// Said once when a run has to wait for the journal another run holds.
Cli::Journal_Wait Waiting_For(const std::string& journal) {
  // The name is captured by copy, so the function returned stays valid after the caller's string
  // is gone.
  return [journal] {
    Cli::Put_Text(stderr, "orvane-cli: " + Cli::Escape_Controls(journal) +
                              ": waiting for the other orvane-cli run that is using it\n");
  };
}

// The commands that change files go on changing them after a pipe closes: they
// must not die of it unseen between two files, but say how far they came.
void Keep_Going_After_A_Closed_Pipe() {
#ifdef SIGPIPE
  // With the signal ignored, a write to a closed pipe fails with an error instead of ending the
  // process. The error flag this leaves on standard output is what Reporter::Stopping looks for.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

// The PATH... argument of a command that takes files and folders.
void Add_Paths(CLI::App& command, std::vector<std::string>& paths) {
  // The empty type name keeps CLI11 from printing its own word for the type after PATH. Repeated
  // words are collected in the one vector, in the order given.
  command.add_option("PATH", paths, "Files, and folders whose files are all treated")->required()->type_name("");
}

// CLI11 keeps a reference to the variable and fills it during the parse, so whatever is passed to
// this and the other Add_ helpers must still exist when app.parse runs.
void Add_Null(CLI::App& command, bool& nul_ends) {
  command.add_flag("-0,--null", nul_ends, "End each line of standard output with a NUL instead of a newline");
}

void Add_Dry_Run(CLI::App& command, bool& dry_run) {
  // For the commands that rename. A command gets its --dry-run either here or from
  // Add_Change_Options with `tag_writes` set, never from both: CLI11 throws when an option name is
  // added twice to one command.
  command.add_flag("--dry-run", dry_run, "Print what would be renamed (\"would rename: OLD -> NEW\"); change nothing");
}

// -r and --any-case, on every command that takes a folder.
void Add_Listing(CLI::App& command, Listing_Options& listing) {
  command.add_flag("-r,--recursive", listing.Subfolders,
                   "A folder PATH: also the files of every folder below it, each folder's files first, then its "
                   "subfolders by name; symbolic links to folders are not followed");
  command.add_flag("--any-case", listing.Any_Case,
                   "Take names ending in \"MP3\", \"Mp3\"... as MP3 files too (by default \"mp3\" exactly)");
}

// One path for each argument, in the given order and with repeats kept; number-tracks depends on
// that order for the files named one by one.
Cli::Paths To_Paths(const std::vector<std::string>& arguments) {
  Cli::Paths paths;
  // Through the platform layer, which knows how the system spells a name.
  for (const std::string& argument : arguments) paths.push_back(Platform::Join({}, argument));
  return paths;
}

// The options of every command that reads or writes tag texts, and those of every
// command that changes files.
struct Common_Options {
  // Unset means that the option was not given, and the page is then chosen by the locale; a name
  // that was given but is unknown is a usage error instead.
  std::optional<std::string> Encoding;
  std::optional<std::string> Journal;
  bool Strict = false;
  // Filled only for the commands added with `tag_writes`; the others put their --dry-run into a
  // variable of Run. Code that asks whether a run is dry has to look at both.
  bool Dry_Run = false;
};

void Add_Encoding(CLI::App& command, Common_Options& options) {
  command
      .add_option("--encoding", options.Encoding,
                  "The code page of the tag's text (1252, cp1251, windows-932, ...); by default the one Windows uses "
                  "for the language of the locale (LC_ALL, LC_CTYPE, LANG)")
      ->type_name("NAME");
}

// `tag_writes` decides on --strict and on the --dry-run that lands in `options`. It is not simply
// "this command writes tags": to-v2 passes false because it registers a --dry-run of its own.
void Add_Change_Options(CLI::App& command, Common_Options& options, bool tag_writes) {
  Add_Encoding(command, options);
  command
      .add_option("--journal", options.Journal,
                  "Write what is needed to undo each change to FILE (appended, on the disk before the change); "
                  "`orvane-cli undo FILE` takes the changes back. FILE is locked while the run uses it (another run "
                  "waits), must be yours and writable by you only, and is never one of the files treated")
      ->type_name("FILE");
  if (tag_writes) {
    command.add_flag("--strict", options.Strict, "Exit with status 1 when a text did not fit its field whole");
    command.add_flag("--dry-run", options.Dry_Run,
                     "Print what would change, field by field (\"would tag: PATH: title \"Old\" -> \"New\"\"); "
                     "change nothing");
  }
}

// Works in a fixed order: declare the commands, parse, check the arguments, open the journal,
// install the signal handlers, run the one command chosen. Nothing is created or changed before
// the checks are through, so a usage error leaves the disk as it was. The options are bound to the
// local variables below, which therefore have to live through the parse and the command. Undo
// leaves this path early, with a journal it opens in its own way.
int Run(int argc, char** argv) {
  CLI::App app{"Reads and writes the ID3v1 tag of MP3 files and keeps file names and tags in step.", "orvane-cli"};
  // ORVANE_VERSION has to be a string literal, as it is joined to the text before it at compile
  // time.
  app.set_version_flag("--version", "orvane-cli " ORVANE_VERSION, "Print the version and exit");
  // Exactly one command a run. That is what lets the commands share the variables below: two of
  // them can never fill the same one in a single run.
  app.require_subcommand(1);

  std::string folder;
  std::vector<std::string> paths;
  bool json = false;
  bool dry_run = false;
  bool nul_ends = false;
  // In the order title, artist, album, year, comment, which the table of options for set follows.
  // An entry left unset stands for a field that is to be kept.
  std::array<std::optional<std::string>, 5> texts;
  std::optional<std::string> genre;
  Common_Options common;
  std::string journal_file;
  Listing_Options listing;

  // Unlike the other commands that look into folders, list takes a single one, in a variable of
  // its own, and has none of the options for tag texts or for changes.
  CLI::App* list = app.add_subcommand("list", "The MP3 files the window lists for DIR, one full path a line");
  list->add_option("DIR", folder, "The folder")->required()->type_name("");
  Add_Null(*list, nul_ends);
  Add_Listing(*list, listing);
  list->footer(R"~(The files whose names end in "mp3" (exactly so, lower case), sorted by name
ignoring the case of letters. A name can hold a newline: -0 ends each path with a
NUL instead (as find -print0 does). With -r, each folder's files, then each of
its subfolders by name in the same order, walked so in turn; a subfolder that
cannot be listed is one line on standard error and the walk goes on. Exit status
1 when DIR, or a folder below it, cannot be listed.)~");

  CLI::App* show = app.add_subcommand("show", "Each file's tag (of a folder: of each MP3 file)");
  // There is no Add_Null here, so show does not know -0 as an option. The word ends up among the
  // paths and is caught by a check after the parse.
  show->add_flag("--json", json, Json_Help);
  Add_Encoding(*show, common);
  Add_Listing(*show, listing);
  Add_Paths(*show, paths);
  show->footer(R"~(Plain: one block a file, the path, then the fields as the window shows them (up
to the first NUL, trailing spaces removed) and "Genre: CODE (NAME)", or "Genre:
CODE" for a code without a name; "(no tag)" for a file without one. A file with
an ID3v2 tag gets "ID3v2.N:" beneath, with each field that tag fills. An ID3v2
tag that cannot be read is reported on standard error.)~");

  CLI::App* set = app.add_subcommand("set", "Set fields in each file's tag (of a folder: of each MP3 file)");
  // The position ties each option to texts[i], which is handed on as Field_Values::Texts.
  // Reordering the rows would put a title into another field without any error.
  constexpr std::array<std::pair<const char*, const char*>, 5> fields = {{{"--title", "Title (30 characters)"},
                                                                          {"--artist", "Artist (30 characters)"},
                                                                          {"--album", "Album (30 characters)"},
                                                                          {"--year", "Year (4 characters)"},
                                                                          {"--comment", "Comment (30 characters)"}}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    set->add_option(fields[i].first, texts[i], fields[i].second)->type_name("TEXT");
  }
  set->add_option("--genre", genre, "A genre name of `orvane-cli genres` (any case) or a code 0 to 255")
      ->type_name("GENRE");
  // Kept as text, so that Track_Argument can read it after the parse and a refusal gets a message
  // of its own instead of the one CLI11 gives for a bad number.
  std::optional<std::string> track;
  set->add_option("--track", track,
                  "The ID3v1.1 track number, 1 to 255 (the comment then keeps 28 characters); 0 or \"\" removes it")
      ->type_name("N");
  Add_Null(*set, nul_ends);
  Add_Change_Options(*set, common, true);
  Add_Listing(*set, listing);
  Add_Paths(*set, paths);
  // The first piece is made a std::string because two plain string pointers cannot be joined with
  // +; the other footers put together from parts do the same.
  set->footer(std::string(R"~(The given fields are set, every other field and the genre kept; a file without
a tag gets one. A text longer than its field is cut, a shorter one is filled out
with spaces; a text cut, or a character the code page cannot hold (written as
"?"), is told on standard error: "orvane-cli: PATH: warning: title cut to 30
characters". At least one field must be given.

)~") + Tag_Footer);

  CLI::App* file_to_tag = app.add_subcommand("file-to-tag", "File to Tag: artist and title from each file's name");
  Add_Null(*file_to_tag, nul_ends);
  Add_Change_Options(*file_to_tag, common, true);
  Add_Listing(*file_to_tag, listing);
  Add_Paths(*file_to_tag, paths);
  file_to_tag->footer(std::string(R"~(A name "Artist - Title.mp3" is split at its first "-"; the title is what lies
between the dash and the last four characters, both trimmed of spaces. They are
written into the tag (one is appended to a file without one); album, year,
comment and genre stay. A folder PATH: each of its MP3 files.

)~") + Tag_Footer);

  CLI::App* tag_to_file = app.add_subcommand("tag-to-file", "Tag to File: rename each file after its tag");
  Add_Dry_Run(*tag_to_file, dry_run);
  Add_Null(*tag_to_file, nul_ends);
  Add_Change_Options(*tag_to_file, common, false);
  Add_Listing(*tag_to_file, listing);
  Add_Paths(*tag_to_file, paths);
  tag_to_file->footer(std::string(R"~(Each file is renamed "Artist - Title.mp3" after its tag. A file without a tag,
or with an empty artist or title, or a "/" or "\" in either, is left alone; a
control character (a newline, say) in either fails the file. A folder PATH:
every file of it, whatever its name.

)~") + Rename_Footer);

  // One variable serves both commands. Which of them was given decides, after the parse, whether
  // the pattern is checked as one that reads names or one that makes them.
  std::optional<std::string> pattern_text;
  file_to_tag->add_option("--pattern", pattern_text, Read_Pattern_Help)->type_name("PATTERN");
  tag_to_file->add_option("--pattern", pattern_text, Make_Pattern_Help)->type_name("PATTERN");
  // A second call of footer replaces the first, so the text set above is read back and put in
  // front of the pattern rules.
  file_to_tag->footer(std::string(file_to_tag->get_footer()) + "\n\n" + Pattern_Footer);
  tag_to_file->footer(std::string(tag_to_file->get_footer()) + "\n\n" + Pattern_Footer);

  // This command and remove-underscores offer the same options and end in the same
  // Run_Clean_Names; only the argument that says what to replace differs.
  CLI::App* remove_20 = app.add_subcommand("remove-20", "Remove %20: each \"%20\" in file names becomes a space");
  Add_Dry_Run(*remove_20, dry_run);
  Add_Null(*remove_20, nul_ends);
  Add_Change_Options(*remove_20, common, false);
  Add_Listing(*remove_20, listing);
  Add_Paths(*remove_20, paths);
  remove_20->footer(std::string(R"~(Only the file's name changes, never its folder. A folder PATH: every file of it.

)~") + Rename_Footer);

  CLI::App* remove_underscores =
      app.add_subcommand("remove-underscores", "Remove Underscore(s): each \"_\" in file names becomes a space");
  Add_Dry_Run(*remove_underscores, dry_run);
  Add_Null(*remove_underscores, nul_ends);
  Add_Change_Options(*remove_underscores, common, false);
  Add_Listing(*remove_underscores, listing);
  Add_Paths(*remove_underscores, paths);
  remove_underscores->footer(
      std::string(R"~(Only the file's name changes, never its folder. A folder PATH: every file of it.

)~") + Rename_Footer);

  constexpr const char* Id3v2_Write_Footer = R"~(A tag that fits the ID3v2 tag's present space is written in place; a larger
one is written with the rest of the file into a new file in the same folder,
which then replaces the original (keeping its permission bits; a hard link to
the file keeps the old contents). The tag's version stays (2.3 stays 2.3); an
ID3v2.2 tag is not written. The audio, and APE or Lyrics3 blocks, are never
touched.)~";
  constexpr const char* Keep_V2_Help = "Also write the same fields into each file's existing ID3v2 tag";
  constexpr const char* Tag_Dry_Run_Help = "Print what would be written (\"would tag: PATH\"); change nothing";

  // Shared by set, file-to-tag, number-tracks and change-case. It stays false for from-v2 and
  // to-v2, which have no such option.
  bool keep_v2 = false;
  set->add_flag("--keep-v2", keep_v2, Keep_V2_Help);
  file_to_tag->add_flag("--keep-v2", keep_v2, Keep_V2_Help);

  CLI::App* from_v2 = app.add_subcommand("from-v2", "ID3v2 to Tag: each file's ID3v1 tag from its ID3v2 tag");
  Add_Null(*from_v2, nul_ends);
  Add_Change_Options(*from_v2, common, true);
  Add_Listing(*from_v2, listing);
  Add_Paths(*from_v2, paths);
  from_v2->footer(std::string(R"~(The ID3v1 tag is written from the ID3v2 fields: each text cut to its field, a
character the tag's code page cannot hold written as "?", the genre by its name
(255 for a name the genre table lacks), a track number up to 255 as the ID3v1.1
track byte. A text cut, or a character written as "?", is told on standard
error: "orvane-cli: PATH: warning: title cut to 30 characters". A file without
an ID3v2 tag, or whose tags already agree, is left alone. A folder PATH: each
of its MP3 files.

)~") + Tag_Footer);

  CLI::App* to_v2 = app.add_subcommand("to-v2", "Tag to ID3v2: the ID3v1 fields into each file's ID3v2 tag");
  // Bound to `dry_run`, which reaches Run_To_V2 as an argument. Add_Change_Options therefore gets
  // false below, as true would add a second --dry-run; it also means that to-v2 has no --strict.
  to_v2->add_flag("--dry-run", dry_run, Tag_Dry_Run_Help);
  Add_Null(*to_v2, nul_ends);
  Add_Change_Options(*to_v2, common, false);
  Add_Listing(*to_v2, listing);
  Add_Paths(*to_v2, paths);
  to_v2->footer(std::string(R"~(Each field in which the ID3v1 tag says something other than the ID3v2 tag is
written into the ID3v2 tag; the other frames stay. A file without an ID3v2 tag
gets none, and one without an ID3v1 tag is left alone. A folder PATH: each of
its MP3 files.

)~") + Id3v2_Write_Footer + "\n\n" + Tag_Footer);

  CLI::App* genres = app.add_subcommand("genres", "The genre table, CODE<TAB>NAME a line, codes 0 to 147");

  int track_start = 1;
  CLI::App* number_tracks =
      app.add_subcommand("number-tracks", "Number Tracks: the ID3v1.1 track numbers 1, 2, ... in list order");
  // The range is checked during the parse, so 0 or 256 ends as a usage error before any file is
  // looked at. Only the start is bounded here: a list that begins at 250 passes 255 with its
  // seventh file.
  number_tracks->add_option("--start", track_start, "The first number (1 to 255; 1 by default)")
      ->type_name("N")
      ->check(CLI::Range(1, 255));
  number_tracks->add_flag("--keep-v2", keep_v2, "Also write \"n/N\" into each file's existing ID3v2 tag");
  Add_Listing(*number_tracks, listing);
  Add_Null(*number_tracks, nul_ends);
  Add_Change_Options(*number_tracks, common, true);
  Add_Paths(*number_tracks, paths);
  number_tracks->footer(std::string(Number_Tracks_Footer) + "\n\n" + Tag_Footer);

  std::string case_style;
  // The value when --fields is not given; the option replaces it whole rather than adding to it,
  // so "--fields comment" leaves the title alone.
  std::string case_fields = "title,artist,album";
  bool case_names = false;
  CLI::App* change_case =
      app.add_subcommand("change-case", "Change Case: Title Case, UPPER, lower or Sentence case of tags and names");
  change_case->add_option("--to", case_style, "title, upper, lower or sentence")->required()->type_name("STYLE");
  change_case
      ->add_option("--fields", case_fields,
                   "The tag fields to change, comma-separated, of title, artist, album, comment (by default "
                   "title,artist,album); \"\" for none")
      ->type_name("LIST");
  change_case->add_flag("--names", case_names, "Also change the case of the files' names (the extension stays)");
  change_case->add_flag("--keep-v2", keep_v2, "Also change the case of the same fields in each file's existing ID3v2 tag");
  Add_Listing(*change_case, listing);
  Add_Null(*change_case, nul_ends);
  Add_Change_Options(*change_case, common, true);
  Add_Paths(*change_case, paths);
  change_case->footer(std::string(Change_Case_Footer) + "\n\n" + Tag_Footer);

  bool put_back = false;
  bool remove_leftovers = false;
  CLI::App* leftovers =
      app.add_subcommand("leftovers", "What interrupted rewrites of ID3v2 tags left, and putting it right");
  leftovers->add_flag("--put-back", put_back, "Write each whole recovery copy back into its file");
  leftovers->add_flag("--remove", remove_leftovers,
                      "Remove each unfinished new file or recovery copy, and each damaged copy");
  Add_Null(*leftovers, nul_ends);
  // Added by hand instead of through Add_Listing, which would bring --any-case along and a help
  // text about the order of files.
  leftovers->add_flag("-r,--recursive", listing.Subfolders,
                      "Look in every folder below each folder too (symbolic links to folders are not followed)");
  // Not required, unlike the PATH of Add_Paths, so Run_Leftovers can be handed an empty list and
  // has to take it as the current folder.
  leftovers->add_option("PATH", paths, "Folders (or files, for their folder) to look in; . when none")
      ->type_name("");
  leftovers->footer(R"~(A tag that must grow is written by a rewrite of the whole file. A rewrite cut
short (killed, the machine stopped) leaves one of these: an unfinished new file
beside the original (".orvane-NAME-XXXXXX"; the original is whole), or, for a
file rewritten in place (it has other hard links, or its folder lets no new file
be made), a recovery copy of its former contents in ~/.local/state/orvane/recovery
(the file itself may be damaged: --put-back writes the copy back). Each is listed
as "KIND: LEFTOVER (of FILE)". Every command that changes files names the
leftovers of its folders on standard error first. Exit status 1 when any could
not be put back or removed.)~");

  CLI::App* undo = app.add_subcommand("undo", "Take back the changes a --journal FILE holds, the last first");
  // The journal is a plain argument here and goes into a variable of its own. Undo does not have
  // the --journal option, so common.Journal stays unset for it.
  undo->add_option("FILE", journal_file, "The journal")->required()->type_name("");
  undo->add_flag("--dry-run", dry_run, "Print what would be restored (\"would restore: PATH\"); change nothing");
  Add_Null(*undo, nul_ends);
  undo->footer(R"~(Each file put back prints "restored: PATH" (its former name, for a rename), as
the journal holds it: an absolute path, so undo runs from any folder. A file
that was changed since (its size, time or tag bytes differ from what the
journal says orvane-cli left) is not touched: "orvane-cli: PATH: not restored:
changed since" on standard error; a file already back as it was counts as
restored. The journal then marks what was taken back, so a second undo does not
repeat it; a mark that cannot be written stops the undo after the file at hand.
A journal that holds a line orvane-cli never writes, that is not a regular
file, or that another user owns or may write is refused whole. Exit status 0
when every change was taken back, 1 when any was left alone or a mark could not
be written, 128 + N when stopped by signal N between two files.)~");

  // Set last, so that the commands do not inherit it.
  const Code_Page* locale_page = Find_Code_Page(Default_Code_Page());
#ifdef _WIN32
  const char* const page_source = ", the system's ANSI code page;\n--encoding NAME ";
#else
  const char* const page_source = ", the one Windows uses for the language of the locale (LC_ALL, LC_CTYPE, LANG);\n--encoding NAME ";
#endif
  // Without a page for the locale the help names Windows-1252, the same fallback that is taken
  // after the parse; the two have to agree. The middle piece ends in "--encoding NAME " and runs
  // on into "chooses another", so its last space counts.
  app.footer(std::string(Footer) + "\n\nTag texts are in the code page " +
             (locale_page != nullptr ? locale_page->Name() : std::string("Windows-1252")) + page_source +
             "chooses another: 874, 932, 936, 949, 950, 1250 to 1258.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version are "errors" that end the run successfully.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    // Returns in its first turn: the command recognised before the error gives the message its
    // prefix, as in "set: ...". With no command recognised the body does not run at all.
    for (const CLI::App* command : app.get_subcommands()) return Usage(command->get_name() + ": " + error.what());
    // No command was recognised: say which word was not one.
    if (argc < 2) return Usage("a command is required");
    // There is a first word here, since an `argc` below 2 has returned above. "--bogus" is
    // reported as an unknown option and "lst" as an unknown command.
    const std::string first = argv[1];
    return Usage(first.starts_with("-") ? "unknown option \"" + first + "\"" : "unknown command \"" + first + "\"");
  }

  // Either lookup can come back null, with different results: an unknown name given by the user is
  // refused, while a locale whose page is not known falls back to 1252.
  const Code_Page* page = common.Encoding ? Code_Page_Named(*common.Encoding)
                                          : Find_Code_Page(Default_Code_Page());
  if (page == nullptr && common.Encoding) {
    return Usage("--encoding: " + Quoted(*common.Encoding) +
                 " is not a code page this program knows (874, 932, 936, 949, 950, 1250 to 1258)");
  }
  // The fallback is dereferenced without a test, so page 1252 must stay among the known ones. The
  // page is set before any command runs, as tag texts are read and written in it.
  Use_Code_Page(page != nullptr ? *page : *Find_Code_Page(1252));

  if (*set && !genre && !track && std::none_of(texts.begin(), texts.end(), [](const auto& text) { return text.has_value(); })) {
    return Usage("set: no field given (--title, --artist, --album, --year, --comment, --genre or --track)");
  }
  // Only set has the options that fill these values, and only Run_Set is given them; for any other
  // command they stay unset.
  Field_Values values;
  values.Texts = texts;
  if (genre) {
    values.Genre = Genre_Argument(*genre);
    if (!values.Genre) return Usage("--genre: " + Quoted(*genre) + " is neither a genre name nor a code 0 to 255");
  }
  if (track) {
    values.Track = Track_Argument(*track);
    if (!values.Track) return Usage("--track: " + Quoted(*track) + " is not a track number 1 to 255 (0 or \"\" removes it)");
  }
  Case_Fields fields_to_change{};
  // Has a value only for change-case, so it may be dereferenced only in that command's branch at
  // the end.
  std::optional<Case_Style> style;
  if (*change_case) {
    style = Case_Style_Named(case_style);
    if (!style) return Usage("--to: " + Quoted(case_style) + " is not title, upper, lower or sentence");
    // The position of a name here is its index in `fields_to_change`, so the order has to be the
    // one Case_Fields is read in.
    constexpr std::array<const char*, 4> names = {"title", "artist", "album", "comment"};
    // Splits the list at its commas. "title,album" gives "title" with the comma at 5, then starts
    // at 6, where no comma is found and the end is the size, 11; the next start, 12, ends the
    // loop. A comma at the very end is accepted, but an empty entry before a comma is refused as
    // an unknown field. A field named twice just sets its flag again.
    for (std::size_t start = 0; start < case_fields.size();) {
      const std::size_t comma = std::min(case_fields.find(',', start), case_fields.size());
      const std::string field = case_fields.substr(start, comma - start);
      const auto known = std::find(names.begin(), names.end(), field);
      if (known == names.end()) return Usage("--fields: " + Quoted(field) + " is not title, artist, album or comment");
      fields_to_change[static_cast<std::size_t>(known - names.begin())] = true;
      start = comma + 1;
    }
    // An empty field list is fine as long as --names leaves something to do.
    if (!case_names && std::find(fields_to_change.begin(), fields_to_change.end(), true) == fields_to_change.end()) {
      return Usage("change-case: no field and no --names: nothing to change");
    }
  }
  std::optional<Name_Pattern> pattern;
  if (pattern_text) {
    std::string problem;
    // Only file-to-tag and tag-to-file have --pattern, so a command that is not tag-to-file must
    // be the one that reads names. `problem` receives the reason for a refusal.
    pattern = Name_Pattern::Parse(*pattern_text,
                                  *tag_to_file ? Pattern_Use::Make_Names : Pattern_Use::Read_Names, problem);
    if (!pattern) return Usage("--pattern: " + Quoted(*pattern_text) + ": " + problem);
  }
  // A word that looks like a negative number passes for a PATH: -0 is the option
  // of the other commands, and no file's name here.
  std::error_code ignored;
  // A file that really is called "-0" in the current folder can still be shown. The error code
  // keeps a check that fails from throwing; such a file counts as not there.
  if (*show && std::find(paths.begin(), paths.end(), "-0") != paths.end() && !std::filesystem::exists("-0", ignored)) {
    return Usage("show: unknown option \"-0\" (show --json for names that hold newlines)");
  }

  // Undo holds its journal from before it reads it until it ends. A wait for it
  // ends at Ctrl-C as it always did, before the handlers below are installed.
  if (*undo) {
    // Undo changes files too, and it returns from this branch without reaching the same call
    // further down.
    Keep_Going_After_A_Closed_Pipe();
    std::string problem;
    const std::filesystem::path journal_path = Platform::Join({}, journal_file);
    // Whether the journal could be opened is not tested here: `opened` and `problem` both go to
    // Run_Undo, which has to deal with a failure.
    Cli::Undo_Journal opened = Cli::Open_For_Undo(journal_path, dry_run, problem, Waiting_For(journal_file));
    Cli::Catch_Stop_Signals();
    return Cli::Run_Undo(journal_path, opened, problem, dry_run, nul_ends);
  }

  // Every usage error is known by now: a run that ends with one creates no journal.
  Cli::Change_Settings settings;
  settings.Dry_Run = common.Dry_Run;
  settings.Strict = common.Strict;
  settings.Listing = listing;
  // Owns the journal for the rest of Run, while `settings` only borrows a plain pointer to it. It
  // is declared out here, not in the block that opens it, so that it outlives the command.
  std::unique_ptr<Cli::Journal_Writer> journal;
  if (common.Journal) {
    settings.Journal_Path = Platform::Join({}, *common.Journal);
    // Depending on the command, --dry-run is in one variable or the other, so both are tested. A
    // dry run opens no journal and leaves the pointer null, but the path is still passed on in the
    // settings.
    if (!common.Dry_Run && !dry_run) {
      std::string problem;
      journal = Cli::Journal_Writer::Open(settings.Journal_Path, To_Paths(paths), problem, Waiting_For(*common.Journal),
                                          listing.Subfolders);
      // A journal that cannot be opened ends the run before any file is changed. The limit of 4096
      // bytes in place of the usual 60 lets a long path appear whole.
      if (!journal) return Usage("--journal: " + Quoted(*common.Journal, 4096) + " " + problem);
      settings.Journal = journal.get();
    }
  }
  // The Run_ functions below do not take the settings as an argument, so these have to be in place
  // before the first of them is called.
  Cli::Use_Settings(settings);

  // Installed only after the journal is open. Opening can wait for another run, and a Ctrl-C then
  // ends the process at once; with the handler in place it would only be noted.
  Cli::Catch_Stop_Signals();
  // The commands that only print return before SIGPIPE is ignored, so on POSIX the signal can end
  // `orvane-cli list DIR | head -1` as soon as the pipe is closed.
  if (*list) return Cli::Run_List(folder, nul_ends);
  if (*show) return Cli::Run_Show(To_Paths(paths), json);
  if (*genres) return Cli::Run_Genres();
  if (*leftovers) return Cli::Run_Leftovers(To_Paths(paths), put_back, remove_leftovers, nul_ends);
  // Only the commands that write tags or rename files get this far, so this and the look for
  // leftovers apply to them alone.
  Keep_Going_After_A_Closed_Pipe();
  Cli::Name_Leftovers(To_Paths(paths));
  // Commands called without `dry_run`, such as this one, have theirs in the settings, as it came
  // through Add_Change_Options; those with a --dry-run of their own are handed it as an argument.
  if (*set) return Cli::Run_Set(To_Paths(paths), values, nul_ends, keep_v2);
  // A null pointer stands for no --pattern, which means the "Artist - Title" form. Otherwise it
  // points into `pattern`, which lives until Run returns.
  if (*file_to_tag) return Cli::Run_File_To_Tag(To_Paths(paths), nul_ends, keep_v2, pattern ? &*pattern : nullptr);
  if (*from_v2) return Cli::Run_From_V2(To_Paths(paths), nul_ends);
  if (*to_v2) return Cli::Run_To_V2(To_Paths(paths), dry_run, nul_ends);
  if (*tag_to_file) return Cli::Run_Tag_To_File(To_Paths(paths), dry_run, nul_ends, pattern ? &*pattern : nullptr);
  // `style` has a value here, as an unknown or missing --to has already ended the run.
  if (*change_case) return Cli::Run_Change_Case(To_Paths(paths), fields_to_change, *style, case_names, nul_ends,
                                                    keep_v2);
  if (*number_tracks) return Cli::Run_Number_Tracks(To_Paths(paths), track_start, nul_ends, keep_v2);
  if (*remove_20) return Cli::Run_Clean_Names(To_Paths(paths), Percent_20, dry_run, nul_ends);
  if (*remove_underscores) return Cli::Run_Clean_Names(To_Paths(paths), Underscore, dry_run, nul_ends);
  // A run without a command fails in the parse, so this is reached only if a command is declared
  // above and given no branch here.
  return Usage("a command is required");
}

}  // namespace

int main(int argc, char** argv) {
  try {
#ifdef _WIN32
    // The arguments as UTF-8, as every name and text is inside the program.
    std::vector<std::string> arguments = Cli::Utf8_Arguments();
    // These pointers lead into the strings of `arguments`, which must not be changed or added to
    // from here on. Both vectors belong to the try block and so last until Run has returned.
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    // The element after the last argument is null, as main's own argv has it, and argc does not
    // count it: two arguments make three pointers.
    pointers.push_back(nullptr);
    // With an empty list, the argc and argv that main was given stay in use.
    if (!arguments.empty()) {
      argc = static_cast<int>(arguments.size());
      argv = pointers.data();
    }
    Cli::Use_Utf8_Console();
#endif
    return Run(argc, argv);
  } catch (const std::exception& error) {
    // Only running out of memory gets here; the core reports file errors itself.
    std::fprintf(stderr, "orvane-cli: %s\n", error.what());
    // The same status as for a failed file, not the 2 of a usage error, as the command line was
    // not at fault.
    return 1;
  }
}
