// Orvane's window program: the real message boxes and folder dialog, handed to
// the main window, which runs until it is closed. Its arguments are read before
// Qt starts, so --help and --version work without a display.

#include <CLI/CLI.hpp>
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tag/Code_Page.h"
#include "ui/Final.h"
#include "ui/Folder_Browser.h"
#include "ui/Icons.h"
#include "ui/Message_Box.h"
#include "ui/Translations.h"

namespace {

constexpr int Usage_Error = 2;

constexpr const char* Footer = R"~(With no PATH the window starts empty; choose a folder with "Choose Folder".
A folder PATH is listed as if chosen there. An MP3 file PATH (a name ending in
"mp3") has its folder listed and is opened, its tag in the edit fields. Only the
first PATH is opened; the others are named in a message. Dropping a folder or an
MP3 file on the window does the same.

orvane-cli runs the window's operations from the command line.)~";

}  // namespace

int main(int argc, char* argv[]) {
  CLI::App app{"Edits the ID3v1 tags of MP3 files and keeps file names and tags in step.", "orvane"};
  app.set_version_flag("--version", "orvane " ORVANE_VERSION, "Print the version and exit");
  std::vector<std::string> paths;
  app.add_option("PATH", paths, "A folder to list, or an MP3 file to open with its folder")->type_name("");
  // The tag's text is in the code page Windows would use for the locale's language.
  const Orvane::Code_Page* page =
      Orvane::Find_Code_Page(Orvane::Code_Page_For_Locale(Orvane::Locale_From_Environment()));
  if (page == nullptr) page = Orvane::Find_Code_Page(1252);
  Orvane::Use_Code_Page(*page);
  app.footer(std::string(Footer) + "\n\nTag texts are read and written in the code page " + page->Name() +
             ", the one Windows uses for the language of the locale (LC_ALL, LC_CTYPE, LANG).");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version are "errors" that end the run successfully.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    std::fprintf(stderr, "orvane: %s (see orvane --help)\n", error.what());
    return Usage_Error;
  }

  // Qt is given the program's name only: every argument is a path of ours, even
  // one that looks like one of Qt's own options.
  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvane"));
  QApplication::setWindowIcon(Orvane::Program_Icon());
  Orvane::Install_Translations();

  Orvane::Message_Box messages;
  Orvane::Folder_Dialog browser;
  Orvane::Final window(messages, browser);
  messages.Set_Owner(&window);
  browser.Set_Owner(&window);
  window.show();
  window.Open_Paths({paths.begin(), paths.end()});
  return application.exec();
}
