/*
 * Turns index text into records and reads the index files of the catalogue and media pages. Both
 * readers go through ReadIndex, which reads the file and hands the decoded text to the matching
 * parser. Both parsers go through ParseLines, one requiring 8 fields and the other 4.
 */
#include "catalogue/IndexFiles.h"

#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// Calls `make` with the fields of every line that has at least `fieldCount` of them, in line order.
template <typename Record, typename Make>
std::vector<Record> ParseLines(const std::string& text, size_t fieldCount, Make make) {
    std::vector<Record> records;
    const std::vector<std::string_view> lines = SplitTextView(text, "\r\n");
    // The line count is an upper bound on the record count, so the vector never has to grow.
    records.reserve(lines.size());
    for (std::string_view line : lines) {
        const std::vector<std::string_view> fields = SplitTextView(line, "----");
        // A catalogue line with 7 fields is dropped; a line with 9 fields keeps its first 8.
        if (fields.size() >= fieldCount)
            records.push_back(make(fields));
    }
    return records;
}

template <typename Record, typename Parse>
std::optional<std::vector<Record>> ReadIndex(const std::string& path, Parse parse) {
    const std::optional<Bytes> bytes = ReadRegularFile(path);
    // A missing regular file gives nothing, which callers can tell apart from an empty list.
    if (!bytes)
        return std::nullopt;
    return parse(ToText(*bytes));
}

} // namespace

std::vector<CatalogRecord> ParseCatalogIndex(const std::string& text) {
    return ParseLines<CatalogRecord>(text, 8, [](const std::vector<std::string_view>& f) {
        return CatalogRecord{std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3]),
                             std::string(f[4]), std::string(f[5]), std::string(f[6]), std::string(f[7])};
    });
}

std::vector<MediaRecord> ParseMediaIndex(const std::string& text) {
    return ParseLines<MediaRecord>(text, 4, [](const std::vector<std::string_view>& f) {
        return MediaRecord{std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3])};
    });
}

std::optional<std::vector<CatalogRecord>> ReadCatalogIndex(const std::string& path) {
    return ReadIndex<CatalogRecord>(path, ParseCatalogIndex);
}

std::optional<std::vector<MediaRecord>> ReadMediaIndex(const std::string& path) {
    return ReadIndex<MediaRecord>(path, ParseMediaIndex);
}
