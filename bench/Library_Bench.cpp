// The library benchmark: orvane-cli -r over a tree of many folders (list, show,
// set, as whole processes) against the system calls the job needs, folder walk
// included, made by this program as a process of its own; warm, and from a cold page cache against the
// same calls with several in flight across folders; and orvane-cli's peak memory.
//
//   orvane-library-bench --cli PATH [--files N] [--folders F] [--runs R] [--dir D] [--keep]
//
// The corpus is N small MP3 files (1 to 2 KiB, one in three tagged) in F folders
// laid out Artist/Album, made once in D (by default under /var/tmp) and reused
// while it holds N files. 500,000 in 5,000 folders by default; smaller by
// argument. Cold runs drop the page cache (sync; echo 3 > drop_caches) and need
// root; without it they are skipped, and said so. No threshold is checked.

#include <dirent.h>
#include <fcntl.h>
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
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Padded(const std::string& text, std::size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

std::string Folder_Name(std::size_t folder) {
  return "Artist " + std::to_string(folder / 10) + "/Album " + std::to_string(folder % 10);
}

void Make_Corpus(const fs::path& root, std::size_t files, std::size_t folders) {
  const fs::path marker = root / ".corpus";
  const std::string wanted = std::to_string(files) + " " + std::to_string(folders);
  std::string held;
  std::ifstream in(marker);
  if (std::getline(in, held) && held == wanted) return;
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::create_directories(root);
  std::printf("making %zu files in %zu folders in %s...\n", files, folders, root.c_str());
  std::fflush(stdout);
  const std::string audio(2048, '\x55');
  for (std::size_t i = 0; i < files; ++i) {
    const std::size_t folder = i % folders;
    const fs::path dir = root / Folder_Name(folder);
    if (i < folders) fs::create_directories(dir);
    const std::size_t n = i / folders;
    const std::string name = "Artist " + std::to_string(n) + " - Title " + std::to_string(n) + ".mp3";
    std::string bytes = audio.substr(0, 1024 + (i * 37) % 1024);
    if (i % 3 == 0) bytes += "TAG" + Padded("Title", 30) + Padded("Artist", 30) + Padded("", 64) + '\x0c';
    const int handle = ::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (handle < 0 || ::write(handle, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::perror(name.c_str());
      std::exit(1);
    }
    ::close(handle);
  }
  std::ofstream(marker) << wanted << '\n';
}

bool Drop_Caches() {
  ::sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  if (!drop) return false;
  drop << "3\n";
  return static_cast<bool>(drop.flush());
}

// --- The floor: a walk of the tree by folder handles, and per file the calls
// of the job. ---

enum class Job { List, Show, Set };

bool Ends_Mp3(const char* name) {
  const std::size_t size = std::strlen(name);
  return size >= 3 && std::memcmp(name + size - 3, "mp3", 3) == 0;
}

void Visit_File(int folder, const char* name, Job job) {
  if (job == Job::List) return;
  const int handle = ::openat(folder, name, job == Job::Set ? O_RDWR : O_RDONLY);
  if (handle < 0) return;
  struct stat info {};
  char tag[128];
  if (::fstat(handle, &info) == 0 && info.st_size >= 128) {
    const off_t at = info.st_size - 128;
    // show reads the ID3v2 header at the start of the file as well.
    char header[10];
    if (job == Job::Show) (void)::pread(handle, header, sizeof header, 0);
    if (::pread(handle, tag, 128, at) == 128 && job == Job::Set) {
      std::memcpy(tag, "TAG", 3);
      std::memcpy(tag + 33, "Bench                         ", 30);
      (void)::pwrite(handle, tag, 128, std::memcmp(tag, "TAG", 3) == 0 ? at : info.st_size);
    }
  }
  ::close(handle);
}

// Lists one folder: its entries (files and subfolders), as the walk needs them.
void List_One(int folder, std::vector<std::string>& files, std::vector<std::string>& folders) {
  DIR* stream = ::fdopendir(folder);
  if (stream == nullptr) return;
  while (const dirent* entry = ::readdir(stream)) {
    if (entry->d_name[0] == '.') continue;
    if (entry->d_type == DT_DIR) {
      folders.emplace_back(entry->d_name);
    } else if (Ends_Mp3(entry->d_name)) {
      files.emplace_back(entry->d_name);
    }
  }
  ::closedir(stream);
}

// Sequential: depth first, the order orvane-cli -r takes, each path of `list`
// written out as the job writes it. Counts the files.
std::size_t Floor_Walk(const fs::path& root, Job job, std::FILE* out = nullptr) {
  std::size_t count = 0;
  std::vector<fs::path> pending = {root};
  std::vector<std::string> files;
  std::vector<std::string> folders;
  while (!pending.empty()) {
    const fs::path folder = std::move(pending.back());
    pending.pop_back();
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (handle < 0) continue;
    const int again = ::dup(handle);
    files.clear();
    folders.clear();
    List_One(handle, files, folders);
    for (const std::string& name : files) {
      Visit_File(again, name.c_str(), job);
      if (out != nullptr) std::fprintf(out, "%s/%s\n", folder.c_str(), name.c_str());
    }
    ::close(again);
    count += files.size();
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) pending.push_back(folder / *it);
  }
  return count;
}

// Parallel: the folders first, then `threads` threads each taking the next
// folder's files, so that many reads are in flight across folders.
void Floor_Parallel(const fs::path& root, Job job, std::size_t threads) {
  std::vector<fs::path> all;
  std::vector<fs::path> pending = {root};
  std::vector<std::string> files;
  std::vector<std::string> folders;
  while (!pending.empty()) {
    fs::path folder = std::move(pending.back());
    pending.pop_back();
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (handle < 0) continue;
    folders.clear();
    files.clear();
    List_One(handle, files, folders);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) pending.push_back(folder / *it);
    if (!files.empty()) all.push_back(std::move(folder));
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (std::size_t t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      std::vector<std::string> names;
      std::vector<std::string> below;
      for (std::size_t i = next++; i < all.size(); i = next++) {
        const int handle = ::open(all[i].c_str(), O_RDONLY | O_DIRECTORY);
        if (handle < 0) continue;
        const int again = ::dup(handle);
        names.clear();
        below.clear();
        List_One(handle, names, below);
        for (const std::string& name : names) Visit_File(again, name.c_str(), job);
        ::close(again);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

// --- Whole processes. ---

struct Process_Figures {
  double Seconds = 0;
  double Peak_MiB = 0;
};

Process_Figures Run_Process(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage {};
  ::wait4(child, &status, 0, &usage);
  Process_Figures figures;
  figures.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.Peak_MiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) std::fprintf(stderr, "%s did not run\n", argv[0]);
  return figures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const char* Text_After(int argc, char** argv, const char* flag, const char* fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return argv[i + 1];
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  // The floor as a process of its own, as orvane-cli runs: --floor JOB THREADS DIR.
  if (argc == 5 && std::strcmp(argv[1], "--floor") == 0) {
    const Job job = std::strcmp(argv[2], "list") == 0 ? Job::List : std::strcmp(argv[2], "show") == 0 ? Job::Show : Job::Set;
    const std::size_t threads = std::strtoul(argv[3], nullptr, 10);
    if (threads <= 1) {
      (void)Floor_Walk(argv[4], job, stdout);
    } else {
      Floor_Parallel(argv[4], job, threads);
    }
    return 0;
  }
  const char* cli = Text_After(argc, argv, "--cli", nullptr);
  if (cli == nullptr) {
    std::fprintf(stderr, "usage: orvane-library-bench --cli PATH [--files N] [--folders F] [--runs R] [--dir D]\n");
    return 2;
  }
  const std::size_t files = std::strtoul(Text_After(argc, argv, "--files", "500000"), nullptr, 10);
  const std::size_t folders = std::strtoul(Text_After(argc, argv, "--folders", "5000"), nullptr, 10);
  const int runs = std::max(1, std::atoi(Text_After(argc, argv, "--runs", "3")));
  const std::size_t threads = std::strtoul(Text_After(argc, argv, "--floor-threads", "16"), nullptr, 10);
  const fs::path root = fs::path(Text_After(argc, argv, "--dir", "/var/tmp/orvane-library-bench")) /
                        ("tree-" + std::to_string(files) + "-" + std::to_string(folders));
  Make_Corpus(root, files, folders);
  const std::string self = fs::canonical("/proc/self/exe").string();

  struct Row {
    const char* Name;
    Job Kind;
    std::vector<std::string> Arguments;
    const char* Floor;
  };
  const std::vector<Row> rows = {
      {"list -r", Job::List, {cli, "list", "-r", root.string()}, "list"},
      {"show -r", Job::Show, {cli, "show", "-r", root.string()}, "show"},
      {"set -r --artist Bench", Job::Set, {cli, "set", "-r", "--artist", "Bench", root.string()}, "set"},
  };

  std::printf("\n%zu files in %zu folders, warm, median of %d (files/s; ratio 1.00 = the floor's speed)\n", files,
              folders, runs);
  std::printf("%-24s %12s %12s %7s %10s\n", "orvane-cli", "files/s", "floor", "ratio", "peak MiB");
  for (const Row& row : rows) {
    (void)Floor_Walk(root, row.Kind);  // warms the cache
    std::vector<double> ours;
    std::vector<double> floor;
    double peak = 0;
    for (int run = 0; run < runs; ++run) {
      const Process_Figures figures = Run_Process(row.Arguments);
      ours.push_back(figures.Seconds);
      peak = std::max(peak, figures.Peak_MiB);
      floor.push_back(Run_Process({self, "--floor", row.Floor, "1", root.string()}).Seconds);
    }
    const double ours_rate = static_cast<double>(files) / Median(ours);
    const double floor_rate = static_cast<double>(files) / Median(floor);
    std::printf("%-24s %12.0f %12.0f %7.2f %10.1f\n", row.Name, ours_rate, floor_rate, ours_rate / floor_rate, peak);
    std::fflush(stdout);
  }

  if (::geteuid() != 0 || !Drop_Caches()) {
    std::printf("\ncold runs skipped: dropping the page cache needs root\n");
    return 0;
  }
  std::printf("\ncold (page cache dropped before each run), median of %d; floor: %zu threads across folders\n", runs,
              threads);
  std::printf("%-24s %12s %12s %7s\n", "orvane-cli", "files/s", "floor", "ratio");
  for (const Row& row : rows) {
    std::vector<double> ours;
    std::vector<double> floor;
    for (int run = 0; run < runs; ++run) {
      Drop_Caches();
      ours.push_back(Run_Process(row.Arguments).Seconds);
      Drop_Caches();
      floor.push_back(Run_Process({self, "--floor", row.Floor, std::to_string(threads), root.string()}).Seconds);
    }
    const double ours_rate = static_cast<double>(files) / Median(ours);
    const double floor_rate = static_cast<double>(files) / Median(floor);
    std::printf("%-24s %12.0f %12.0f %7.2f\n", row.Name, ours_rate, floor_rate, ours_rate / floor_rate);
    std::fflush(stdout);
  }
  return 0;
}
