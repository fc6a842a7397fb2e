/*
 * File services built on POSIX calls. Whole-file writes create a new file under a unique hidden
 * name in the target's folder, fill and flush it, then rename it over the target, so the final
 * name never holds partial bytes. Reads open without blocking and check through fstat that the
 * opened object is a regular file. The hidden attribute lives as one name per line in the parent
 * folder's ".hidden" file; every read-modify-write of that list, and every lookup in it, runs
 * under `hiddenListMutex`. Folder removal walks open descriptors with `fstatat`, `openat` and
 * `unlinkat` and never follows a symbolic link.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <vector>

namespace {

// Read-modify-write of a ".hidden" list must not interleave between threads.
std::mutex hiddenListMutex;

// Keeps a lone "/" so the root stays the root; "a//" becomes "a".
std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Example: "/d/x.txt" from process 1234 gives "/d/.x.txt.tmp1234-0-" plus a random tail. The
// leading dot hides the name, the pid separates processes, the counter separates calls within one
// process, and the random part lowers the chance of meeting a name left behind by an earlier
// process with the same pid.
std::string TemporaryNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    // One generator per thread, so drawing from it needs no lock.
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string parent, name;
    // A path that ends in no name gives "", which CreateBeside takes as failure.
    if (!SplitParentAndName(path, parent, name))
        return {};
    return parent + "." + CutToBytes(name, 180) + ".tmp" + std::to_string(getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(random() % 100000);
}

// A new file of a temporary name beside `path`, its name in `temporary`; -1 when none can be made.
int CreateBeside(const std::string& path, std::string& temporary, int flags, mode_t mode) {
    // Only a name collision (EEXIST) is retried, up to 16 times; any other error returns -1 at
    // once with errno still set by `open`.
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = TemporaryNameBeside(path);
        if (temporary.empty())
            return -1;
        // O_CREAT with O_EXCL fails on any existing name, a symbolic link included, so the file is
        // always newly made.
        const int fd = open(temporary.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Opened without waiting: a FIFO or a device under the name is seen by fstat, never read.
int OpenRegular(const std::string& path, int flags) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; `flags` adds O_NOFOLLOW for
    // OpenRegularFile.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0)
        return -1;
    struct stat st {};
    // fstat checks the object actually opened, not the name, which could point elsewhere by then.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads the open file to its end and closes it; empty when a read fails.
Bytes ReadAndClose(int fd) {
    Bytes bytes;
    struct stat st {};
    // The reserve is only a hint: the loop reads to end of file, so a file that grows meanwhile is
    // still read whole.
    if (fstat(fd, &st) == 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // A failed read drops what was read, so callers see the same empty result as for an
            // empty file.
            bytes.clear();
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return bytes;
}

// Removes everything inside the open folder `dirFd`; never follows a symbolic link.
bool EmptyFolder(int dirFd) {
    // On success `dir` owns `dirFd` and closedir closes it; on failure the descriptor is closed
    // here so it never leaks.
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return false;
    }
    bool ok = true;
    std::vector<std::string> names;
    // Names are gathered before anything is unlinked, so removals cannot disturb the readdir walk.
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int fd = dirfd(dir);
    for (const std::string& name : names) {
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW makes a link to a folder show as a link, so it is unlinked, not
        // entered.
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW refuses an entry swapped for a link after the fstatat; the child
            // descriptor passes to the recursive call, which closes it. A failure marks the result
            // false but the other names are still removed.
            const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || !EmptyFolder(child))
                ok = false;
            if (unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0)
                ok = false;
        } else if (unlinkat(fd, name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

// One name per line; a "\r" before the line break is tolerated.
std::vector<std::string> SplitLines(const Bytes& bytes) {
    // "a\n\nb\n" gives {"a", "", "b"}: a final line break adds no empty line, and empty bytes give
    // no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string LineName(const std::string& line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Adds `name` to or takes it out of the ".hidden" list of `parent` (a folder with "/", or "").
bool ListAsHidden(const std::string& parent, const std::string& name, bool hide) {
    // With `parent` "" the list is ".hidden" in the current folder.
    const std::string listPath = parent + ".hidden";
    std::lock_guard lock(hiddenListMutex);
    const Bytes old = ReadFileBytes(listPath);
    std::vector<std::string> lines = SplitLines(old);
    std::vector<std::string> kept;
    bool listed = false;
    // Hiding keeps only the first line naming `name`, with its own spelling including any "\r",
    // and drops repeats; unhiding drops them all. Example: {"a", "b", "a\r"} with hide of "a"
    // gives {"a", "b"}, with unhide {"b"}.
    for (const std::string& line : lines) {
        if (LineName(line) == name) {
            if (hide && !listed)
                kept.push_back(line);
            listed = true;
        } else {
            kept.push_back(line);
        }
    }
    if (hide && !listed)
        kept.push_back(name);
    // An unchanged list is not rewritten, so unhiding a name in a folder without a ".hidden" file
    // creates none.
    if (kept == lines)
        return true;
    // An emptied list is removed; a list already gone also counts as success.
    if (kept.empty())
        return RemoveFile(listPath) || !FileExists(listPath);
    Bytes list;
    for (const std::string& line : kept)
        list += line + "\n";
    return WriteFileBytes(listPath, list);
}

} // namespace

// "/a/b/" gives "/a/" and "b"; "b" gives "" and "b"; "/b" gives "/" and "b"; "a/.." gives false.
bool SplitParentAndName(const std::string& path, std::string& parent, std::string& name) {
    const std::string whole = StripTrailingSlashes(path);
    if (whole.empty() || whole == "/")
        return false;
    const size_t slash = whole.rfind('/');
    parent = slash == std::string::npos ? std::string() : whole.substr(0, slash + 1);
    name = slash == std::string::npos ? whole : whole.substr(slash + 1);
    return !name.empty() && name != "." && name != "..";
}

// Example: "abcdefghij.txt" with 10 bytes: the extension ".txt" takes 4, under half of 10, so the
// stem gets 10 − 4 = 6 bytes. Because `dot > 0` is required, a name whose only dot leads
// (".profile") keeps no extension. The half rule also keeps `maxBytes - extension.size()` from
// going below zero.
std::string FitFileName(const std::string& name, size_t maxBytes) {
    if (name.size() <= maxBytes)
        return name;
    const size_t dot = name.rfind('.');
    const bool keepExtension = dot != std::string::npos && dot > 0 && name.size() - dot < maxBytes / 2;
    const std::string extension = keepExtension ? name.substr(dot) : std::string();
    return CutToBytes(std::string_view(name).substr(0, keepExtension ? dot : name.size()),
                      maxBytes - extension.size()) +
           extension;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link whose target is gone counts as absent.
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

Bytes ReadFileBytes(const std::string& path) {
    const int fd = OpenRegular(path, 0);
    return fd < 0 ? Bytes() : ReadAndClose(fd);
}

int OpenRegularFile(const std::string& path) {
    // With O_NOFOLLOW a symbolic link under `path` makes the open fail, so the result is -1.
    return OpenRegular(path, O_NOFOLLOW);
}

std::optional<Bytes> ReadRegularFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd >= 0)
        return ReadAndClose(fd);
    // A regular file that cannot be opened is still a file, only unreadable.
    struct stat st {};
    // lstat sees a link as a link, so a symbolic link gives nullopt rather than empty bytes.
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return Bytes();
    return std::nullopt;
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
    struct stat old {};
    // stat follows a link: the permission bits copied are the target's, while the rename later
    // replaces the link itself.
    const bool replacing = stat(path.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return false;
    std::string temporary;
    // A new file gets 0666 less the umask; an existing one gets its old bits back through fchmod
    // below.
    const int fd = CreateBeside(path, temporary, O_WRONLY, 0666);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    if (ok && replacing)
        fchmod(fd, old.st_mode & 0777);
    // Flushed before the rename so a crash cannot leave an empty file under the final name.
    ok = ok && fsync(fd) == 0;
    // close runs even after a failed write, and its own error also fails the write.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    // On any failure the temporary file goes and the file under `path` is left as it was.
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

int CreatePrivateFileBeside(const std::string& path, std::string& name) {
    name.clear();
    std::string parent, base;
    if (!SplitParentAndName(path, parent, base))
        return -1;
    // O_TMPFILE makes an unnamed file and leaves `name` empty. Only "not supported" answers fall
    // back: EOPNOTSUPP, or EISDIR from a kernel that does not know the flag. Other errors return
    // -1.
    const int fd = open(parent.empty() ? "." : parent.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return fd;
    return CreateBeside(path, name, O_RDWR, 0600);
}

bool RemoveFile(const std::string& path) {
    return !path.empty() && unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& path, const std::string& newName) {
    if (path.empty() || newName.empty())
        return false;
    // RENAME_NOREPLACE fails with EEXIST when `newName` exists.
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean the flag itself is unsupported; any other error is a real refusal.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link refuses an existing name just the same.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        // The link fails with EEXIST on an existing name; only after it succeeds is the old name
        // unlinked.
        if (link(path.c_str(), newName.c_str()) != 0)
            return false;
        return unlink(path.c_str()) == 0;
    }
    // A folder cannot be hard-linked, so the new name's absence is checked instead. lstat counts a
    // dangling link as present.
    if (lstat(newName.c_str(), &st) == 0)
        return false;
    return rename(path.c_str(), newName.c_str()) == 0;
}

bool DeleteDirectory(const std::string& path) {
    if (path.empty())
        return false;
    // "/a/b/" becomes "/a/b" so lstat looks at the entry itself; with a trailing slash it would
    // follow a link to a folder.
    const std::string folder = StripTrailingSlashes(path);
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = EmptyFolder(fd);
    // rmdir is tried even when emptying partly failed; a folder that still holds something then
    // fails it.
    if (rmdir(folder.c_str()) != 0)
        return false;
    // The hidden attribute belongs to the folder: its line in the parent's list goes with it.
    std::string parent, name;
    // The ".hidden" line is taken out only after the folder is gone. Its result does not change
    // the returned value.
    if (SplitParentAndName(folder, parent, name))
        ListAsHidden(parent, name, false);
    return emptied;
}

bool MakeDirectory(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    // Errors are ignored and the stat below decides: an existing folder counts as success, a file
    // under that name as failure.
    std::filesystem::create_directories(std::filesystem::path(path), error);
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SetFileAttributes(const std::string& path, int attributes) {
    std::string parent, name;
    if (!SplitParentAndName(path, parent, name) || !FileExists(path))
        return false;
    const bool hide = (attributes & kHiddenAttribute) != 0;
    // Unhiding such a name still goes on; it matches no line.
    if (hide && name.find_first_of("\r\n") != std::string::npos)
        return false; // cannot be listed one name per line
    return ListAsHidden(parent, name, hide);
}

int FileAttributes(const std::string& path) {
    std::string parent, name;
    if (!SplitParentAndName(path, parent, name) || !FileExists(path))
        return -1;
    // This is the same mutex as ListAsHidden's, so a lookup never runs between another thread's
    // read and rewrite of the list.
    std::lock_guard lock(hiddenListMutex);
    for (const std::string& line : SplitLines(ReadFileBytes(parent + ".hidden")))
        if (LineName(line) == name)
            return kHiddenAttribute;
    return 0;
}

std::string RunDirectory() {
    std::error_code error;
    // This Linux link names the running executable; any error gives "".
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    std::string folder = exe.parent_path().string();
    // The root gives "" so RunFolder yields "/" and not "//".
    return folder == "/" ? std::string() : folder;
}

std::string RunFolder() {
    return RunDirectory() + "/";
}

std::string CurrentDirectory() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    // As in RunDirectory, the root becomes "" so CurrentFolder yields "/".
    return folder == "/" ? std::string() : folder;
}

std::string CurrentFolder() {
    return CurrentDirectory() + "/";
}

bool SetCurrentFolder(const std::string& path) {
    // chdir changes the folder for the whole process, every thread included.
    return !path.empty() && chdir(path.c_str()) == 0;
}

std::string BaseFolderPath() {
    std::string dataHome;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory convention requires.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        dataHome = xdg;
    if (dataHome.empty()) {
        std::string home;
        // An unset or empty HOME falls back to the user's password entry.
        if (const char* env = std::getenv("HOME"); env && env[0])
            home = env;
        else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
            home = user->pw_dir;
        dataHome = WithSlash(home) + ".local/share";
    }
    const std::string folder = WithSlash(dataHome) + "澄岚工具箱/";
    // The result of MakeDirectory is not checked: the path is returned even when it could not be
    // created.
    MakeDirectory(folder);
    return folder;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked; the loop goes on from where it stopped.
        const ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false; // errno says why; a write of nothing would only loop
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}
