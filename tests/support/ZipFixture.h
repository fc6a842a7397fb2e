#pragma once
// Real ZIP archives made by a test with minizip: names as raw bytes (GBK or UTF-8 with the flag), Unix
// modes, and lying sizes or CRCs for damaged-archive cases.
#include "platform/Text.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <string>
#include <vector>

struct ZipEntry {
    std::string name; // bytes as stored in the archive
    Bytes data;
    bool utf8Flag = false;
    unsigned unixMode = 0; // upper half of the external attributes
    // Stored raw with these declared values instead of the true ones, for lying headers.
    bool lie = false;
    uint64_t declaredSize = 0;
    uLong declaredCrc = 0;
};

inline ZipEntry Lying(std::string name, Bytes data, uint64_t size, uLong crc) {
    ZipEntry entry{std::move(name), std::move(data)};
    entry.lie = true;
    entry.declaredSize = size;
    entry.declaredCrc = crc;
    return entry;
}

inline uLong Crc(const Bytes& data) {
    return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uInt>(data.size()));
}

inline void BuildZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        info.external_fa = static_cast<uLong>(entry.unixMode) << 16;
        const int method = entry.lie ? 0 : Z_DEFLATED;
        const int level = entry.lie ? 0 : Z_DEFAULT_COMPRESSION;
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          method, level, entry.lie ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                                          nullptr, 0, entry.unixMode ? 0x031E : 0,
                                          entry.utf8Flag ? 1u << 11 : 0, 0),
                  ZIP_OK);
        if (!entry.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())),
                      ZIP_OK);
        }
        if (entry.lie) {
            ASSERT_EQ(zipCloseFileInZipRaw64(zip, entry.declaredSize, entry.declaredCrc), ZIP_OK);
        } else {
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}
