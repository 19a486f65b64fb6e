// Measures the batch operations on a large folder against the floor: a plain loop
// that makes only the system calls each job needs. Every measured run gets a
// fresh corpus in a temporary folder; each figure is the median of the runs.
//
//   orvane-bench [--files N] [--list-files M] [--runs R] [--only OPERATION] [--cli PATH]
//                [--sort-names K]
//
// It also times the listing's sort alone on K names (40,000 unless told) in an
// order crafted against its pivots, against the same names and ordinary names
// in random order: the worst case must stay near the ordinary one.
//
// With --cli, it also times orvane-cli as a whole process on each of set, show,
// file-to-tag and tag-to-file against the floor run as a process of its own
// (this program, started as `orvane-bench --floor JOB DIR`), and reports the
// peak resident memory of orvane-cli on M files.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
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

void Floor_Tags(const fs::path& folder, bool write) {
  char tag[128];
  for (const std::string& name : Floor_List(folder)) {
    if (!Ends_Mp3(name)) continue;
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
}

void Floor_Tag_Renames(const fs::path& folder) {
  char tag[128];
  for (const std::string& name : Floor_List(folder)) {
    const int handle = ::open((folder / name).c_str(), O_RDONLY);
    struct stat info {};
    ::fstat(handle, &info);
    const bool read = info.st_size >= 128 && ::pread(handle, tag, sizeof tag, info.st_size - 128) == 128;
    ::close(handle);
    if (!read || std::memcmp(tag, "TAG", 3) != 0) continue;
    const std::string artist(tag + 33, strnlen(tag + 33, 30));
    const std::string title(tag + 3, strnlen(tag + 3, 30));
    ::renameat2(AT_FDCWD, (folder / name).c_str(), AT_FDCWD,
                (folder / (artist.substr(0, artist.find_last_not_of(' ') + 1) + " - " +
                           title.substr(0, title.find_last_not_of(' ') + 1) + ".mp3"))
                    .c_str(),
                RENAME_NOREPLACE);
  }
}

void Floor_Clean(const fs::path& folder, const std::string& pattern) {
  for (const std::string& name : Floor_List(folder)) {
    if (name.find(pattern) == std::string::npos) continue;
    std::string cleaned = name;
    for (std::size_t at; (at = cleaned.find(pattern)) != std::string::npos;) cleaned.replace(at, pattern.size(), " ");
    ::renameat2(AT_FDCWD, (folder / name).c_str(), AT_FDCWD, (folder / cleaned).c_str(), RENAME_NOREPLACE);
  }
}

// --- Measuring. ---

struct Job {
  const char* Name;
  std::string Space;  // what stands between the words of the corpus's names
  std::function<void(const fs::path&)> Ours;
  std::function<void(const fs::path&)> Floor;
  bool Id3v2 = false;  // every file of the corpus starts with an ID3v2 tag
};

double Seconds_For(std::size_t files, const std::string& space, const std::function<void(const fs::path&)>& run,
                   bool id3v2) {
  const fs::path folder = Make_Corpus(files, space, id3v2);
  const auto start = Clock::now();
  run(folder);
  const std::chrono::duration<double> elapsed = Clock::now() - start;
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
    ours.push_back(Seconds_For(files, job.Space, job.Ours, job.Id3v2));
    floor.push_back(Seconds_For(files, job.Space, job.Floor, job.Id3v2));
  }
  const double ours_rate = static_cast<double>(files) / Median(ours);
  const double floor_rate = static_cast<double>(files) / Median(floor);
  std::printf("%-22s %8zu %12.0f %12.0f %8.2f\n", job.Name, files, ours_rate, floor_rate, ours_rate / floor_rate);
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

double Process_Seconds(std::size_t files, std::vector<std::string> arguments, bool id3v2 = false) {
  const fs::path folder = Make_Corpus(files, " ", id3v2);
  arguments.push_back(folder);
  const double seconds = Run_Process(arguments).Seconds;
  fs::remove_all(folder);
  return seconds;
}

// The floor of a command-line job, for `--floor JOB DIR`.
int Run_Floor(const std::string& job, const fs::path& folder) {
  if (job == "show") {
    Floor_Tags(folder, false);
  } else if (job == "set" || job == "file-to-tag") {
    Floor_Tags(folder, true);
  } else if (job == "tag-to-file") {
    Floor_Tag_Renames(folder);
  } else {
    return 2;
  }
  return 0;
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
      ours.push_back(Process_Seconds(files, cli_arguments, job.Id3v2));
      floor.push_back(Process_Seconds(files, {self, "--floor", job.Arguments[0]}, job.Id3v2));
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
                Run_Process(arguments).Peak_MiB);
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

std::size_t Number_After(int argc, char** argv, const char* flag, std::size_t fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return std::strtoul(argv[i + 1], nullptr, 10);
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) return Run_Floor(argv[2], argv[3]);
  const std::size_t files = Number_After(argc, argv, "--files", 20000);
  const std::size_t list_files = Number_After(argc, argv, "--list-files", 100000);
  const int runs = static_cast<int>(Number_After(argc, argv, "--runs", 5));

  Null_Window window;
  Orvane::Editor editor(window.Ports());
  auto read_every_tag = [](const fs::path& folder) {
    std::error_code error;
    for (const std::string_view name : Orvane::List_Folder(folder, error)) {
      if (Orvane::Is_Mp3_Name(name)) (void)Orvane::Read_Tag_From(folder / name);
    }
  };
  auto read_both_tags = [](const fs::path& folder) {
    std::error_code error;
    const Orvane::Id3v2_Access& access = Orvane::Taglib_Id3v2();
    for (const std::string_view name : Orvane::List_Folder(folder, error)) {
      if (Orvane::Is_Mp3_Name(name)) (void)access.Read_Tags(folder / name);
    }
  };
  const auto floor_read = [](const fs::path& f) { Floor_Tags(f, false); };
  const std::vector<Job> jobs = {
      {"Populate_List", " ", [&](const fs::path& f) { editor.Populate_List(f); }, Floor_List},
      {"read every tag", " ", read_every_tag, [](const fs::path& f) { Floor_Tags(f, false); }},
      {"Fix_All_Tags", " ", [&](const fs::path& f) { editor.Fix_All_Tags(f); },
       [](const fs::path& f) { Floor_Tags(f, true); }},
      {"File2Tag_Folder", " ", [&](const fs::path& f) { editor.File2Tag_Folder(f); },
       [](const fs::path& f) { Floor_Tags(f, true); }},
      {"Tag2File_Folder", " ", [&](const fs::path& f) { editor.Tag2File_Folder(f); }, Floor_Tag_Renames},
      {"Remove", "%20", [&](const fs::path& f) { editor.Remove(f); }, [](const fs::path& f) { Floor_Clean(f, "%20"); }},
      {"RemoveScore_Folder", "_", [&](const fs::path& f) { editor.RemoveScore_Folder(f); },
       [](const fs::path& f) { Floor_Clean(f, "_"); }},
      // Both tags, against the ID3v1 read's floor: on files without an ID3v2 tag
      // (the cost of looking), and on files that all have one.
      {"read both, no ID3v2", " ", read_both_tags, floor_read},
      {"read both, all ID3v2", " ", read_both_tags, floor_read, true},
  };

  std::printf("median of %d runs, fresh corpus each run, files per second\n", runs);
  std::printf("%-22s %8s %12s %12s %8s\n", "operation", "files", "ours", "floor", "ratio");
  // --only NAME measures the one job (and, for Populate_List, the long listing).
  const char* only = Text_After(argc, argv, "--only");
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

  if (const char* cli = Text_After(argc, argv, "--cli")) {
    Measure_Cli(cli, fs::canonical("/proc/self/exe"), files, list_files, runs);
  }
  return 0;
}
