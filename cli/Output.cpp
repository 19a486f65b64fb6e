// POSIX: see Output.h. (Windows: Console_Win.cpp.)

#include "cli/Output.h"

#include <unistd.h>

namespace Orvane::Cli {

bool Is_Terminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

void Put_Text(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace Orvane::Cli
