#pragma once
// A named guard that exists exactly as long as the process holding it runs (also after a crash): a
// lock on a file in the user's runtime folder. Testing and taking it is one atomic step.
#include <string>

enum class GuardResult { Taken, HeldElsewhere, Unavailable };

// Takes the guard `name` for the rest of the process's life. The descriptor is never closed and is not
// inherited by programs this process starts.
GuardResult TakeNamedGuard(const std::string& name);

// The file that carries the guard `name` ($XDG_RUNTIME_DIR, else the temporary folder).
std::string NamedGuardPath(const std::string& name);
