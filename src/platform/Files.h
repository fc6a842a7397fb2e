#pragma once
// File services of the run time. Paths are UTF-8 and built with "/"; a doubled separator at a seam is
// harmless. None of these functions throws or reports; each answers with its result.
#include "platform/Text.h"

#include <optional>
#include <string>

// True when anything of that name exists (file or folder, symbolic links followed).
bool FileExists(const std::string& path);
// The whole file; empty when it cannot be read or is no regular file.
Bytes ReadFileBytes(const std::string& path);
// Opens `path` for reading when it is itself a regular file: a FIFO or a device never blocks the open,
// and a symbolic link is not followed. -1 for anything else or when it cannot be opened.
int OpenRegularFile(const std::string& path);
// The whole file opened as OpenRegularFile does; nothing when `path` names no regular file. A regular
// file that cannot be opened or read gives no bytes.
std::optional<Bytes> ReadRegularFile(const std::string& path);
// Creates or replaces the file with exactly `bytes`. The bytes go to a temporary name in the same folder
// first and are renamed over the final name only when whole, so a failure never leaves a partial file
// under `path`. An existing file keeps its permission bits; a symbolic link under `path` is replaced,
// never written through. False when the folder is missing or any step fails.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// Writes all `size` bytes to the open file `fd`, going on after interruptions; false when a write fails
// (errno tells why).
bool WriteAll(int fd, const char* data, size_t size);
// A new file open for reading and writing in the folder of `path` that no other process can open: unnamed
// (link it to give it a name), or, where the file system has no unnamed files, readable and writable by
// its owner only under a temporary name beside `path`, given in `name`. -1 when none can be made.
int CreatePrivateFileBeside(const std::string& path, std::string& name);
// Parent folder (with "/", or "" for the current folder) and last name of a path; false when the path ends
// in no name ("", "/", ".", "..").
bool SplitParentAndName(const std::string& path, std::string& parent, std::string& name);
// `name` cut to at most `maxBytes` bytes between two characters, keeping its extension (from the last "."
// on) when that takes less than half of them.
std::string FitFileName(const std::string& name, size_t maxBytes);
// Removes one file (never a folder). True when a file was removed; an absent file only gives false.
bool RemoveFile(const std::string& path);
// Renames `path` to `newName`. A bare name (no "/") or any relative name is taken from the current
// folder, as the run time does. An existing file or folder under the new name is never replaced: the
// rename fails instead.
bool RenameFile(const std::string& path, const std::string& newName);
// Removes a folder with everything below it. Symbolic links inside are removed as links; their targets
// are never touched, and a `path` that is itself a symbolic link is refused. A removed folder's name is
// taken out of its parent's ".hidden" list. False when the folder is absent or something in it could not
// be removed.
bool DeleteDirectory(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool MakeDirectory(const std::string& path);

// Attribute bit of a hidden file or folder; the only bit this platform keeps.
constexpr int kHiddenAttribute = 2;
// Sets the attributes to exactly `attributes`: with bit 2 the name is listed in the file ".hidden" of
// its parent folder (the freedesktop convention), without it the name is taken out of that list. Other
// lines of ".hidden" are kept. False when the path does not exist or the list cannot be written.
bool SetFileAttributes(const std::string& path, int attributes);
inline bool ChangeFileAttributes(const std::string& path, int attributes) {
    return SetFileAttributes(path, attributes);
}
// 2 when the name is listed as hidden, 0 when not, -1 when the path does not exist.
int FileAttributes(const std::string& path);

// Folder of the running executable, without and with a trailing "/".
std::string RunDirectory();
std::string RunFolder();
// The process's current folder, without and with a trailing "/".
std::string CurrentDirectory();
std::string CurrentFolder();
bool SetCurrentFolder(const std::string& path);
// $XDG_DATA_HOME/澄岚工具箱/, or ~/.local/share/澄岚工具箱/ when the variable is unset, empty or not an
// absolute path. Created when missing; always ends in "/".
std::string BaseFolderPath();
