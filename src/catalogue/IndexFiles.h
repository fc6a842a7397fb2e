#pragma once
// The index files of the unpacked pack: GBK text read whole and cut at its first zero byte, records
// separated by "\r\n", fields by "----", taken as they stand. A line with too few fields is no record;
// fields after the last one a record has are ignored.
#include <optional>
#include <string>
#include <vector>

struct CatalogRecord {
    std::string Name;
    std::string Date;
    std::string Size; // the author on tutorial rows
    std::string Type;
    std::string IconKey;
    std::string Details;
    std::string Usage;
    std::string Url;
};

struct MediaRecord {
    std::string Name;
    std::string Date;
    std::string Rating;
    std::string Url;
};

// Nothing when no regular file of that name exists (a FIFO, a folder or a symbolic link counts as none);
// an empty list for an empty, unreadable or useless file.
std::optional<std::vector<CatalogRecord>> ReadCatalogIndex(const std::string& path);
std::optional<std::vector<MediaRecord>> ReadMediaIndex(const std::string& path);

// The records of an index text already decoded (the part of the two readers after the file is read).
std::vector<CatalogRecord> ParseCatalogIndex(const std::string& text);
std::vector<MediaRecord> ParseMediaIndex(const std::string& text);
