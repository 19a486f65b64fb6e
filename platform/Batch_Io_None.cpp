// Where the build has no liburing, the batched read-ahead goes one call at a time.

#include "platform/Prepared_Open.h"

namespace Orvane::Platform::Posix {

struct Uring_Batch::Ring {};

bool Uring_Batch::Available() { return false; }

bool Uring_Batch::Start(int, const std::filesystem::path&, std::size_t, Name_At, const Wanted&) { return false; }

Uring_Batch::~Uring_Batch() = default;

bool Uring_Batch::Reading() const { return false; }

bool Uring_Batch::Take(std::size_t, Prepared_Open&) { return false; }

bool Close_Later(int) { return false; }

void Settle_Closes() {}

void Reads_Would_Wait() {}

}  // namespace Orvane::Platform::Posix
