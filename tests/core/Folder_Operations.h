#pragma once
// The folder operations of the menus and of orvane-cli, each under its name, for
// the tests that run every one of them over a folder of collisions and failures
// in two ways (with reads ahead and without, batched and not) and compare.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <system_error>

#include "editing/Batch.h"
#include "editing/Folder.h"
#include "editing/Id3v2_Step.h"

namespace Orvane::Testing {

using Folder_Operation = std::function<Folder_Summary(const std::filesystem::path&, const File_Observer&)>;

// Passes each file on to `observer` and asks for a stop once `parts` of
// `whole` parts of the files are done, as Cancel or a signal would.
inline File_Observer Stop_Part_Way(const File_Observer& observer, std::stop_source& stop, std::size_t parts,
                                   std::size_t whole) {
  return [&observer, &stop, parts, whole](const File_Result& result, std::size_t done, std::size_t total) {
    observer(result, done, total);
    if (done == total * parts / whole) stop.request_stop();
  };
}

// The folder's MP3 files as a set chosen one by one.
inline File_Set Mp3_Set(const std::filesystem::path& folder) {
  std::error_code error;
  Name_List names = List_Folder(folder, error);
  names.Keep_If([](std::string_view name) { return Is_Mp3_Name(name); });
  return {folder, names};
}

// Every operation, dry runs and runs stopped part-way among them; a name holds
// "stopped" or "dry run" when the operation is one.
inline const std::map<std::string, Folder_Operation>& Folder_Operations() {
  static const Field_Values values = [] {
    Field_Values set;
    set.Texts[0] = "Set title";
    set.Genre = 17;
    set.Track = 3;
    return set;
  }();
  static const std::map<std::string, Folder_Operation> operations = {
      {"File to Tag", [](auto& folder, auto& observer) { return File_To_Tag_Folder(folder, observer); }},
      {"File to Tag, dry run",
       [](auto& folder, auto& observer) { return File_To_Tag_Folder(folder, observer, {}, true); }},
      {"Tag to File", [](auto& folder, auto& observer) { return Tag_To_File_Folder(folder, false, observer); }},
      {"Tag to File, dry run", [](auto& folder, auto& observer) { return Tag_To_File_Folder(folder, true, observer); }},
      // Stopped part-way: the reads ahead of the loop must leave the files after
      // the stop as they were.
      {"Tag to File, stopped",
       [](auto& folder, auto& observer) {
         std::stop_source stop;
         return Tag_To_File_Folder(folder, false, Stop_Part_Way(observer, stop, 1, 2), stop.get_token());
       }},
      {"Remove %20",
       [](auto& folder, auto& observer) { return Clean_Names_Folder(folder, Percent_20, false, observer); }},
      {"Remove Underscores",
       [](auto& folder, auto& observer) { return Clean_Names_Folder(folder, Underscore, false, observer); }},
      {"Remove Underscores, dry run",
       [](auto& folder, auto& observer) { return Clean_Names_Folder(folder, Underscore, true, observer); }},
      {"Update All Tags", [](auto& folder, auto& observer) { return Set_Fields_Folder(folder, values, observer); }},
      {"Update All Tags, dry run",
       [](auto& folder, auto& observer) { return Set_Fields_Folder(folder, values, observer, {}, true); }},
      {"Update All Tags, stopped",
       [](auto& folder, auto& observer) {
         std::stop_source stop;
         return Set_Fields_Folder(folder, values, Stop_Part_Way(observer, stop, 1, 3), stop.get_token());
       }},
      {"Update All Tags on a set whose files vanish",
       [](auto& folder, auto& observer) {
         const File_Set files = Mp3_Set(folder);
         std::size_t visits = 0;
         // Each visit removes the file two further on, which a read-ahead has opened by then.
         return For_Each_Listed_File(files, observer, [&](const std::filesystem::path& file) {
           if (++visits + 1 < files.Files.size()) {
             std::error_code ignored;
             std::filesystem::remove(Platform::Join(folder, files.Files[visits + 1]), ignored);
           }
           return Set_Fields(file, values, false, nullptr);
         });
       }},
      {"ID3v2 to Tags",
       [](auto& folder, auto& observer) {
         return For_Each_Mp3_File(folder, observer,
                                  [](const std::filesystem::path& file) { return Id3v2_To_Tag(file); });
       }},
      {"Tags to ID3v2",
       [](auto& folder, auto& observer) {
         return For_Each_Mp3_File(folder, observer,
                                  [](const std::filesystem::path& file) { return Tag_To_Id3v2(file); });
       }},
      {"Tags to ID3v2, stopped",
       [](auto& folder, auto& observer) {
         std::stop_source stop;
         return For_Each_Mp3_File(
             folder, Stop_Part_Way(observer, stop, 2, 5),
             [](const std::filesystem::path& file) { return Tag_To_Id3v2(file); }, stop.get_token());
       }},
      {"File to Tag, ID3v2 kept in step",
       [](auto& folder, auto& observer) {
         return For_Each_Mp3_File(folder, observer, [](const std::filesystem::path& file) {
           return Keep_Id3v2_In_Step(file, Texts_Of_Name(file), false,
                                     [&](Change_Recorder* recorder) { return File_To_Tag(file, false, recorder); });
         });
       }},
  };
  return operations;
}

}  // namespace Orvane::Testing
