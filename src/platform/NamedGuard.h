#pragma once
// A named guard that exists exactly as long as the process holding it runs (also after a crash): a
// lock on a file in the user's runtime folder. Testing and taking it is one atomic step.
#include <string>

enum class GuardResult { Taken, HeldElsewhere, Unavailable };

// Takes the guard `name` for the rest of the process's life. The descriptor is never closed and is not
// inherited by programs this process starts. A guard file that is not a regular file of this user is
// never used (Unavailable), so nobody else can hold or fake it.
GuardResult TakeNamedGuard(const std::string& name, const std::string& folder = {});

// The file that carries the guard `name` in `folder` (empty: $XDG_RUNTIME_DIR, else the temporary folder).
std::string NamedGuardPath(const std::string& name, const std::string& folder = {});

// The name of the guard `name` for one folder: `name` and a digest of the folder's absolute, normal
// path, so two spellings of one folder (a doubled "/", a trailing "/", a link) share the guard and other
// folders do not. The folder need not exist.
std::string FolderGuardName(const std::string& name, const std::string& folder);
