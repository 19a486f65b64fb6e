// Measures the batch operations on a large folder against the floor: a plain loop
// that makes only the system calls each job needs. Every measured run gets a
// fresh corpus in a temporary folder; each figure is the median of the runs.
//
//   orvane-bench [--files N] [--list-files M] [--runs R] [--only OPERATION] [--cli PATH]
//                [--sort-names K] [--cold] [--fresh-copy] [--floor-threads T] [--no-read-ahead]
//                [--plain-io]
//
// It also times the listing's sort alone on K names (40,000 unless told) in an
// order crafted against its pivots, against the same names and ordinary names
// in random order: the worst case must stay near the ordinary one.
//
// With --cli, it also times orvane-cli as a whole process on each of set, show,
// file-to-tag and tag-to-file against the floor run as a process of its own
// (this program, started as `orvane-bench --floor JOB THREADS DIR`), and reports
// the peak resident memory of orvane-cli on M files.
//
// --cold and --fresh-copy measure instead each operation (and, with --cli, each
// command) against two floors: the system calls one after another in directory
// order, and the same calls with T (16) in flight. --cold drops the page cache
// before each run, as after a reboot or on a disk opened for the first time (it
// needs root, and says so and skips without it); --fresh-copy runs on a copy of
// the corpus made with cp -a and synced just before. --no-read-ahead turns off
// the reads that run ahead of the folder loops, for comparison; --plain-io makes
// them go one call at a time, as where io_uring is refused.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/Crafted_Names.h"
#include "editing/Batch.h"
#include "editing/Editor.h"
#include "editing/Folder.h"
#include "id3v2/Id3v2.h"
#include "tag/Tag_File.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A window that shows nothing, so the editor's own work is what is timed.
class Null_Window : public Orvane::Messages,
                    public Orvane::File_List,
                    public Orvane::Genre_Box,
                    public Orvane::Edit_Fields {
 public:
  void Show(const Orvane::Message&) override {}
  void Show_Files(const fs::path&, Orvane::Name_List names) override { Listed = names.size(); }
  void Fill(std::span<const std::string_view>) override {}
  void Select(std::int16_t) override {}
  std::string Text(Orvane::Edit_Field) const override { return "Bench"; }
  void Set_Text(Orvane::Edit_Field, std::string_view) override {}
  bool Checked(Orvane::Check_Box box) const override { return box == Orvane::Check_Box::Artist; }
  void Set_Checked(Orvane::Check_Box, bool) override {}
  Orvane::Window_Ports Ports() { return {*this, *this, *this, *this, No_Progress}; }
  std::size_t Listed = 0;

 private:
  Orvane::Progress No_Progress;
};

// An ID3v2.3 tag as taggers write it: six text frames, then 512 bytes of padding.
std::string Id3v2_Tag_Of(const std::string& n) {
  std::string frames;
  for (const auto& [id, text] : {std::pair<std::string, std::string>{"TIT2", "Title " + n},
                                 {"TPE1", "Artist " + n},
                                 {"TALB", "Album"},
                                 {"TYER", "2001"},
                                 {"TRCK", "7"},
                                 {"TCON", "(17)"}}) {
    const std::size_t size = text.size() + 1;
    frames += id;
    frames += {'\0', '\0', '\0', static_cast<char>(size), '\0', '\0', '\0'};
    frames += text;
  }
  frames.append(512, '\0');
  const std::size_t size = frames.size();
  return std::string("ID3\x03\0\0", 6) + static_cast<char>((size >> 21) & 0x7F) +
         static_cast<char>((size >> 14) & 0x7F) + static_cast<char>((size >> 7) & 0x7F) +
         static_cast<char>(size & 0x7F) + frames;
}

// N fake MP3 files of 3 to 8 KiB, one in three tagged, named
// "Artist NNN - Title NNN.mp3" with `space` between the words, and one other file
// for every twenty. With `id3v2`, every MP3 file also starts with an ID3v2 tag.
fs::path Make_Corpus(std::size_t count, const std::string& space, bool id3v2 = false) {
  char pattern[] = "/tmp/orvane-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  const fs::path folder = pattern;
  std::mt19937 random(42);
  std::string audio(8192, '\0');
  for (char& byte : audio) byte = static_cast<char>(random() % 251);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    std::string name = "Artist" + space + n + space + "-" + space + "Title" + space + n + ".mp3";
    std::string content = audio.substr(0, 3072 + random() % 5120);
    if (id3v2) content = Id3v2_Tag_Of(n) + content;
    if (i % 3 == 0) {
      std::string tag = "TAG";
      for (const std::string& field : {"Title " + n, "Artist " + n, std::string("Album"), std::string("2001"),
                                       std::string("Comment")}) {
        std::string padded = field;
        padded.resize(field == "2001" ? 4 : 30, ' ');
        tag += padded;
      }
      tag += '\x11';
      content += tag;
    }
    const int handle = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (handle < 0 || ::write(handle, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
      std::abort();
    }
    ::close(handle);
    if (i % 20 == 0) {
      const int other = ::open((folder / ("cover" + space + n + ".jpg")).c_str(), O_WRONLY | O_CREAT, 0644);
      ::close(other);
    }
  }
  return folder;
}

// --- The floor: the system calls alone. ---

std::vector<std::string> Floor_List(const fs::path& folder) {
  std::vector<std::string> names;
  DIR* stream = ::opendir(folder.c_str());
  while (const dirent* entry = ::readdir(stream)) {
    if (entry->d_type == DT_REG) names.emplace_back(entry->d_name);
  }
  ::closedir(stream);
  return names;
}

bool Ends_Mp3(const std::string& name) { return name.size() >= 3 && name.compare(name.size() - 3, 3, "mp3") == 0; }

// One file's share of a job's floor.
using Floor_Step = std::function<void(const fs::path& folder, const std::string& name)>;

void Floor_Tag(const fs::path& folder, const std::string& name, bool write) {
  if (!Ends_Mp3(name)) return;
  char tag[128];
  const int handle = ::open((folder / name).c_str(), write ? O_RDWR : O_RDONLY);
  struct stat info {};
  ::fstat(handle, &info);
  const off_t at = info.st_size >= 128 ? info.st_size - 128 : 0;
  if (::pread(handle, tag, sizeof tag, at) < 0) std::abort();
  if (write) {
    const bool has = std::memcmp(tag, "TAG", 3) == 0;
    std::memcpy(tag, "TAG", 3);
    if (::pwrite(handle, tag, sizeof tag, has ? at : info.st_size) < 0) std::abort();
  }
  ::close(handle);
}

void Floor_Tag_Rename(const fs::path& folder, const std::string& name) {
  char tag[128];
  const int handle = ::open((folder / name).c_str(), O_RDONLY);
  struct stat info {};
  ::fstat(handle, &info);
  const bool read = info.st_size >= 128 && ::pread(handle, tag, sizeof tag, info.st_size - 128) == 128;
  ::close(handle);
  if (!read || std::memcmp(tag, "TAG", 3) != 0) return;
  const std::string artist(tag + 33, strnlen(tag + 33, 30));
  const std::string title(tag + 3, strnlen(tag + 3, 30));
  ::renameat2(AT_FDCWD, (folder / name).c_str(), AT_FDCWD,
              (folder / (artist.substr(0, artist.find_last_not_of(' ') + 1) + " - " +
                         title.substr(0, title.find_last_not_of(' ') + 1) + ".mp3"))
                  .c_str(),
              RENAME_NOREPLACE);
}

// The ID3v2 jobs: the ID3v1 tag read, then the ID3v2 header and the tag's bytes;
// "ID3v2 to Tags" writes the ID3v1 tag (over the old one or appended), "Tags to
// ID3v2" writes the ID3v2 tag back in its place where there is an ID3v1 tag to
// copy from.
void Floor_Id3v2(const fs::path& folder, const std::string& name, bool into_id3v2) {
  if (!Ends_Mp3(name)) return;
  char tag[128];
  const int handle = ::open((folder / name).c_str(), O_RDWR);
  struct stat info {};
  ::fstat(handle, &info);
  const off_t at = info.st_size >= 128 ? info.st_size - 128 : 0;
  if (::pread(handle, tag, sizeof tag, at) < 0) std::abort();
  const bool has_tag = std::memcmp(tag, "TAG", 3) == 0;
  unsigned char head[10];
  std::string id3v2;
  if (::pread(handle, head, sizeof head, 0) == 10 && std::memcmp(head, "ID3", 3) == 0) {
    id3v2.resize(static_cast<std::size_t>((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 |
                                          (head[9] & 0x7F)));
    if (::pread(handle, id3v2.data(), id3v2.size(), 10) < 0) std::abort();
  }
  if (!into_id3v2) {
    std::memcpy(tag, "TAG", 3);
    if (::pwrite(handle, tag, sizeof tag, has_tag ? at : info.st_size) < 0) std::abort();
  } else if (has_tag && !id3v2.empty()) {
    if (::pwrite(handle, id3v2.data(), id3v2.size(), 10) < 0) std::abort();
  }
  ::close(handle);
}

void Floor_Clean(const fs::path& folder, const std::string& name, const std::string& pattern) {
  if (name.find(pattern) == std::string::npos) return;
  std::string cleaned = name;
  for (std::size_t at; (at = cleaned.find(pattern)) != std::string::npos;) cleaned.replace(at, pattern.size(), " ");
  ::renameat2(AT_FDCWD, (folder / name).c_str(), AT_FDCWD, (folder / cleaned).c_str(), RENAME_NOREPLACE);
}

// The folder listed, then each file's step: one after another in directory order,
// or with `threads` steps in flight, each thread taking the next file.
void Floor_Run(const fs::path& folder, const Floor_Step& step, std::size_t threads = 1) {
  const std::vector<std::string> names = Floor_List(folder);
  if (!step) return;
  if (threads <= 1) {
    for (const std::string& name : names) step(folder, name);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (std::size_t t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < names.size();) step(folder, names[i]);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

std::size_t Floor_Threads = 16;

// --- Measuring. ---

struct Job {
  const char* Name;
  std::string Space;  // what stands between the words of the corpus's names
  std::function<void(const fs::path&)> Ours;
  Floor_Step Floor;  // none: the floor is the listing alone
  bool Id3v2 = false;  // every file of the corpus starts with an ID3v2 tag
};

// What a measured run starts from.
enum class Start {
  Fresh,       // a corpus just made, in the cache as its writes left it
  Fresh_Copy,  // a copy of a corpus, made and synced just before the run
  Cold,        // a corpus just made, then the page cache dropped
};

// Writes back every dirty page and drops the page cache, the dentries and the
// inodes, as after a reboot. False without the right to (it needs root).
bool Drop_Caches() {
  ::sync();
  const int handle = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
  if (handle < 0) return false;
  const bool dropped = ::write(handle, "3", 1) == 1;
  ::close(handle);
  return dropped;
}

fs::path Prepare(std::size_t files, const std::string& space, Start start, bool id3v2 = false) {
  fs::path folder = Make_Corpus(files, space, id3v2);
  if (start == Start::Fresh_Copy) {
    // Copied as a user copies a folder (cp keeps the times and goes in directory
    // order), then written out.
    const fs::path copy = folder.string() + "-copy";
    const std::string command = "cp -a '" + folder.string() + "' '" + copy.string() + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    fs::remove_all(folder);
    folder = copy;
    ::sync();
  } else if (start == Start::Cold) {
    if (!Drop_Caches()) std::abort();
  }
  return folder;
}

double Seconds_For(std::size_t files, const std::string& space, const std::function<void(const fs::path&)>& run,
                   Start start = Start::Fresh, bool id3v2 = false) {
  const fs::path folder = Prepare(files, space, start, id3v2);
  const auto start_time = Clock::now();
  run(folder);
  const std::chrono::duration<double> elapsed = Clock::now() - start_time;
  fs::remove_all(folder);
  return elapsed.count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Measure(const Job& job, std::size_t files, int runs) {
  std::vector<double> ours;
  std::vector<double> floor;
  for (int run = 0; run < runs; ++run) {
    ours.push_back(Seconds_For(files, job.Space, job.Ours, Start::Fresh, job.Id3v2));
    floor.push_back(
        Seconds_For(files, job.Space, [&](const fs::path& f) { Floor_Run(f, job.Floor); }, Start::Fresh, job.Id3v2));
  }
  const double ours_rate = static_cast<double>(files) / Median(ours);
  const double floor_rate = static_cast<double>(files) / Median(floor);
  std::printf("%-22s %8zu %12.0f %12.0f %8.2f\n", job.Name, files, ours_rate, floor_rate, ours_rate / floor_rate);
}

// Runs of ours, the sequential floor and the parallel floor, taking turns, each
// from the same start; prints files per second and ours against each floor.
void Measure_Against_Floors(const char* name, std::size_t files, int runs, const std::function<double()>& ours, const std::function<double()>& sequential,
                            const std::function<double()>& parallel) {
  std::vector<double> times[3];
  for (int run = 0; run < runs; ++run) {
    times[0].push_back(ours());
    times[1].push_back(sequential());
    if (parallel) times[2].push_back(parallel());
  }
  const double n = static_cast<double>(files);
  const double rate[3] = {n / Median(times[0]), n / Median(times[1]), parallel ? n / Median(times[2]) : 0.0};
  if (parallel) {
    std::printf("%-22s %8zu %10.0f %10.0f %10.0f %8.2f %8.2f\n", name, files, rate[0], rate[1], rate[2],
                rate[0] / rate[1], rate[0] / rate[2]);
  } else {
    std::printf("%-22s %8zu %10.0f %10.0f %10s %8.2f %8s\n", name, files, rate[0], rate[1], "-", rate[0] / rate[1],
                "-");
  }
}

void Print_Floors_Header(const char* title, int runs) {
  std::printf("\n%s, median of %d runs taking turns, files per second\n", title, runs);
  std::printf("%-22s %8s %10s %10s %10s %8s %8s\n", "operation", "files", "ours", "seq floor", "par floor",
              "/seq", "/par");
}

const char* Text_After(int argc, char** argv, const char* flag) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return argv[i + 1];
  }
  return nullptr;
}

// --- Whole processes. ---

struct Process_Figures {
  double Seconds = 0;
  double Peak_MiB = 0;
};

// Runs a program to its end with its output thrown away.
Process_Figures Run_Process(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
    std::fprintf(stderr, "%s did not run\n", argv[0]);
    std::exit(1);
  }
  return {elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Process_Seconds(std::size_t files, std::vector<std::string> arguments, Start start = Start::Fresh,
                       bool id3v2 = false) {
  const fs::path folder = Prepare(files, " ", start, id3v2);
  arguments.push_back(folder);
  const double seconds = Run_Process(arguments).Seconds;
  fs::remove_all(folder);
  return seconds;
}

// The floor's step for each file of a command-line job; none for an unknown job.
Floor_Step Floor_Of(const std::string& job) {
  if (job == "show") return [](const fs::path& f, const std::string& n) { Floor_Tag(f, n, false); };
  if (job == "set" || job == "file-to-tag") return [](const fs::path& f, const std::string& n) { Floor_Tag(f, n, true); };
  if (job == "tag-to-file") return Floor_Tag_Rename;
  return {};
}

// The floor of a command-line job, for `--floor JOB THREADS DIR`: the folder comes
// last, as it does for orvane-cli.
int Run_Floor(const std::string& job, const fs::path& folder, std::size_t threads) {
  const Floor_Step step = Floor_Of(job);
  if (!step) return 2;
  Floor_Run(folder, step, threads);
  return 0;
}

// The peak memory of a command, measured from a process of this program that has
// just started: a child's peak counts what it held before its exec, and by then
// this benchmark holds far more than orvane-cli ever does.
double Peak_MiB_Of(const std::string& self, std::vector<std::string> arguments) {
  const fs::path report = fs::temp_directory_path() / ("orvane-bench-peak-" + std::to_string(::getpid()));
  arguments.insert(arguments.begin(), {self, "--peak-memory", report});
  Run_Process(arguments);
  double mib = 0;
  std::ifstream(report) >> mib;
  fs::remove(report);
  return mib;
}

void Measure_Cli(const std::string& cli, const std::string& self, std::size_t files, std::size_t big, int runs) {
  struct Cli_Job {
    std::vector<std::string> Arguments;
    bool Id3v2 = false;  // on files that all start with an ID3v2 tag
  };
  const std::vector<Cli_Job> jobs = {{{"set", "--artist", "Bench"}}, {{"show"}},       {{"file-to-tag"}},
                                     {{"tag-to-file"}},               {{"show"}, true}};
  std::printf("\norvane-cli as a whole process, median of %d runs, files per second\n", runs);
  std::printf("%-22s %8s %12s %12s %8s\n", "command", "files", "orvane-cli", "floor", "ratio");
  for (const Cli_Job& job : jobs) {
    std::vector<double> ours;
    std::vector<double> floor;
    std::vector<std::string> cli_arguments = {cli};
    cli_arguments.insert(cli_arguments.end(), job.Arguments.begin(), job.Arguments.end());
    for (int run = 0; run < runs; ++run) {
      ours.push_back(Process_Seconds(files, cli_arguments, Start::Fresh, job.Id3v2));
      floor.push_back(Process_Seconds(files, {self, "--floor", job.Arguments[0], "1"}, Start::Fresh, job.Id3v2));
    }
    const double ours_rate = static_cast<double>(files) / Median(ours);
    const double floor_rate = static_cast<double>(files) / Median(floor);
    const std::string name = job.Arguments[0] + (job.Id3v2 ? ", all ID3v2" : "");
    std::printf("%-22s %8zu %12.0f %12.0f %8.2f\n", name.c_str(), files, ours_rate, floor_rate,
                ours_rate / floor_rate);
  }
  for (const char* command : {"show", "set"}) {
    const fs::path folder = Make_Corpus(big, " ");
    std::vector<std::string> arguments = {cli, command};
    if (std::strcmp(command, "set") == 0) arguments.insert(arguments.end(), {"--artist", "Bench"});
    arguments.push_back(folder);
    std::printf("peak resident memory of orvane-cli %s on %zu files: %.1f MiB\n", command, big,
                Peak_MiB_Of(self, arguments));
    fs::remove_all(folder);
  }
}

// --- The listing's sort, worst case against ordinary. ---

Orvane::Platform::Folder_Names Folder_Names_Of(const std::vector<std::string>& names) {
  Orvane::Platform::Folder_Names folder;
  for (const std::string& name : names) {
    folder.Spans.push_back({folder.Bytes.size(), name.size()});
    folder.Bytes += name;
  }
  return folder;
}

double Sort_Seconds(const std::vector<std::string>& names, int runs) {
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    Orvane::Platform::Folder_Names folder = Folder_Names_Of(names);
    const auto start = Clock::now();
    const Orvane::Name_List sorted = Orvane::Sort_Folder_Names(std::move(folder));
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    if (sorted.size() != names.size()) std::abort();
    seconds.push_back(elapsed.count());
  }
  return Median(seconds);
}

void Measure_Sort(std::size_t count, int runs) {
  const auto made = Clock::now();
  const std::vector<std::string> crafted = Orvane::Testing::Crafted_Names(count);
  const std::chrono::duration<double> making = Clock::now() - made;
  std::mt19937 random(42);
  std::vector<std::string> shuffled = crafted;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  std::vector<std::string> ordinary;
  for (std::size_t i = 0; i < count; ++i) {
    ordinary.push_back("Artist " + std::to_string(i % 97) + " - Album " + std::to_string(i % 13) + " - " +
                       std::to_string(i) + " Title.mp3");
  }
  std::shuffle(ordinary.begin(), ordinary.end(), random);
  std::printf("\nthe listing's sort alone, median of %d runs (crafting %zu names took %.1f s)\n", runs, count,
              making.count());
  std::printf("%-34s %8s %12s %12s\n", "names", "count", "ms", "names/s");
  const std::pair<const char*, const std::vector<std::string>*> cases[] = {
      {"crafted against the pivots", &crafted},
      {"the same names, random order", &shuffled},
      {"ordinary names, random order", &ordinary},
  };
  for (const auto& [label, names] : cases) {
    const double seconds = Sort_Seconds(*names, runs);
    std::printf("%-34s %8zu %12.2f %12.0f\n", label, count, seconds * 1000, static_cast<double>(count) / seconds);
  }
}

bool Has_Flag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return true;
  }
  return false;
}

std::size_t Number_After(int argc, char** argv, const char* flag, std::size_t fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return std::strtoul(argv[i + 1], nullptr, 10);
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--peak-memory") == 0) {
    std::ofstream(argv[2]) << Run_Process({argv + 3, argv + argc}).Peak_MiB << '\n';
    return 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "--floor") == 0) {
    return Run_Floor(argv[2], argv[4], std::strtoul(argv[3], nullptr, 10));
  }
  // Each figure as soon as it is known, also into a file or a pipe: a full run takes long.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::size_t files = Number_After(argc, argv, "--files", 20000);
  const std::size_t list_files = Number_After(argc, argv, "--list-files", 100000);
  const int runs = static_cast<int>(Number_After(argc, argv, "--runs", 5));

  Null_Window window;
  Orvane::Editor editor(window.Ports());
  // As orvane-cli show reads a folder.
  auto read_every_tag = [](const fs::path& folder) {
    std::error_code error;
    Orvane::Name_List names = Orvane::List_Folder(folder, error);
    names.Keep_If(Orvane::Is_Mp3_Name);
    Orvane::Platform::Read_Ahead read_ahead = Orvane::Read_Ahead_Of(folder, names);
    for (std::size_t i = 0; i < names.size(); ++i) {
      read_ahead.Reached(i);
      (void)Orvane::Read_Tag_From(folder / names[i]);
    }
  };
  auto read_both_tags = [](const fs::path& folder) {
    std::error_code error;
    const Orvane::Id3v2_Access& access = Orvane::Taglib_Id3v2();
    for (const std::string_view name : Orvane::List_Folder(folder, error)) {
      if (Orvane::Is_Mp3_Name(name)) (void)access.Read_Tags(folder / name);
    }
  };
  if (Has_Flag(argc, argv, "--no-read-ahead")) {
    Orvane::Platform::Read_Ahead_Settings settings = Orvane::Platform::Read_Ahead_Defaults();
    settings.Threads = 0;
    settings.Batched = false;
    Orvane::Platform::Set_Read_Ahead_Defaults(settings);
  }
  // The batched reads one call at a time, here and in orvane-cli, as where io_uring is refused.
  if (Has_Flag(argc, argv, "--plain-io")) {
    Orvane::Platform::Force_Plain_Io(true);
    ::setenv("ORVANE_IO", "plain", 1);
  }
  std::printf("batched reads: %s\n",
              Orvane::Platform::Io_Path_In_Use() == Orvane::Platform::Io_Path::Uring ? "io_uring" : "one call at a time");
  const Floor_Step read_tag = [](const fs::path& f, const std::string& n) { Floor_Tag(f, n, false); };
  const Floor_Step write_tag = [](const fs::path& f, const std::string& n) { Floor_Tag(f, n, true); };
  const std::vector<Job> jobs = {
      {"Populate_List", " ", [&](const fs::path& f) { editor.Populate_List(f); }, {}},
      {"read every tag", " ", read_every_tag, read_tag},
      {"Fix_All_Tags", " ", [&](const fs::path& f) { editor.Fix_All_Tags(f); }, write_tag},
      {"File2Tag_Folder", " ", [&](const fs::path& f) { editor.File2Tag_Folder(f); }, write_tag},
      {"Tag2File_Folder", " ", [&](const fs::path& f) { editor.Tag2File_Folder(f); }, Floor_Tag_Rename},
      {"Remove", "%20", [&](const fs::path& f) { editor.Remove(f); },
       [](const fs::path& f, const std::string& n) { Floor_Clean(f, n, "%20"); }},
      {"RemoveScore_Folder", "_", [&](const fs::path& f) { editor.RemoveScore_Folder(f); },
       [](const fs::path& f, const std::string& n) { Floor_Clean(f, n, "_"); }},
      // Both tags, against the ID3v1 read's floor: on files without an ID3v2 tag
      // (the cost of looking), and on files that all have one.
      {"read both, no ID3v2", " ", read_both_tags, read_tag},
      {"read both, all ID3v2", " ", read_both_tags, read_tag, true},
      // The ID3v2 folder operations, on files that all have an ID3v2 tag.
      {"V2ToTag_Folder", " ", [&](const fs::path& f) { editor.V2ToTag_Folder(f); },
       [](const fs::path& f, const std::string& n) { Floor_Id3v2(f, n, false); }, true},
      {"TagToV2_Folder", " ", [&](const fs::path& f) { editor.TagToV2_Folder(f); },
       [](const fs::path& f, const std::string& n) { Floor_Id3v2(f, n, true); }, true},
  };
  Floor_Threads = Number_After(argc, argv, "--floor-threads", Floor_Threads);
  const char* cli = Text_After(argc, argv, "--cli");
  // --only NAME measures the one job (and, for Populate_List, the long listing).
  const char* only = Text_After(argc, argv, "--only");
  const std::string self = fs::canonical("/proc/self/exe");

  // Each job from a cold cache or from a fresh copy, against both floors; with
  // --cli, orvane-cli's commands too, as whole processes.
  const auto against_floors = [&](Start start, const char* title) {
    Print_Floors_Header(title, runs);
    for (const Job& job : jobs) {
      if (only != nullptr && std::strcmp(only, job.Name) != 0) continue;
      const auto floor = [&](std::size_t threads) -> std::function<double()> {
        return [&, threads] {
          return Seconds_For(
              files, job.Space, [&](const fs::path& f) { Floor_Run(f, job.Floor, threads); }, start, job.Id3v2);
        };
      };
      Measure_Against_Floors(
          job.Name, files, runs, [&] { return Seconds_For(files, job.Space, job.Ours, start, job.Id3v2); }, floor(1),
          job.Floor ? floor(Floor_Threads) : std::function<double()>());
    }
    if (cli == nullptr) return;
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"set", "--artist", "Bench"}, {"show"}, {"file-to-tag"}, {"tag-to-file"}}) {
      if (only != nullptr && "orvane-cli " + arguments[0] != only) continue;
      std::vector<std::string> ours = {cli};
      ours.insert(ours.end(), arguments.begin(), arguments.end());
      const auto floor = [&](std::size_t threads) -> std::function<double()> {
        return [&, threads] {
          return Process_Seconds(files, {self, "--floor", arguments[0], std::to_string(threads)}, start);
        };
      };
      Measure_Against_Floors(
          ("orvane-cli " + arguments[0]).c_str(), files, runs, [&] { return Process_Seconds(files, ours, start); },
          floor(1), floor(Floor_Threads));
    }
  };
  if (Has_Flag(argc, argv, "--cold")) {
    if (::geteuid() != 0 || !Drop_Caches()) {
      std::printf("cold cache: skipped, dropping the page cache needs root\n");
    } else {
      against_floors(Start::Cold, "cold cache (page cache dropped before each run)");
    }
  }
  if (Has_Flag(argc, argv, "--fresh-copy")) {
    against_floors(Start::Fresh_Copy, "warm cache, a fresh copy of the corpus (cp -a and sync before each run)");
  }
  if (Has_Flag(argc, argv, "--cold") || Has_Flag(argc, argv, "--fresh-copy")) return 0;

  std::printf("median of %d runs, fresh corpus each run, files per second\n", runs);
  std::printf("%-22s %8s %12s %12s %8s\n", "operation", "files", "ours", "floor", "ratio");
  for (const Job& job : jobs) {
    if (only == nullptr || std::strcmp(only, job.Name) == 0) Measure(job, files, runs);
  }
  if (only == nullptr || std::strcmp(only, jobs[0].Name) == 0) Measure(jobs[0], list_files, runs);
  if (only == nullptr || std::strcmp(only, "sort") == 0) {
    Measure_Sort(Number_After(argc, argv, "--sort-names", 40000), runs);
  }

  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory of this benchmark: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);

  if (cli != nullptr) Measure_Cli(cli, self, files, list_files, runs);
  return 0;
}
