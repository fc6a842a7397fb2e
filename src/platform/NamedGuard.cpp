/*
 * Builds per-user lock file paths and takes an exclusive, non-blocking flock on them for the rest
 * of the process. TakeNamedGuard gets its file from NamedGuardPath; FolderGuardName makes a stable
 * guard name from a folder path.
 */
#include "platform/NamedGuard.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string NamedGuardPath(const std::string& name, const std::string& inFolder) {
    std::string folder = inFolder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder serves only when it is set and names an existing directory.
    if (folder.empty() && runtime && *runtime) {
        struct stat st {};
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
            folder = runtime;
    }
    if (folder.empty())
        folder = "/tmp";
    if (folder.back() == '/')
        folder.pop_back();
    std::string safe;
    for (char c : name)
        safe += (c == '/' || c == '\0') ? '_' : c;
    return folder + "/.澄岚工具箱-" + std::to_string(::getuid()) + "-" + safe + ".lock";
}

GuardResult TakeNamedGuard(const std::string& name, const std::string& folder) {
    const std::string path = NamedGuardPath(name, folder);
    // O_NOFOLLOW fails on a symbolic link, so the lock never lands on a file elsewhere.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return GuardResult::Unavailable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return GuardResult::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return GuardResult::Taken; // fd stays open: the lock lives as long as the process
    int error = errno;
    ::close(fd);
    // Only a lock held by another open file gives HeldElsewhere; any other failure is Unavailable.
    return error == EWOULDBLOCK ? GuardResult::HeldElsewhere : GuardResult::Unavailable;
}

std::string FolderGuardName(const std::string& name, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(fs::path(folder), error);
    if (!error) {
        // weakly_canonical resolves links in the existing part of the path; on error the path
        // before it is kept.
        const fs::path resolved = fs::weakly_canonical(path, error);
        if (!error)
            path = resolved;
    }
    std::string key = path.lexically_normal().string();
    // Trailing slashes go, except that the root stays "/".
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    // FNV-1a: stable across builds, which a guard shared by two builds of the program needs.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[static_cast<size_t>(i)] = digits[hash & 0xF];
    return name + "-" + hex;
}
