// What Windows adds to the platform layer: names it refuses, a rename that only
// changes case, a file another program holds open, paths past MAX_PATH, names
// and folders outside ASCII, and the attributes a file keeps.

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Test_Files.h"
#include "editing/Batch.h"
#include "editing/Folder.h"
#include "platform/Platform.h"
#include "platform/Read_Ahead.h"
#include "platform/Rewrite.h"
#include "tag/Code_Page.h"
#include "tag/TagInfo.h"
#include "tag/Tag_File.h"

namespace Orvane {
namespace {

using Testing::Audio;
using Testing::Tag_Bytes_Of;
using Testing::Temp_Folder;

// The listing packs the names into one string, and a span cuts each name out by start and size.
// They are sorted because the order of a folder listing is not fixed, while the tests compare with
// a fixed list. A failed listing is recorded here and does not stop the test.
std::vector<std::string> Names_In(const std::filesystem::path& folder) {
  std::error_code error;
  const Platform::Folder_Names names = Platform::List_File_Names(folder, error);
  EXPECT_FALSE(error) << error.message();
  std::vector<std::string> out;
  for (const Platform::Name_Span& span : names.Spans) out.push_back(names.Bytes.substr(span.Start, span.Size));
  std::sort(out.begin(), out.end());
  return out;
}

// Written and read through the platform layer, so that any path works.
void Put(const std::filesystem::path& path, const std::string& bytes) {
  const HANDLE handle = ::CreateFileW((L"\\\\?\\" + std::filesystem::absolute(path).native()).c_str(), GENERIC_WRITE,
                                     0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A fatal assertion returns from this helper alone; the test that called it carries on with the
  // failure recorded.
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  ASSERT_TRUE(::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
  ::CloseHandle(handle);
}

// A failed open is recorded and gives an empty string, so a caller that expects bytes fails its
// own comparison too.
std::string Get(const std::filesystem::path& path) {
  std::error_code error;
  const Platform::File file = Platform::File::Open(path, Platform::File::Access::Read, error);
  EXPECT_FALSE(error) << error.message();
  if (error) return {};
  std::string bytes(file.Size(), '\0');
  // Read_At gives an error code, which converts to false when the whole read succeeded.
  EXPECT_FALSE(file.Read_At(0, std::span<char>(bytes.data(), bytes.size())));
  return bytes;
}

// Fields read back from a tag may carry trailing spaces as padding. Spaces at the front stay, and
// a text of spaces alone becomes empty.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Sets the TAG mark and two fields; the others keep what a new TagInfo holds.
TagInfo Tag_With(std::string_view title, std::string_view artist) {
  TagInfo tag;
  tag.Header = {'T', 'A', 'G'};
  Assign(tag.Title, title);
  Assign(tag.Artist, artist);
  return tag;
}

TEST(WindowsPlatform, RefusedNamesAreReportedAndNothingMoves) {
  Temp_Folder folder;
  const std::string bytes = Audio(300) + Tag_Bytes_Of("Song", "Artist");
  const std::filesystem::path file = folder / "song.mp3";
  Put(file, bytes);
  struct Case {
    const char* Name;
    const char* Reason;
  };
  // Windows drops a dot or space at the end of a name when it resolves a path, so "song.mp3."
  // would quietly lead back to song.mp3. These names must therefore be refused before the system
  // sees them.
  const Case cases[] = {
      {"CON.mp3", "device"},  {"prn.mp3", "device"}, {"Aux", "device"},   {"NUL.mp3", "device"},
      {"COM1.mp3", "device"}, {"com9", "device"},    {"LPT1.mp3", "device"}, {"lpt9.mp3", "device"},
      {"AC:DC.mp3", "characters"}, {"a<b.mp3", "characters"}, {"a>b.mp3", "characters"},
      {"a|b.mp3", "characters"},   {"why?.mp3", "characters"}, {"a*.mp3", "characters"},
      {"say \"hi\".mp3", "characters"}, {"song.mp3.", "dot"}, {"song.mp3 ", "space"},
  };
  // The same file serves the whole table, so a case that moved or changed it would spoil those
  // after it. That is why the listing and the bytes are compared inside the loop.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    const File_Result result = Rename_Within(file, Platform::Join(folder.Path(), test.Name));
    EXPECT_EQ(result.Result, Outcome::Failed);
    EXPECT_NE(Reason(result.Error).find(test.Reason), std::string::npos) << Reason(result.Error);
    EXPECT_EQ(Names_In(folder.Path()), std::vector<std::string>{"song.mp3"});
    EXPECT_EQ(Get(file), bytes);
  }
}

TEST(WindowsPlatform, CaseOnlyRename) {
  Temp_Folder folder;
  const std::string bytes = Audio(300) + Tag_Bytes_Of("Song", "Artist");
  Put(folder / "song.mp3", bytes);
  // On a volume that ignores case the target already exists, as the source itself. The rename has
  // to count this as a change and not as a collision with another file.
  const File_Result result = Rename_Within(folder / "song.mp3", folder / "Song.mp3");
  EXPECT_EQ(result.Result, Outcome::Changed) << Reason(result.Error);
  // The listing gives the case as stored in the folder. Opening the file proves nothing about it,
  // since either spelling would open.
  EXPECT_EQ(Names_In(folder.Path()), std::vector<std::string>{"Song.mp3"});
  EXPECT_EQ(Get(folder / "Song.mp3"), bytes);
}

TEST(WindowsPlatform, FileHeldOpenWithoutSharingIsInUse) {
  Temp_Folder folder;
  const std::filesystem::path file = folder / "a.mp3";
  const std::string bytes = Audio(300) + Tag_Bytes_Of("Song", "Artist");
  Put(file, bytes);
  // As a player holds the file it plays: no one else may even read it.
  const HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Both operations run while the handle is open, and their results are kept for later. The handle
  // is closed before the checks, because Get could not open the file while it is held without
  // sharing.
  const std::error_code write_error = Write_Tag(Tag_With("New", "Other"), file);
  const File_Result rename = Rename_Within(file, folder / "b.mp3");
  ::CloseHandle(held);
  EXPECT_EQ(Reason(write_error), "it is in use by another program");
  EXPECT_EQ(rename.Result, Outcome::Failed);
  EXPECT_EQ(Reason(rename.Error), "it is in use by another program");
  // Neither attempt may leave a trace: the old tag is still in the file, and no b.mp3 or temporary
  // file stands beside it.
  EXPECT_EQ(Get(file), bytes);
  EXPECT_EQ(Names_In(folder.Path()), std::vector<std::string>{"a.mp3"});
}

TEST(WindowsPlatform, PathLongerThanMaxPath) {
  Temp_Folder folder;
  std::filesystem::path deep = folder.Path();
  for (int level = 0; level < 3; ++level) {
    // The levels are named by 100 times a, b and c. Each name is within the limit for a single
    // name, but together they make 300 characters, past 260 before the temporary folder and the
    // file name are counted.
    deep /= std::wstring(100, static_cast<wchar_t>(L'a' + level));
    // CreateDirectoryW has a length limit of its own without the prefix, so the prefix is given at
    // each level.
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + std::filesystem::absolute(deep).native()).c_str(), nullptr));
  }
  const std::filesystem::path file = deep / L"Artist - Song.mp3";
  // Guards the premise: with a shorter path the rest would pass without testing long paths.
  ASSERT_GT(file.native().size(), 260u);
  Put(file, Audio(300));
  EXPECT_EQ(Names_In(deep), std::vector<std::string>{"Artist - Song.mp3"});
  // The path is handed over without the prefix from here on, so the platform layer has to cope
  // with its length by itself. A false error code means the tag was written.
  ASSERT_FALSE(Write_Tag(Tag_With("Song", "Artist"), file));
  EXPECT_EQ(Trimmed(Field_Text(Read_Tag(file).Title)), "Song");
  const File_Result result = Rename_Within(file, deep / L"Song.mp3");
  EXPECT_EQ(result.Result, Outcome::Changed) << Reason(result.Error);
  EXPECT_EQ(Names_In(deep), std::vector<std::string>{"Song.mp3"});
  // Comparing the file with itself shows that it can be identified at this length as well.
  EXPECT_TRUE(Platform::Same_File(deep / L"Song.mp3", deep / L"Song.mp3"));
  // The chain is too long for the temporary folder's own clean-up.
  std::error_code ignored;
  // Removing the first level takes the two below it along. The error is dropped so that trouble in
  // cleaning up does not fail the test.
  std::filesystem::remove_all(L"\\\\?\\" + std::filesystem::absolute(folder.Path() / std::wstring(100, L'a')).native(),
                              ignored);
}

TEST(WindowsPlatform, NonAsciiNameInNonAsciiFolder) {
  Temp_Folder folder;
  // Names are given as UTF-8 bytes. Cyrillic beside Ü and ï fits neither Windows-1251 nor
  // Windows-1252, so a detour through either code page would lose letters.
  const std::string folder_name = "\xd0\x9c\xd1\x83\xd0\xb7\xd1\x8b\xd0\xba\xd0\xb0 \xc3\x9cn\xc3\xaf";  // Музыка Ünï
  const std::string name = "\xc3\x89t\xc3\xa9 \xe2\x80\x93 \xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe.mp3";       // Été – Кино.mp3
  const std::string renamed = "\xe6\x97\xa5\xe6\x9c\xac \xd0\x96.mp3";                                  // 日本 Ж.mp3
  const std::filesystem::path sub = Platform::Join(folder.Path(), folder_name);
  ASSERT_TRUE(::CreateDirectoryW(sub.c_str(), nullptr));
  // The bytes joined into the path must come back unchanged, which checks the conversion in both
  // directions.
  EXPECT_EQ(Platform::Name_Of(sub), folder_name);
  const std::filesystem::path file = Platform::Join(sub, name);
  Put(file, Audio(300));
  EXPECT_EQ(Names_In(sub), std::vector<std::string>{name});
  EXPECT_EQ(Platform::Name_Of(file), name);
  EXPECT_TRUE(Platform::Path_Bytes(file).ends_with(folder_name + "\\" + name));
  // Append_Joined works on bytes and Join on paths. Both must give the same result, or a printed
  // path would differ from the one opened.
  std::string joined;
  Platform::Append_Joined(joined, Platform::Path_Bytes(sub), name);
  EXPECT_EQ(joined, Platform::Path_Bytes(file));
  ASSERT_FALSE(Write_Tag(Tag_With("Song", "Artist"), file));
  EXPECT_EQ(Trimmed(Field_Text(Read_Tag(file).Artist)), "Artist");
  const File_Result result = Rename_Within(file, Platform::Join(sub, renamed));
  EXPECT_EQ(result.Result, Outcome::Changed) << Reason(result.Error);
  EXPECT_EQ(Names_In(sub), std::vector<std::string>{renamed});
}

// A file a walk found below a folder is printed with one separator throughout;
// a path given on its own keeps the user's spelling.
TEST(WindowsPlatform, APathBelowAFolderIsJoinedWithTheFoldersSeparator) {
  struct Case {
    std::string Folder;
    std::string Name;
    std::wstring Joined;
  };
  // A folder's spelling is kept while the slashes in the name below it turn into backslashes:
  // "album/sub" with "z/a.mp3" gives album/sub\z\a.mp3. "C:\Music\" already ends in a separator
  // and gets no second one. With an empty folder the name is a path of its own and keeps its
  // slash.
  const Case cases[] = {
      {".", "a.mp3", L".\\a.mp3"},
      {".", "alpha/Disc 1/3.mp3", L".\\alpha\\Disc 1\\3.mp3"},
      {"C:\\Music\\", "x/y.mp3", L"C:\\Music\\x\\y.mp3"},
      {"album/sub", "z/a.mp3", L"album/sub\\z\\a.mp3"},
      {"", "album/Only Title.mp3", L"album/Only Title.mp3"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Folder + " + " + test.Name);
    // The inner Join has an empty folder, so it turns the folder's bytes into a path without
    // altering the spelling, as the last case shows.
    const std::filesystem::path joined = Platform::Join(Platform::Join({}, test.Folder), test.Name);
    EXPECT_EQ(joined.native(), test.Joined);
    std::string appended;
    Platform::Append_Joined(appended, test.Folder, test.Name);
    EXPECT_EQ(appended, Platform::Path_Bytes(joined));
  }
}

TEST(WindowsPlatform, ReadOnlyAndHiddenAreKept) {
  Temp_Folder folder;
  const std::filesystem::path hidden = folder / "hidden.mp3";
  const std::filesystem::path read_only = folder / "read-only.mp3";
  const std::string bytes = Testing::Id3v2_Bytes_Of("Song", "Artist") + Audio(300);
  Put(hidden, bytes);
  Put(read_only, bytes);
  // The attributes are set after the bytes are written, because Put opens for writing and a
  // read-only file would refuse that.
  ASSERT_TRUE(::SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(::SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_READONLY));

  // A head of another size moves every byte after it; the file stays the same file.
  std::error_code error;
  Platform::File file = Platform::File::Open(hidden, Platform::File::Access::Read, error);
  ASSERT_FALSE(error) << error.message();
  const std::string head = Testing::Id3v2_Bytes_Of("A longer title", "Artist", 200);
  // The length of the head now in the file tells Replace_Head where the audio begins. The new head
  // has another length, so the audio must move and still arrive whole.
  const std::size_t old_head = Testing::Id3v2_Bytes_Of("Song", "Artist").size();
  const std::error_code rewrite = Platform::Replace_Head(file, hidden, old_head, head);
  file.Close();
  ASSERT_FALSE(rewrite) << rewrite.message();
  EXPECT_EQ(Get(hidden), head + Audio(300));
  // A new file put in place of the old one would lack the hidden attribute unless it was carried
  // over.
  EXPECT_NE(::GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  // The exact list also shows that the rewrite left no temporary file behind.
  EXPECT_EQ(Names_In(folder.Path()), (std::vector<std::string>{"hidden.mp3", "read-only.mp3"}));

  // A read-only file is not written, and stays read-only; a rename keeps both.
  EXPECT_EQ(Reason(Write_Tag(Tag_With("New", "Other"), read_only)), "it is read-only or access is denied");
  EXPECT_EQ(Get(read_only), bytes);
  // A rename alters the folder entry and not the file's bytes, so the attribute that stopped the
  // write does not stop this.
  EXPECT_EQ(Rename_Within(read_only, folder / "kept.mp3").Result, Outcome::Changed);
  EXPECT_NE(::GetFileAttributesW((folder / "kept.mp3").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Rename_Within(hidden, folder / "still hidden.mp3").Result, Outcome::Changed);
  EXPECT_NE(::GetFileAttributesW((folder / "still hidden.mp3").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(WindowsPlatform, DefaultCodePageIsTheSystemsAnsiCodePage) {
  // The system is asked for its page, so the test holds under whatever locale the machine is set
  // to.
  EXPECT_EQ(Default_Code_Page(), static_cast<int>(::GetACP()));
}

TEST(WindowsPlatform, ReadAheadRunsAlongAFolderAndStops) {
  Temp_Folder folder;
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    names.push_back("\xc3\x89t\xc3\xa9 " + std::to_string(i) + ".mp3");
    Put(Platform::Join(folder.Path(), names.back()), Audio(300) + Tag_Bytes_Of("Song", "Artist"));
  }
  Platform::Read_Ahead_Settings settings;
  settings.Threads = 4;
  // The window is far smaller than the 300 files, so the read-ahead has to move along the folder
  // as the loop reports its place.
  settings.Window = 16;
  settings.Smallest_Folder = 2;
  settings.Head_Bytes = 10;
  {
    // The callback returns a view into names, so names must outlive the read-ahead. The inner
    // block ends it while the names and the folder still exist.
    Platform::Read_Ahead ahead(folder.Path(), names.size(), [&](std::size_t i) { return std::string_view(names[i]); },
                               settings);
    EXPECT_EQ(ahead.Threads(), 4u);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // The position is reported before the file is read. The tag must come out the same whether
      // or not the read-ahead got to the file first.
      ahead.Reached(i);
      EXPECT_EQ(Trimmed(Field_Text(Read_Tag(Platform::Join(folder.Path(), names[i])).Title)), "Song");
    }
  }
  // The count is still 300, so it is the missing folder that leaves the read-ahead without
  // threads.
  const Platform::Read_Ahead none(folder / "missing", names.size(),
                                  [&](std::size_t i) { return std::string_view(names[i]); }, settings);
  EXPECT_EQ(none.Threads(), 0u);
}

}  // namespace
}  // namespace Orvane
