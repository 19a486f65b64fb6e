#include "platform/Read_Ahead.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/Folder_Operations.h"
#include "core/Test_Files.h"
#include "editing/Batch.h"
#include "editing/Folder.h"

namespace Orvane {
namespace {

using namespace Testing;
using Platform::Read_Ahead_Settings;

// Every Read_Ahead made while it lives gets `settings`; the former defaults come
// back after.
class Scoped_Read_Ahead {
 public:
  explicit Scoped_Read_Ahead(const Read_Ahead_Settings& settings) : Saved(Platform::Read_Ahead_Defaults()) {
    Platform::Set_Read_Ahead_Defaults(settings);
  }
  ~Scoped_Read_Ahead() { Platform::Set_Read_Ahead_Defaults(Saved); }
  Scoped_Read_Ahead(const Scoped_Read_Ahead&) = delete;
  Scoped_Read_Ahead& operator=(const Scoped_Read_Ahead&) = delete;

 private:
  Read_Ahead_Settings Saved;
};

Read_Ahead_Settings Sequential() {
  Read_Ahead_Settings settings;
  settings.Threads = 0;
  return settings;
}

// Threads even for a handful of files, and a narrow window, so that the reads
// run right beside the loop's renames and writes.
Read_Ahead_Settings Parallel() {
  Read_Ahead_Settings settings;
  settings.Threads = 4;
  settings.Window = 3;
  settings.Smallest_Folder = 0;
  settings.Head_Bytes = 10;
  return settings;
}

// A folder where the operations meet collisions and failures among ordinary
// files: tags that want one name, names whose clean form is taken, a FIFO (on
// POSIX; Windows has a file another program holds open instead, Busy_Name, for
// the caller to hold), an ID3v2 tag that runs past the end of its file and,
// where the system allows, a file that refuses writes (and, as root on POSIX,
// renames). Returns whether the locked file could be made.
constexpr std::string_view Busy_Name = "Artist_105_busy%20.mp3";

bool Fill_Folder(const std::filesystem::path& folder) {
  for (int i = 0; i < 30; ++i) {
    const std::string n = std::to_string(100 + i);
    const std::string name = "Artist_" + n + " - Song%20" + n + ".mp3";
    // Every third file without a tag; the others share five titles, so that many
    // of them want the same new name. Every other file starts with an ID3v2 tag.
    const std::string v2 = i % 2 == 0 ? Id3v2_Bytes_Of("V2 " + std::to_string(i % 4), "A") : "";
    Write_File(folder / name, v2 + (i % 3 == 0 ? Audio(200 + i)
                                               : Audio(200 + i) + Tag_Bytes_Of("T" + std::to_string(i % 5), "A")));
  }
  Write_File(folder / "cut%20short.mp3", std::string("ID3\x03\0\0\0\0\x10\0", 10) + Audio(40));
  Write_File(folder / "x_y.mp3", Audio(50) + Tag_Bytes_Of("Y", "X"));
  Write_File(folder / "x y.mp3", Audio(60));
  Write_File(folder / "p%20q.mp3", Audio(70));
  Write_File(folder / "p q.mp3", Audio(80) + Tag_Bytes_Of("T1", "A"));
  Write_File(folder / "notes_%20.txt", Audio(20) + Tag_Bytes_Of("Notes", "A"));
  Write_File(folder / "short.mp3", "TA");
  Write_File(folder / "Artist_108_locked%20.mp3", Audio(90) + Tag_Bytes_Of("Locked", "A"));
#ifdef _WIN32
  Write_File(folder / Busy_Name, Audio(100) + Tag_Bytes_Of("Busy", "A"));
  return Make_Unwritable(folder / "Artist_108_locked%20.mp3");
#else
  EXPECT_EQ(::mkfifo((folder / "Artist_105_fifo%20.mp3").c_str(), 0644), 0);
  return Make_Unwritable(folder / "Artist_108_locked%20.mp3") && ::geteuid() == 0;
#endif
}

// Each name of the folder with its bytes (a FIFO only as such).
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    contents[Platform::Name_Of(entry.path())] = entry.is_fifo() ? "<fifo>" : Read_File(entry.path());
  }
  return contents;
}

// What a folder operation told its caller, with the folder left out of the paths.
struct Told {
  std::vector<std::string> Steps;  // the observer's calls, in order
  std::size_t Visited = 0;
  std::size_t Changed = 0;
  std::vector<std::string> Failures;
  std::string Failure_Text;

  bool operator==(const Told&) const = default;
};

std::string Describe(const File_Result& result) {
  return Platform::Name_Of(result.Path) + " -> " + Platform::Name_Of(result.New_Path) + " " +
         std::to_string(static_cast<int>(result.Result)) + " " + result.Error.message() + " " +
         (result.Had_Tag ? "tag" : "no tag");
}

Told Run_Operation(const Folder_Operation& operation, const std::filesystem::path& folder) {
  Told told;
  const Folder_Summary summary = operation(folder, [&](const File_Result& result, std::size_t done, std::size_t total) {
    told.Steps.push_back(Describe(result) + " " + std::to_string(done) + "/" + std::to_string(total));
  });
  told.Steps.push_back("total " + std::to_string(summary.Total) + (summary.Stopped ? ", stopped" : ""));
  told.Visited = summary.Visited;
  told.Changed = summary.Changed;
  for (const File_Result& failure : summary.Failures) told.Failures.push_back(Describe(failure));
  told.Failure_Text = Failure_Lines(summary);
  return told;
}

TEST(ReadAhead, FolderOperationsDoTheSameWithReadsInFlight) {
  std::vector<std::string> left_out;
  for (const auto& [name, operation] : Folder_Operations()) {
    SCOPED_TRACE(name);
    // Wine keeps the name of a file removed while another handle has it open
    // until that handle closes (Windows since 10 removes it at once): a file
    // removed while a reading thread has it open is still there for the loop.
    if (Under_Wine() && name.find("vanish") != std::string::npos) {
      left_out.push_back(name);
      continue;
    }
    Temp_Folder one_by_one;
    Temp_Folder in_flight;
    const bool locked = Fill_Folder(one_by_one.Path());
    ASSERT_EQ(Fill_Folder(in_flight.Path()), locked);
#ifdef _WIN32
    const Held_Open busy_one(one_by_one / Busy_Name);
    const Held_Open busy_in_flight(in_flight / Busy_Name);
    ASSERT_TRUE(busy_one.Holding() && busy_in_flight.Holding());
#endif
    ASSERT_EQ(Contents(one_by_one.Path()), Contents(in_flight.Path()));

    Told sequential;
    {
      const Scoped_Read_Ahead settings(Sequential());
      sequential = Run_Operation(operation, one_by_one.Path());
    }
    Told parallel;
    {
      const Scoped_Read_Ahead settings(Parallel());
      parallel = Run_Operation(operation, in_flight.Path());
    }
    EXPECT_EQ(parallel, sequential);
    EXPECT_EQ(Contents(in_flight.Path()), Contents(one_by_one.Path()));
    // The folder gives every operation something to do and something to fail.
    const bool stopped = name.find("stopped") != std::string::npos;
    EXPECT_GT(sequential.Visited, stopped ? 10u : 30u);
    EXPECT_EQ(sequential.Steps.back().ends_with(", stopped"), stopped);
    EXPECT_FALSE(sequential.Failures.empty());
    if (name.find("dry run") == std::string::npos) {
      EXPECT_GT(sequential.Changed, 0u);
    }
  }
  if (!left_out.empty()) {
    GTEST_SKIP() << "\"" << left_out.front() << "\" was left out: under Wine a removed file stays while a reading "
                 << "thread has it open; every other operation was compared";
  }
}

TEST(ReadAhead, StartsThreadsOnlyForALargeFolder) {
  Temp_Folder folder;
  for (int i = 0; i < 20; ++i) Write_File(folder / ("f" + std::to_string(i) + ".mp3"), Audio(10));
  std::error_code error;
  const Name_List names = List_Folder(folder.Path(), error);
  ASSERT_EQ(names.size(), 20u);
  EXPECT_EQ(Read_Ahead_Of(folder.Path(), names).Threads(), 0u) << "a folder of 20 files goes without";
  Read_Ahead_Settings settings = Parallel();
  EXPECT_EQ(Read_Ahead_Of(folder.Path(), names, settings).Threads(), 4u);
  settings.Smallest_Folder = 21;
  EXPECT_EQ(Read_Ahead_Of(folder.Path(), names, settings).Threads(), 0u);
  EXPECT_EQ(Read_Ahead_Of(folder / "gone", names, Parallel()).Threads(), 0u);
}

#ifndef _WIN32  // signals; on Windows, Ctrl+C runs its handler on a thread of its own
// Whether the thread `task` of this process blocks `signal`, from /proc.
bool Task_Blocks(const std::filesystem::path& task, int signal) {
  std::istringstream status(Read_File(task / "status"));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigBlk:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// A Ctrl+C must reach the loop's thread, which looks for it between files: the
// reading threads take no signal, and the caller's own mask is left as it was.
TEST(ReadAhead, ReadingThreadsTakeNoSignals) {
  if (!std::filesystem::exists("/proc/self/task")) GTEST_SKIP() << "no /proc to look at the threads' masks";
  Temp_Folder folder;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("f" + std::to_string(i) + ".mp3");
    Write_File(folder / names.back(), Audio(10));
  }
  sigset_t before;
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);
  ASSERT_EQ(::sigismember(&before, SIGINT), 0);
  std::size_t blocking = 0;
  {
    Platform::Read_Ahead read_ahead(
        folder.Path(), names.size(), [&](std::size_t index) { return std::string_view(names[index]); }, Parallel());
    ASSERT_EQ(read_ahead.Threads(), 4u);
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      if (Task_Blocks(task.path(), SIGINT)) ++blocking;
    }
    sigset_t after;
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &after), 0);
    EXPECT_EQ(::sigismember(&after, SIGINT), 0);
    EXPECT_EQ(::sigismember(&after, SIGTERM), 0);
  }
  EXPECT_GE(blocking, 4u);
}
#endif

// The reads stay within the window ahead of the loop, take each file once at
// most, never the first (the loop's own from the start), and end with the
// Read_Ahead.
TEST(ReadAhead, ReadsStayWithinTheWindowAndStopWithIt) {
  Temp_Folder folder;
  constexpr std::size_t count = 400;
  constexpr std::size_t window = 8;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    names.push_back("f" + std::to_string(i) + ".mp3");
    Write_File(folder / names.back(), Audio(300));
  }
  std::mutex lock;
  std::multiset<std::size_t> asked;
  std::atomic<std::size_t> loop_at{0};
  std::atomic<bool> outside_window{false};
  std::atomic<bool> alive{true};
  std::atomic<bool> asked_after_end{false};
  Read_Ahead_Settings settings = Parallel();
  settings.Window = window;
  constexpr std::size_t stop_at = count / 2;
  {
    Platform::Read_Ahead read_ahead(
        folder.Path(), count,
        [&](std::size_t index) -> std::string_view {
          if (!alive) asked_after_end = true;
          // The loop's place is stored before the Read_Ahead hears of it, so it is
          // never behind what the read-ahead went by.
          if (index > loop_at.load() + window || index == 0) outside_window = true;
          const std::lock_guard<std::mutex> hold(lock);
          asked.insert(index);
          return names[index];
        },
        settings);
    ASSERT_EQ(read_ahead.Threads(), 4u);
    for (std::size_t i = 0; i < stop_at; ++i) {
      loop_at = i;
      read_ahead.Reached(i);
      if (i == 10) {
        // A loop this quick might otherwise outrun every read: wait for the reads
        // to be under way (they need nothing more from the loop to get there).
        for (int tries = 0; tries < 10000; ++tries) {
          {
            const std::lock_guard<std::mutex> hold(lock);
            if (asked.count(11) == 1) break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      (void)Read_File(folder / names[i]);
    }
  }  // the loop stops half-way, as a cancelled one does
  alive = false;
  EXPECT_FALSE(outside_window);
  EXPECT_FALSE(asked_after_end);
  const std::lock_guard<std::mutex> hold(lock);
  for (const std::size_t index : asked) EXPECT_EQ(asked.count(index), 1u) << index;
  EXPECT_EQ(asked.count(11), 1u);
  EXPECT_LE(*asked.rbegin(), stop_at + window);
}

}  // namespace
}  // namespace Orvane
