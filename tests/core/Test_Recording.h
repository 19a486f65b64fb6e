#pragma once
// A Change_Recorder for tests: keeps every change it is told of, and can refuse.

#include <system_error>
#include <utility>
#include <vector>

#include "editing/Undo.h"

namespace Orvane::Testing {

class Recording : public Change_Recorder {
 public:
  std::error_code Before(const File_Change& change) override {
    Befores.push_back(change);
    return Refuse;
  }
  void After(File_Change change) override { Changes.push_back(std::move(change)); }
  void Failed(const File_Change& change) override { Failures.push_back(change); }

  std::vector<File_Change> Befores;   // as told before each change
  std::vector<File_Change> Changes;   // as told once each change reached its file
  std::vector<File_Change> Failures;  // as told once each change failed after Before
  std::error_code Refuse;            // what Before returns
};

}  // namespace Orvane::Testing
