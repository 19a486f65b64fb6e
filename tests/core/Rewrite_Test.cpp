// The rewrite of a file whose head changes size: every byte after the head kept,
// the file kept the same file, and nothing left behind when it is refused or
// meets another program. What needs POSIX itself (owners, attributes, a full
// disk, other processes, kills) is in Rewrite_Posix_Test.cpp.

#include "core/Rewrite_Test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/Test_Files.h"
#include "platform/Rewrite.h"

namespace Orvane::Platform {
namespace {

namespace fs = std::filesystem;
using namespace Testing;

// Growing and shrinking, by each route --------------------------------------

struct Head_Change {
  const char* Name;
  std::size_t Old_Head;
  std::size_t New_Head;
  std::size_t Tail;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Head_Change. A failing test then shows its sizes in words instead of raw bytes.
void PrintTo(const Head_Change& change, std::ostream* out) {
  *out << change.Name << ": head " << change.Old_Head << " to " << change.New_Head << " bytes, " << change.Tail
       << " after it";
}

constexpr Head_Change Head_Changes[] = {
    {"Grows", 100, 3000, 200'000},  // a block and a half further, moves from the end
    {"Grows_A_Little", 4000, 4001, 50'000},
    {"Shrinks", 5000, 10, 200'000},
    {"Appears", 0, 64, 1000},  // a file without a head gets one
    {"Goes", 50, 0, 1000},
    {"Grows_With_Nothing_After", 10, 20, 0},
};

// Combines the fixture's folder and settings with a parameter pair, so one test body covers each
// route with each size change.
class Replace_Head_Test : public Rewrite_Test, public ::testing::WithParamInterface<std::tuple<Route, Head_Change>> {};

TEST_P(Replace_Head_Test, Keeps_Every_Byte_After_The_Head_And_The_File) {
  const auto [route, change] = GetParam();
  // Three seeds give the tail, the new head and the old head different bytes, so a leftover piece
  // of the old head cannot pass for the new one. For Grows the file goes from 200,100 bytes to
  // 203,000.
  const std::string tail = Bytes(change.Tail, 1);
  const std::string head = Bytes(change.New_Head, 2);
  const fs::path path = Make_File(route, Bytes(change.Old_Head, 3) + tail);
  if (path.empty()) GTEST_SKIP() << "no symbolic link can be made here";
  // Taken from the real file, not from `path`, which may be the symbolic link.
  const File_Identity before = Identity_Of(File_Path);
  const fs::perms permissions = fs::status(File_Path).permissions();

  // Fatal on failure, because the checks below mean nothing if the rewrite was refused.
  ASSERT_EQ(Rewrite(path, change.Old_Head, head, Settings), std::error_code());

  EXPECT_EQ(Read_File(File_Path), head + tail);
  const File_Identity after = Identity_Of(File_Path);
  if (route == Route::In_Place) {
    // The second hard link only shows the new bytes if the file keeps its number. A new file
    // renamed into place would leave link.mp3 holding the old content and bring the link count
    // down to 1.
    EXPECT_EQ(after.Number, before.Number);
    EXPECT_EQ(after.Links, 2u);
    EXPECT_EQ(Read_File(Link_Path), head + tail);
  } else {
    if (Rewrites_Beside) {
      EXPECT_NE(after.Number, before.Number) << "a new file took the original's place";
    } else {
      EXPECT_EQ(after.Number, before.Number);
    }
    // A new file starts with permissions of its own, so the original's have to be carried over to
    // it.
    EXPECT_EQ(fs::status(File_Path).permissions(), permissions);
  }
  if (route == Route::Through_Symbolic_Link) {
    // A rename onto the path as given would put a regular file where the link was. The link must
    // still be one and still point to the same target.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::read_symlink(path), File_Path);
  }
  Expect_Nothing_Left(route);
}

// Three routes times six changes make 18 tests, with names such as Beside_Grows. GoogleTest
// requires these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Routes, Replace_Head_Test,
    ::testing::Combine(::testing::Values(Route::Beside, Route::Through_Symbolic_Link, Route::In_Place),
                       ::testing::ValuesIn(Head_Changes)),
    [](const auto& info) { return Route_Name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name; });

// Refusals before anything is written leave the file as it was.
TEST_F(Rewrite_Test, A_Rewrite_That_Cannot_Be_Done_Leaves_The_File_As_It_Was) {
  struct Case {
    const char* Name;
    Route Via;
    std::size_t Old_Head;
    fs::path Recovery_Folder;
    std::error_code Expected;
  };
  // The content is "short", 5 bytes, so an old head of 6 is one byte too long, while 2 is valid
  // and lets the other cases get as far as the recovery copy. In the last case Link_Path is a
  // regular file, so no folder can be made beneath it.
  const Case cases[] = {
      {"a head longer than the file", Route::Beside, 6, Settings.Recovery_Folder,
       std::make_error_code(std::errc::invalid_argument)},
      {"hard links and no recovery folder", Route::In_Place, 2, {}, Rewrite_Error::No_Recovery_Copy},
      {"hard links and a recovery folder that cannot be made", Route::In_Place, 2, Link_Path / "recovery",
       Rewrite_Error::No_Recovery_Copy},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    // Each case needs an empty folder: create_hard_link throws when link.mp3 is still there from
    // the case before.
    fs::remove_all(Folder);
    fs::create_directory(Folder);
    Make_File(test.Via, "short");
    // A copy, so the fixture's own recovery folder stays set for the cases and checks that follow.
    Rewrite_Settings settings = Settings;
    settings.Recovery_Folder = test.Recovery_Folder;
    const std::error_code error = Rewrite(File_Path, test.Old_Head, "head", settings);
    EXPECT_EQ(error, test.Expected) << error.message();
    EXPECT_EQ(Read_File(File_Path), "short");
    Expect_Nothing_Left(test.Via);
  }
}

// Another program writing meanwhile -----------------------------------------

TEST_F(Rewrite_Test, A_File_Changed_By_Another_Program_Is_Reported_And_Its_Bytes_Kept) {
  constexpr std::string_view Appended = "appended by another program";
  struct Case {
    const char* Name;
    Route Via;
    std::optional<Rewrite_Step> When;  // the change comes before this step; none: before the rewrite starts
    bool Replace;                      // the other program puts a new file in its place, rather than append
    bool Too_Late;  // the bytes were moving in place: the file is rewritten, and its recovery copy stays
  };
  const Case cases[] = {
      {"appended to after it was read", Route::Beside, std::nullopt, false, false},
      {"appended to before the rename", Route::Beside, Rewrite_Step::Replace_Original, false, false},
      {"replaced before the rename", Route::Beside, Rewrite_Step::Replace_Original, true, false},
      {"appended to before the bytes move in place", Route::In_Place, Rewrite_Step::Start_In_Place, false, false},
      {"appended to while the bytes move in place", Route::In_Place, Rewrite_Step::Move_Block, false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    // A rewrite in place has no new file to rename.
    if (!Rewrites_Beside && test.Via == Route::Beside && test.When) continue;
    fs::remove_all(Folder);
    fs::create_directory(Folder);
    const std::string old_bytes = Bytes(200, 1) + Bytes(50'000, 2);
    Make_File(test.Via, old_bytes);
    // Where the change comes in time, the old file stays with the 27 other bytes after it: 200 +
    // 50,000 + 27 = 50,227. Where it comes too late, the new head is already going in and the
    // result is 3000 + 50,000 + 27 = 53,027 bytes.
    const std::string expected =
        (test.Too_Late ? Bytes(3000, 3) + Bytes(50'000, 2) : old_bytes) + std::string(Appended);
    // The replacing file holds what an append would have produced, so both kinds of change share
    // one expected content. It is written in Root and then renamed, so the album folder gains no
    // extra name.
    const auto change = [&] {
      if (!test.Replace) return Append(File_Path, Appended);
      Write_File(Root / "other.mp3", old_bytes + std::string(Appended));
      fs::rename(Root / "other.mp3", File_Path);
    };
    Rewrite_Settings settings = Settings;
    // The flag makes the change happen once, even if the step comes again for further blocks; a
    // second append would break the expected content. An empty `When` equals no step, so in the
    // first case this hook does nothing.
    settings.Before_Step = [&, changed = false](Rewrite_Step step) mutable {
      if (step == test.When && !changed) change();
      changed = changed || step == test.When;
    };
    std::error_code error;
    // Opened here rather than through the Rewrite helper, so that a change can be made between the
    // open and the call to Replace_Head.
    File file = File::Open(File_Path, File::Access::Read_Write, error);
    ASSERT_FALSE(error);
    if (!test.When) change();

    error = Replace_Head(file, File_Path, 200, Bytes(3000, 3), settings);

    EXPECT_EQ(error, Rewrite_Error::Changed_While_Writing) << error.message();
    EXPECT_EQ(error.message(), "the file changed while being written");
    // Compared inside EXPECT_TRUE, so a failure does not print some 50,000 bytes of binary data.
    EXPECT_TRUE(Read_File(File_Path) == expected) << "the other program's bytes are lost";
    // The recovery copy is expected here and is removed by the test, since Expect_Nothing_Left
    // below demands an empty recovery folder.
    if (test.Too_Late) {
      const std::vector<Leftover> leftovers = Leftovers();
      ASSERT_EQ(leftovers.size(), 1u);
      EXPECT_EQ(leftovers[0].Kind, Leftover_Kind::Recovery_Copy);
      EXPECT_EQ(leftovers[0].Belongs_To, File_Path);
      EXPECT_EQ(Remove_Leftover(leftovers[0].Path), std::error_code());
    }
    Expect_Nothing_Left(test.Via);
  }
}

// A rewrite under way is nobody's leftover: its new file or recovery copy is not
// listed, and can be neither removed nor put back.
TEST_F(Rewrite_Test, A_Rewrite_Under_Way_Leaves_Nothing_To_Clear_Up) {
  for (const Route route : {Route::Beside, Route::In_Place}) {
    SCOPED_TRACE(Route_Name(route));
    fs::remove_all(Folder);
    fs::create_directory(Folder);
    Make_File(route, Bytes(20'000, 1));
    int seen = 0;
    Rewrite_Settings settings = Settings;
    settings.Before_Step = [&](Rewrite_Step step) {
      // These steps are where each route has its working file in place: the new file before its
      // rename, or the recovery copy before a block moves.
      if (step != Rewrite_Step::Replace_Original && step != Rewrite_Step::Move_Block) return;
      // Later calls are only counted; the look at the folders is made once per rewrite.
      if (seen++ > 0) return;
      EXPECT_TRUE(Leftovers().empty());
      // Both places are searched whatever the route, and exactly one working file must turn up.
      // Names_In gives an empty list for a recovery folder that does not exist.
      std::vector<fs::path> working;
      for (const auto& name : Names_In(Folder)) {
        if (name.starts_with(".orvane-")) working.push_back(Folder / name);
      }
      for (const auto& name : Names_In(Settings.Recovery_Folder)) working.push_back(Settings.Recovery_Folder / name);
      ASSERT_EQ(working.size(), 1u);
      EXPECT_EQ(Remove_Leftover(working[0]), std::errc::device_or_resource_busy);
      if (route == Route::In_Place) {
        EXPECT_EQ(Put_Back(working[0]), std::errc::device_or_resource_busy);
      }
    };
    ASSERT_EQ(Rewrite(File_Path, 100, "head", settings), std::error_code());
    // Without this, a hook that was never called would let the test pass with nothing checked.
    EXPECT_GE(seen, 1);
    // The first 100 bytes give way to the 4 of "head", so 20,000 bytes become 19,904.
    EXPECT_EQ(Read_File(File_Path), "head" + Bytes(20'000, 1).substr(100));
    Expect_Nothing_Left(route);
  }
}

// Reasons and places ------------------------------------------------------------

TEST(Rewrite_Reasons, Each_Reads_After_A_Path_And_Is_Its_Own) {
  std::vector<std::string> messages;
  // Starts at 1 because 0 means success in an error_code. The loop relies on the reasons being
  // numbered without gaps and on Not_The_Same_File being the last; one added after it would go
  // unchecked.
  for (int value = 1; value <= static_cast<int>(Rewrite_Error::Not_The_Same_File); ++value) {
    const std::string message = make_error_code(static_cast<Rewrite_Error>(value)).message();
    SCOPED_TRACE(message);
    // The cast matters: std::islower is undefined for a negative char.
    EXPECT_TRUE(!message.empty() && std::islower(static_cast<unsigned char>(message[0])));
    EXPECT_NE(message.back(), '.');
    EXPECT_EQ(std::count(messages.begin(), messages.end(), message), 0);
    messages.push_back(message);
  }
  // The comparison is between an error code and a portable condition, so callers can test for a
  // full disk without knowing Rewrite_Error. The next line checks that another reason does not
  // match it too.
  EXPECT_EQ(make_error_code(Rewrite_Error::Disk_Full), std::errc::no_space_on_device);
  EXPECT_NE(make_error_code(Rewrite_Error::Changed_While_Writing), std::errc::no_space_on_device);
}

#ifdef _WIN32
TEST(Rewrite_Reasons, Recovery_Copies_Go_Where_The_User_Keeps_State) {
  const auto keep = [] {
    // Copied at once, because changing the environment can invalidate the pointer.
    const wchar_t* value = ::_wgetenv(L"LOCALAPPDATA");
    return value == nullptr ? std::wstring() : std::wstring(value);
  };
  // _wputenv_s removes a variable when given an empty value, so an empty string can stand for "not
  // set" both in the cases and when the user's value is put back.
  const std::wstring local = keep();
  struct Case {
    const wchar_t* Local;  // empty: not set
    fs::path Expected;
  };
  const Case cases[] = {
      {L"C:\\Users\\a\\AppData\\Local", L"C:\\Users\\a\\AppData\\Local\\Orvane\\recovery"},
      {L"", fs::path()},
  };
  for (const Case& test : cases) {
    ASSERT_EQ(::_wputenv_s(L"LOCALAPPDATA", test.Local), 0);
    EXPECT_EQ(Default_Recovery_Folder(), test.Expected);
  }
  ::_wputenv_s(L"LOCALAPPDATA", local.c_str());
}
#else
TEST(Rewrite_Reasons, Recovery_Copies_Go_Where_The_User_Keeps_State) {
  // Unset and empty are kept apart here, so that restoring does not turn a missing variable into
  // an empty one.
  const auto keep = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::optional<std::string>() : std::string(value);
  };
  const auto restore = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  // The environment belongs to the whole process, so both values are saved before the loop and put
  // back after it for the tests that follow.
  const auto state = keep("XDG_STATE_HOME");
  const auto home = keep("HOME");
  struct Case {
    const char* State;  // nullptr: not set
    const char* Home;
    fs::path Expected;
  };
  const Case cases[] = {
      {"/var/state", "/home/a", "/var/state/orvane/recovery"},
      {nullptr, "/home/a", "/home/a/.local/state/orvane/recovery"},
      {"relative", "/home/a", "/home/a/.local/state/orvane/recovery"},  // only an absolute path counts
  };
  for (const Case& test : cases) {
    // nullptr has to become an empty optional first, since building a std::string from it is
    // undefined.
    restore("XDG_STATE_HOME", test.State ? std::optional<std::string>(test.State) : std::nullopt);
    restore("HOME", std::string(test.Home));
    EXPECT_EQ(Default_Recovery_Folder(), test.Expected);
  }
  restore("XDG_STATE_HOME", state);
  restore("HOME", home);
}
#endif
}  // namespace
}  // namespace Orvane::Platform
