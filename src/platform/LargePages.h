#pragma once

#include <cstddef>

// A large buffer filled page by page costs a page fault every 4 KiB, which on a virtual machine can take
// longer than filling it; large pages, where the system gives them, take 2 MiB a fault. Call it on memory
// that is reserved but not yet written.
void AskForLargePages(char* buffer, std::size_t size);
