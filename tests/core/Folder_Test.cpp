/*
 * Checks how a folder is listed and sorted, then the small functions that test a name, show it and
 * put an error into words. The order expected is by name with ASCII capitals folded to small
 * letters, and by plain bytes where the folded names are equal. Some tests write real files and go
 * through List_Folder; others build the platform's name table in memory and call Sort_Folder_Names
 * directly, which allows names no file could have. The sort's results are compared with std::sort
 * under a simple comparison. The crafted orders run on a thread with a small stack, so deep
 * recursion would crash instead of passing unnoticed.
 */
#include "editing/Folder.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/Crafted_Names.h"
#include "core/Test_Files.h"

namespace Orvane {
namespace {

using namespace Testing;

TEST(Folder, ListsFilesSortedIgnoringCaseAndNoFolders) {
#ifdef _WIN32
  GTEST_SKIP() << "names that differ in case only are one name on Windows, and symbolic links need a privilege";
#endif
  Temp_Folder folder;
  for (const char* name : {"b.mp3", "A.mp3", "c.txt", "B.MP3", "a.mp3"}) Write_File(folder / name, "x");
  // A folder with a music name, and below it a link to that folder, must both stay out of the
  // list, while a link to a file is listed like a file.
  std::filesystem::create_directory(folder / "old.mp3");
  std::filesystem::create_symlink(folder / "old.mp3", folder / "link-to-folder.mp3");
  std::filesystem::create_symlink(folder / "a.mp3", folder / "link.mp3");
  std::error_code error;
  const Name_List list = List_Folder(folder.Path(), error);
  const std::vector<std::string> names(list.begin(), list.end());
  EXPECT_FALSE(error);
  // "A.mp3" and "a.mp3" are equal once folded, so the bytes decide, and a capital comes before its
  // small letter.
  EXPECT_EQ(names, (std::vector<std::string>{"A.mp3", "a.mp3", "B.MP3", "b.mp3", "c.txt", "link.mp3"}));
}

// The listing's sort works eight bytes at a time; names that share long prefixes,
// differ only in case or end inside a chunk must still come out in plain order.
TEST(Folder, SortAgreesWithAPlainComparison) {
#ifdef _WIN32
  GTEST_SKIP() << "the names are bytes that are not UTF-8, and some end in a dot, which Windows drops";
#endif
  Temp_Folder folder;
  // The seed is fixed and the standard defines this generator's output, so each run makes the same
  // names and a failure can be repeated.
  std::mt19937 random(7);
  const std::string alphabet = "aAbB- 1\xE9.";
  std::set<std::string> made;
  while (made.size() < 400) {
    std::string name = "Artist - ";  // a shared prefix longer than one chunk
    // About a quarter of the names go without the prefix, so that short names and names that
    // differ in the first chunk are sorted as well.
    if (random() % 4 == 0) name.clear();
    const std::size_t length = 1 + random() % 20;
    for (std::size_t i = 0; i < length; ++i) name += alphabet[random() % alphabet.size()];
    // These two can arise when the prefix is dropped, and they name folders that already exist.
    if (name == "." || name == "..") continue;
    // The set turns away duplicates, so the loop runs until there are 400 different names and
    // writes each file once.
    if (made.insert(name).second) Write_File(folder / name, "");
  }
  // Takes an unsigned char: where char is signed, a byte such as 0xE9 would be negative and sort
  // before the letters.
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  std::vector<std::string> expected(made.begin(), made.end());
  std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
    const bool a_first = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
      return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
    });
    const bool b_first = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) {
      return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
    });
    // The second part settles ties only: it applies when neither name comes first folded. For "a"
    // and "A" neither does, and the bytes put "A" first.
    return a_first || (!b_first && a < b);
  });
  std::error_code error;
  const Name_List list = List_Folder(folder.Path(), error);
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), expected);
}

// Bytes next to the letters' edges, and bytes above 0x80 whose low seven bits
// are letters, are where a sort that folds many bytes at once could go wrong.
TEST(Folder, SortFoldsOnlyAsciiLettersAtEveryDepth) {
  // '@' and '[' stand on either side of A to Z, '`' and '{' on either side of a to z. 0xC1 without
  // its top bit is 0x41, 'A', and 0xFA is 0x7A, 'z'; neither may be folded or taken for a letter.
  const std::string alphabet = "@AZ[`az{\xC1\xDA\xE1\xFA\x80\x7F \x01.";
  std::mt19937 random(11);
  std::set<std::string> made;
  while (made.size() < 2000) {
    // This prefix is 27 bytes, three chunks of eight and three bytes more, so two names that both
    // have it first differ in the fourth chunk or later.
    std::string name(random() % 3 == 0 ? "" : "Same Prefix Past One Chunk ");
    const std::size_t length = 1 + random() % 40;
    for (std::size_t i = 0; i < length; ++i) name += alphabet[random() % alphabet.size()];
    made.insert(name);
  }
  Platform::Folder_Names names;
  for (const std::string& name : made) {
    // The span is an offset and a length into the joined bytes. It must be added before the bytes
    // are, while the size of the buffer is still the offset of this name.
    names.Spans.push_back({names.Bytes.size(), name.size()});
    names.Bytes += name;
  }
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  const auto folded_less = [&](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
      return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
    });
  };
  std::vector<std::string> expected(made.begin(), made.end());
  std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
    return folded_less(a, b) || (!folded_less(b, a) && a < b);
  });
  const Name_List list = Sort_Folder_Names(std::move(names));
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), expected);
}

// Runs `work` on a thread of its own with a stack of `size` bytes: a sort that
// recursed once per name would run off its end.
template <typename Work>
void Run_On_Small_Stack(std::size_t size, Work work) {
  // The size must be one the system accepts as a stack, or setting it fails. A failed ASSERT
  // leaves only this function; the caller then compares an empty result and fails too.
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, size), 0);
  pthread_t thread;
  // The thread gets the address of `work`, a local of this call. That holds only because the
  // thread is joined before the function returns.
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  (*static_cast<Work*>(argument))();
                  return nullptr;
                },
                &work),
            0);
  // The join also makes what the thread wrote visible here, so callers can read their results
  // without a lock.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// Names in an order that defeats the sort's pivots, as a folder can list them.
TEST(Folder, SortOfCraftedOrderStaysShallowAndRight) {
  const std::vector<std::string> crafted = Crafted_Names(8000);
  Platform::Folder_Names names;
  for (const std::string& name : crafted) {
    names.Spans.push_back({names.Bytes.size(), name.size()});
    names.Bytes += name;
  }
  std::vector<std::string> sorted;
  // 128 KiB shared among 8000 names is about 16 bytes each, far too little for a call per name.
  // The names are copied out as strings because the list ends with the lambda.
  Run_On_Small_Stack(128 * 1024, [&] {
    const Name_List list = Sort_Folder_Names(std::move(names));
    for (const std::string_view name : list) sorted.emplace_back(name);
  });
  std::vector<std::string> expected = crafted;
  // Plain byte order serves here only as long as the crafted names sort the same with and without
  // folding.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
}

// Many names equal in their first chunks, many equal but for case, in the
// crafted order again: every path of the sort against a plain comparison.
TEST(Folder, SortOfCraftedLongNamesAgreesWithAPlainComparison) {
  const std::vector<std::string> crafted = Crafted_Names(3000);
  Platform::Folder_Names names;
  std::vector<std::string> made;
  for (std::size_t i = 0; i < crafted.size(); ++i) {
    std::string name = "The Same Artist - The Same Album - " + crafted[i];
    // Every third name takes its ending from i / 2, which makes pairs equal but for case: i = 9
    // uses crafted[4] in this spelling, and i = 4 used it in the other. Both prefixes are 35
    // bytes, so the endings start in the fifth chunk.
    if (i % 3 == 0) name = "THE SAME ARTIST - the same album - " + crafted[i / 2];
    made.push_back(name);
    names.Spans.push_back({names.Bytes.size(), name.size()});
    names.Bytes += name;
  }
  auto less = [](const std::string& a, const std::string& b) {
    std::string x = a, y = b;
    for (char& c : x) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (char& c : y) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return x != y ? x < y : a < b;
  };
  std::sort(made.begin(), made.end(), less);
  std::vector<std::string> sorted;
  Run_On_Small_Stack(128 * 1024, [&] {
    const Name_List list = Sort_Folder_Names(std::move(names));
    for (const std::string_view name : list) sorted.emplace_back(name);
  });
  EXPECT_EQ(sorted, made);
}

TEST(Folder, UnreadableFolderGivesNothing) {
  Temp_Folder folder;
  std::error_code error;
  EXPECT_TRUE(List_Folder(folder / "gone", error).empty());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  Write_File(folder / "file", "x");
  // A path that exists but is a file must give an error as well, not just an empty list.
  EXPECT_TRUE(List_Folder(folder / "file", error).empty());
  EXPECT_TRUE(error);
}

TEST(Folder, Mp3TestLooksAtTheLastThreeCharacters) {
  // No dot is needed, and a name of exactly three characters passes. The test heeds case, and
  // names shorter than three characters must fail without being read before their start.
  for (std::string_view name : {"song.mp3", "demo_mp3", "mp3", ".mp3"}) EXPECT_TRUE(Is_Mp3_Name(name)) << name;
  for (std::string_view name : {"SONG.MP3", "Song.Mp3", "mix.mp3.bak", "mp", ""}) EXPECT_FALSE(Is_Mp3_Name(name)) << name;
}

TEST(Folder, DisplayNameReplacesWhatIsNotUtf8) {
  EXPECT_EQ(Display_Name("Café.mp3"), "Café.mp3");
  // A lone 0xE9 starts a sequence that the dot does not continue, so that one byte is replaced and
  // the dot is kept.
  EXPECT_EQ(Display_Name("Caf\xE9.mp3"), "Caf\uFFFD.mp3");
  EXPECT_EQ(Display_Name("\xC0\xAF"), "\uFFFD\uFFFD");  // overlong form
}

TEST(Folder, ReasonsReadAsPlainWords) {
  EXPECT_EQ(Reason(std::make_error_code(std::errc::no_such_file_or_directory)), "it no longer exists");
  EXPECT_EQ(Reason(std::make_error_code(std::errc::file_exists)), "a file with the new name already exists");
  EXPECT_EQ(Reason(std::make_error_code(std::errc::operation_not_permitted)), "it is read-only or access is denied");
}

}  // namespace
}  // namespace Orvane
