#include "platform/ZipExtract.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr unsigned long kUtf8NameFlag = 1u << 11;
constexpr unsigned long kEncryptedFlag = 1u << 0;
constexpr unsigned long kDosDirectoryAttribute = 0x10;
constexpr size_t kBufferSize = 1 << 16;
constexpr size_t kMaxNameBytes = 0xFFFF;

struct UnzCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~UniqueFd() { reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F" in UTF-8).
bool HasControlCharacter(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// The safe steps of an entry name, or an error text when the name is refused.
std::string SplitEntryName(const std::string& name, std::vector<std::string>& steps) {
    if (name.empty())
        return "empty name";
    if (name.front() == '/' || name.front() == '\\')
        return "absolute name";
    if (name.size() >= 2 && name[1] == ':' && ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z'))
        return "drive-letter name";
    if (name.find('\\') != std::string::npos)
        return "backslash in name";
    if (HasControlCharacter(name))
        return "control character in name";
    for (const std::string& step : SplitText(name, "/")) {
        if (step == "..")
            return "\"..\" step in name";
        if (!step.empty() && step != ".")
            steps.push_back(step);
    }
    return steps.empty() ? "empty name" : "";
}

// Hashes a folder path given as a std::string or a view of one, so prefixes are looked up without copies.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
};

// Opens folders below the target one step at a time, creating them as needed and never passing
// through a symbolic link, so nothing can be placed outside the target, whatever lies on disk.
class FolderWalker {
  public:
    explicit FolderWalker(int rootFd) : root_(rootFd) {}

    // The folder made of the first `count` steps; -1 when it cannot be reached safely.
    int Open(const std::vector<std::string>& steps, size_t count) {
        if (count == 0)
            return root_;
        std::string path;
        std::vector<size_t> ends; // ends[i]: length of the path of the first i + 1 steps
        for (size_t i = 0; i < count; ++i) {
            path += steps[i];
            path += '/';
            ends.push_back(path.size());
        }
        if (const auto found = open_.find(std::string_view(path)); found != open_.end())
            return found->second.get();
        // Only the steps below the deepest folder already open are walked, so a long chain of folders
        // costs one step per entry instead of a walk from the top for each.
        size_t walked = 0;
        int at = root_;
        for (size_t i = count - 1; i > 0; --i)
            if (const auto found = open_.find(std::string_view(path).substr(0, ends[i - 1]));
                found != open_.end()) {
                walked = i;
                at = found->second.get();
                break;
            }
        UniqueFd current;
        for (size_t i = walked; i < count; ++i) {
            UniqueFd next(OpenOrMakeFolder(at, steps[i]));
            if (next.get() < 0)
                return -1;
            current = std::move(next);
            at = current.get();
        }
        // Packs put their entries in a handful of folders; a bounded set of open ones saves re-walking.
        if (open_.size() >= kMaxOpenFolders)
            open_.clear();
        return open_.emplace(std::move(path), std::move(current)).first->second.get();
    }

  private:
    static int OpenOrMakeFolder(int parentFd, const std::string& name) {
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        const int fd = openat(parentFd, name.c_str(), flags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        if (mkdirat(parentFd, name.c_str(), 0777) != 0 && errno != EEXIST)
            return -1;
        return openat(parentFd, name.c_str(), flags);
    }

    static constexpr size_t kMaxOpenFolders = 64;
    int root_;
    std::unordered_map<std::string, UniqueFd, PathHash, std::equal_to<>> open_;
};

std::string TemporaryName(const std::string& finalName, const std::string& processTag) {
    static std::atomic<unsigned> counter{0};
    return "." + CutToBytes(finalName, 180) + ".part" + processTag + "-" + std::to_string(counter++);
}

// The archive as minizip reads it: through two windows of the file kept in memory, one for the central
// directory and one for the entries' data, so its many small reads and seeks (several per entry) cost no
// system call while they stay within a window.
class ArchiveReader {
  public:
    static voidpf Open(voidpf, const void* path, int) {
        const int fd = open(static_cast<const char*>(path), O_RDONLY | O_CLOEXEC);
        return fd < 0 ? nullptr : new ArchiveReader(fd);
    }
    static uLong Read(voidpf, voidpf stream, void* buffer, uLong size) {
        return static_cast<ArchiveReader*>(stream)->read(static_cast<char*>(buffer), size);
    }
    static uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }
    static ZPOS64_T Tell(voidpf, voidpf stream) { return static_cast<ArchiveReader*>(stream)->pos_; }
    static long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        auto* reader = static_cast<ArchiveReader*>(stream);
        struct stat st {};
        switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            reader->pos_ = offset;
            return 0;
        case ZLIB_FILEFUNC_SEEK_CUR:
            reader->pos_ += offset;
            return 0;
        case ZLIB_FILEFUNC_SEEK_END:
            if (fstat(reader->fd_, &st) != 0)
                return -1;
            reader->pos_ = static_cast<ZPOS64_T>(st.st_size) + offset;
            return 0;
        default:
            return -1;
        }
    }
    static int Close(voidpf, voidpf stream) {
        delete static_cast<ArchiveReader*>(stream);
        return 0;
    }
    static int Error(voidpf, voidpf stream) { return static_cast<ArchiveReader*>(stream)->failed_ ? 1 : 0; }

    static zlib_filefunc64_def Functions() {
        zlib_filefunc64_def functions{};
        functions.zopen64_file = Open;
        functions.zread_file = Read;
        functions.zwrite_file = Write;
        functions.ztell64_file = Tell;
        functions.zseek64_file = Seek;
        functions.zclose_file = Close;
        functions.zerror_file = Error;
        return functions;
    }

  private:
    static constexpr size_t kWindowBytes = 64 * 1024;
    struct Window {
        ZPOS64_T start = 0;
        size_t length = 0;
        std::vector<char> bytes = std::vector<char>(kWindowBytes);
        bool holds(ZPOS64_T at) const { return at >= start && at < start + length; }
    };

    explicit ArchiveReader(int fd) : fd_(fd) {}
    ~ArchiveReader() { close(fd_); }

    uLong read(char* out, uLong size) {
        uLong done = 0;
        while (done < size) {
            Window* window = windows_[0].holds(pos_)   ? &windows_[0]
                             : windows_[1].holds(pos_) ? &windows_[1]
                                                       : nullptr;
            if (!window) {
                // The window used longer ago is refilled from here.
                window = &windows_[recent_ == 0 ? 1 : 0];
                const ssize_t got = pread(fd_, window->bytes.data(), kWindowBytes, static_cast<off_t>(pos_));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    failed_ = true;
                window->start = pos_;
                window->length = got > 0 ? static_cast<size_t>(got) : 0;
                if (got <= 0)
                    break;
            }
            recent_ = window == &windows_[0] ? 0 : 1;
            const size_t offset = static_cast<size_t>(pos_ - window->start);
            const size_t n = std::min<size_t>(size - done, window->length - offset);
            std::memcpy(out + done, window->bytes.data() + offset, n);
            done += n;
            pos_ += n;
        }
        return done;
    }

    int fd_;
    ZPOS64_T pos_ = 0;
    bool failed_ = false;
    Window windows_[2];
    int recent_ = 0;
};

// Puts the whole file `temporary` under `finalName` in one step: the name always holds a whole file, the
// earlier one or the new one. An earlier file is swapped out and then removed rather than renamed over,
// which on ext4 would force the new file's blocks to disk at once and make unpacking over an earlier
// folder many times slower. A link at the final name is removed as a link; a folder there is left as it
// was and the file refused.
bool PutInPlace(int folderFd, const std::string& temporary, const std::string& finalName) {
    if (renameat2(folderFd, temporary.c_str(), folderFd, finalName.c_str(), RENAME_EXCHANGE) == 0) {
        if (unlinkat(folderFd, temporary.c_str(), 0) == 0)
            return true;
        // A folder stood there: swap back, so the folder keeps its name and the file is removed.
        renameat2(folderFd, temporary.c_str(), folderFd, finalName.c_str(), RENAME_EXCHANGE);
        return false;
    }
    // Nothing under the final name yet, or a file system without exchange.
    return renameat(folderFd, temporary.c_str(), folderFd, finalName.c_str()) == 0;
}

class Extractor {
  public:
    Extractor(unzFile zip, int rootFd, const ZipLimits& limits, ZipExtractResult& result)
        : zip_(zip), folders_(rootFd), limits_(limits), result_(result), buffer_(kBufferSize),
          name_(kMaxNameBytes + 1, '\0'), processTag_(std::to_string(getpid())) {}

    // False when extraction must stop altogether.
    bool ExtractCurrent() {
        unz_file_info64 info{};
        // The name field holds at most 64 KiB, so one read with a buffer that size takes any name whole.
        if (unzGetCurrentFileInfo64(zip_, &info, name_.data(), name_.size(), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return Stop("damaged central directory");
        const Bytes rawName = name_.substr(0, std::min<size_t>(info.size_filename, kMaxNameBytes));
        if (rawName.find('\0') != std::string::npos)
            return Refuse("zero byte in name", rawName);
        std::string name;
        if (info.flag & kUtf8NameFlag) {
            if (!IsValidUtf8(rawName))
                return Refuse("name flagged UTF-8 is not UTF-8", rawName);
            name = rawName;
        } else {
            name = ToText(rawName);
        }
        std::vector<std::string> steps;
        if (const std::string problem = SplitEntryName(name, steps); !problem.empty())
            return Refuse(problem, name);
        if (steps.size() > limits_.maxDepth)
            return Refuse("too many folder steps", name);
        if (!limits_.onlyBelow.empty() && steps.front() != limits_.onlyBelow)
            return Refuse("outside the archive's own folder", name);

        const unsigned long mode = info.external_fa >> 16;
        const unsigned long type = mode & S_IFMT;
        if (type != 0 && type != S_IFREG && type != S_IFDIR)
            return Refuse("link or special file", name);
        const bool folder =
            name.back() == '/' || type == S_IFDIR || (info.external_fa & kDosDirectoryAttribute);
        if (folder) {
            if (folders_.Open(steps, steps.size()) < 0)
                return Refuse("folder cannot be made safely", name);
            ++result_.foldersCreated;
            return true;
        }
        if (!limits_.onlyBelow.empty() && steps.size() < 2)
            return Refuse("file in the place of the archive's own folder", name);
        if (info.flag & kEncryptedFlag)
            return Refuse("encrypted entry", name);
        const int folderFd = folders_.Open(steps, steps.size() - 1);
        if (folderFd < 0)
            return Refuse("folder cannot be made safely", name);
        return WriteFile(info, folderFd, steps.back(), name);
    }

    bool Stop(const std::string& problem) {
        Note(problem);
        return false;
    }

  private:
    bool WriteFile(const unz_file_info64& info, int folderFd, const std::string& fileName,
                   const std::string& name) {
        const std::string temporary = TemporaryName(fileName, processTag_);
        UniqueFd out(
            openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (out.get() < 0)
            return Refuse("file cannot be created", name);
        if (unzOpenCurrentFile(zip_) != UNZ_OK) {
            unlinkat(folderFd, temporary.c_str(), 0);
            return Refuse("entry cannot be read", name);
        }
        uint64_t written = 0;
        uLong crc = crc32(0, nullptr, 0);
        std::string problem;
        bool stopAll = false;
        for (;;) {
            const int got = unzReadCurrentFile(zip_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
            if (got < 0) {
                problem = "damaged data";
                break;
            }
            if (got == 0)
                break;
            written += static_cast<uint64_t>(got);
            if (written > info.uncompressed_size) {
                problem = "more data than declared";
                break;
            }
            if (result_.bytesWritten + written > limits_.maxTotalBytes) {
                problem = "total size limit reached";
                stopAll = true;
                break;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer_.data()), static_cast<uInt>(got));
            if (!WriteAll(out.get(), buffer_.data(), static_cast<size_t>(got))) {
                problem = "write failed";
                break;
            }
        }
        const int closed = unzCloseCurrentFile(zip_);
        if (problem.empty() && written != info.uncompressed_size)
            problem = "less data than declared";
        if (problem.empty() && (crc != info.crc || closed != UNZ_OK))
            problem = "CRC mismatch";
        if (close(out.release()) != 0 && problem.empty())
            problem = "write failed";
        result_.bytesWritten += written;
        if (problem.empty() && !PutInPlace(folderFd, temporary, fileName))
            problem = "file cannot be put in place";
        if (!problem.empty()) {
            unlinkat(folderFd, temporary.c_str(), 0);
            Refuse(problem, name);
            return !stopAll;
        }
        ++result_.filesWritten;
        return true;
    }

    bool Refuse(const std::string& problem, const std::string& name) {
        ++result_.entriesRefused;
        Note(problem + ": " + (IsValidUtf8(name) ? name : ToText(name)));
        return true;
    }

    void Note(const std::string& problem) {
        if (result_.error.empty())
            result_.error = problem;
    }

    unzFile zip_;
    FolderWalker folders_;
    const ZipLimits& limits_;
    ZipExtractResult& result_;
    std::vector<char> buffer_;
    Bytes name_; // the current entry's name as stored
    std::string processTag_;
};

// Entry count and declared sizes, checked over the whole central directory before anything is written.
std::string CheckLimits(unzFile zip, const ZipLimits& limits) {
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        return "damaged central directory";
    if (global.number_entry > limits.maxEntries)
        return "too many entries";
    if (global.number_entry == 0)
        return "";
    uint64_t entries = 0, total = 0;
    int rc = unzGoToFirstFile(zip);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return "damaged central directory";
        if (++entries > limits.maxEntries)
            return "too many entries";
        if (info.uncompressed_size > limits.maxTotalBytes - total)
            return "declared size over the limit";
        total += info.uncompressed_size;
    }
    return rc == UNZ_END_OF_LIST_OF_FILE ? "" : "damaged central directory";
}

// minizip cannot open an archive without entries (it never looks for the end record at offset 0), so
// that one well-formed case is recognised here: an end record alone, entry counts zero.
bool IsEmptyArchive(const std::string& archivePath) {
    struct stat st {};
    if (stat(archivePath.c_str(), &st) != 0 || st.st_size < 22 || st.st_size > 22 + 0xFFFF)
        return false;
    const Bytes bytes = ReadFileBytes(archivePath);
    const auto word = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    return bytes.size() >= 22 && bytes.compare(0, 4, "PK\x05\x06") == 0 && word(8) == 0 && word(10) == 0 &&
           bytes.size() == 22 + word(20);
}

} // namespace

ZipExtractResult ZipExtract(const std::string& archivePath, const std::string& targetFolder,
                            const ZipLimits& limits) {
    ZipExtractResult result;
    if (!MakeDirectory(targetFolder)) {
        result.error = "target folder cannot be made";
        return result;
    }
    const UniqueFd root(open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) {
        result.error = "target folder cannot be opened";
        return result;
    }
    // minizip takes the UTF-8 path as it is on this platform.
    zlib_filefunc64_def reader = ArchiveReader::Functions();
    const UnzHandle zip(unzOpen2_64(archivePath.c_str(), &reader));
    if (!zip) {
        result.ok = IsEmptyArchive(archivePath);
        if (!result.ok)
            result.error = "not a readable ZIP archive";
        return result;
    }
    if (result.error = CheckLimits(zip.get(), limits); !result.error.empty())
        return result;

    unz_global_info64 global{};
    unzGetGlobalInfo64(zip.get(), &global);
    if (global.number_entry > 0) {
        Extractor extractor(zip.get(), root.get(), limits, result);
        int rc = unzGoToFirstFile(zip.get());
        for (; rc == UNZ_OK; rc = unzGoToNextFile(zip.get()))
            if (!extractor.ExtractCurrent())
                break;
        if (rc != UNZ_OK && rc != UNZ_END_OF_LIST_OF_FILE)
            extractor.Stop("damaged central directory");
    }
    result.ok = result.error.empty();
    return result;
}
