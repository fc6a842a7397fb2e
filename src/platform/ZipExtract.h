#pragma once
// Safe extraction of a ZIP archive below one folder.
//
// Refused before anything is written (the whole archive): a file that is not a readable ZIP archive, more
// entries than `maxEntries`, or declared sizes adding up to more than `maxTotalBytes`.
//
// Refused one by one (the entry is skipped, the others are still written): an entry whose name is empty,
// absolute ("/", "\", "C:"), holds a ".." step, a backslash, a zero byte or a control character, is
// flagged UTF-8 but is not, has more steps than `maxDepth`, or would pass through a symbolic link already
// on disk; symbolic links, devices, pipes and encrypted entries. Set-id and execute bits are never created.
//
// An entry is written to a temporary name in its folder and renamed over its final name only when its
// size and CRC match the header, so a damaged or lying entry leaves the earlier file (if any) as it was.
// Names without the UTF-8 flag are decoded from CP936.
#include "Settings.h"

#include <cstdint>
#include <string>

struct ZipLimits {
    uint64_t maxEntries = CLT_ZIP_MAX_ENTRIES;
    uint64_t maxTotalBytes = CLT_ZIP_MAX_TOTAL_BYTES;
    // When set, only what lies strictly below this first folder is written: other entries, and a file
    // entry that would stand in the folder's own place, are refused.
    std::string onlyBelow;
    // Steps of an entry's name (folders and file) beyond which it is refused; no real archive comes near.
    size_t maxDepth = 64;
};

struct ZipExtractResult {
    bool ok = false;             // every entry was written
    uint64_t filesWritten = 0;   // files now whole under their final names
    uint64_t foldersCreated = 0; // folder entries made (or already there)
    uint64_t entriesRefused = 0; // entries skipped as unsafe or damaged
    uint64_t bytesWritten = 0;   // file bytes actually written
    std::string error;           // the first problem met; empty when ok
    explicit operator bool() const { return ok; }
};

// Extracts `archivePath` (a UTF-8 path) below `targetFolder`, which is created when missing.
ZipExtractResult ZipExtract(const std::string& archivePath, const std::string& targetFolder,
                            const ZipLimits& limits = {});
