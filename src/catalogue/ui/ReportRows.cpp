/*
 * Turns index-file records into report rows, moving each record's strings into cells instead of
 * copying them, since the records are taken by value.
 */
#include "catalogue/ui/ReportRows.h"

namespace {
const std::string kDatePrefix = "更新日期：";
}

std::vector<ReportRow> CatalogRows(std::vector<CatalogRecord> records, const std::string& sizeText,
                                   const std::string& actionText) {
    std::vector<ReportRow> rows;
    // Reserved up front so the push_back calls below never reallocate.
    rows.reserve(records.size());
    for (CatalogRecord& r : records) {
        // Cell 1 is left empty; cells 0 and 2 carry two texts each, the rest only a title.
        ReportRow row(9);
        // The date is copied into the prefixed text, while the name is moved out of the record.
        row[0] = {std::move(r.Name), kDatePrefix + r.Date};
        row[2] = {sizeText, std::move(r.Size)};
        row[3].title = actionText;
        row[4].title = std::move(r.Type);
        row[5].title = std::move(r.IconKey);
        row[6].title = std::move(r.Details);
        row[7].title = std::move(r.Usage);
        row[8].title = std::move(r.Url);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ReportRow> MediaRows(std::vector<MediaRecord> records, const std::string& ratingText,
                                 const std::string& actionText) {
    std::vector<ReportRow> rows;
    rows.reserve(records.size());
    for (MediaRecord& r : records) {
        // Cell 1 stays empty here as well, so the address lands in cell 3 and the action in cell
        // 4.
        ReportRow row(5);
        row[0] = {std::move(r.Name), kDatePrefix + r.Date};
        row[2] = {ratingText, std::move(r.Rating)};
        row[3].title = std::move(r.Url);
        row[4].title = actionText;
        rows.push_back(std::move(row));
    }
    return rows;
}
