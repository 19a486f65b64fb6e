#pragma once
// Windows: the command line as UTF-8, and a console that shows UTF-8 whatever
// its code page, so that the rest of orvane-cli handles text as on Linux.

#include <string>
#include <vector>

namespace Orvane::Cli {

// The program's arguments as UTF-8, read from the wide command line (argv holds
// them in the ANSI code page, which loses every name it cannot spell).
std::vector<std::string> Utf8_Arguments();

// Sets the console's output code page to UTF-8 for the run and puts the former
// one back when the program ends.
void Use_Utf8_Console();

}  // namespace Orvane::Cli
