// The window's listing of a folder's tree with "Include Subfolders": the time
// from choosing the folder to the list holding every file, on N empty MP3 files
// in F folders (100,000 in 1,000 by default), median of R runs. Run offscreen:
//
//   QT_QPA_PLATFORM=offscreen orvane-window-bench [--files N] [--folders F] [--runs R]

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/File_List_Model.h"
#include "ui/Final.h"
#include "ui/Folder_Browser.h"

namespace {

class Quiet_Messages : public Orvane::Messages {
 public:
  void Show(const Orvane::Message&) override {}
};

class Answer_Browser : public Orvane::Folder_Browser {
 public:
  // Set before the folder is accepted; Browse_Folder hands it back at once, so no dialog waits for
  // a user.
  std::filesystem::path Answer;
  std::filesystem::path Browse_Folder(const std::filesystem::path&) override { return Answer; }
};

std::size_t Number_After(int argc, char** argv, const char* flag, std::size_t fallback) {
  // Stops one short of the end, so a flag given last without a value yields the fallback. A value
  // that is not a number reads as 0.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return std::strtoul(argv[i + 1], nullptr, 10);
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::size_t files = Number_After(argc, argv, "--files", 100000);
  // At least one folder, because the loop below divides by this count.
  const std::size_t folders = std::max<std::size_t>(1, Number_After(argc, argv, "--folders", 1000));
  const int runs = static_cast<int>(std::max<std::size_t>(1, Number_After(argc, argv, "--runs", 5)));
  QTemporaryDir temp;
  const std::filesystem::path root = temp.path().toStdString();
  for (std::size_t i = 0; i < files; ++i) {
    // With 1,000 folders, file 1237 has remainder 237 and goes to "Artist 23/Album 7" as "Track
    // 1.mp3"; file 237 is "Track 0.mp3" there.
    const std::filesystem::path folder =
        root / ("Artist " + std::to_string(i % folders / 10)) / ("Album " + std::to_string(i % folders % 10));
    // The first `folders` files each fall in a different folder, so every later file finds its
    // folder made.
    if (i < folders) std::filesystem::create_directories(folder);
    std::ofstream(folder / ("Track " + std::to_string(i / folders) + ".mp3"));
  }
  Quiet_Messages messages;
  Answer_Browser browser;
  Orvane::Final window(messages, browser);
  window.show();
  window.findChild<QAction*>(QStringLiteral("mnuSubfolders"))->setChecked(true);
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    window.Editor_State().Accept_Folder(root);
    // Inside the timed span, so that work the window has queued counts too.
    QApplication::processEvents();
    seconds.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    // A time for an incomplete list would mean nothing, so a wrong count ends the run with status
    // 1.
    if (static_cast<std::size_t>(window.List_Model().rowCount()) != files) {
      std::fprintf(stderr, "listed %d of %zu files\n", window.List_Model().rowCount(), files);
      return 1;
    }
  }
  std::sort(seconds.begin(), seconds.end());
  // With an even number of runs this is the upper of the two middle times: of 4 sorted runs, the
  // third.
  std::printf("window, Include Subfolders: %zu files in %zu folders listed in %.3f s (median of %d, warm)\n", files,
              folders, seconds[seconds.size() / 2], runs);
  return 0;
}
