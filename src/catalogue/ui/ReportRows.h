#pragma once
// How index-file records lie in the cells of a report list. The row is the only store of a record: the
// row actions read the type, icon key, details and address back from these cells.
#include "catalogue/IndexFiles.h"
#include "kit/SuperlistboxEx.h"

#include <string>
#include <vector>

// Nine cells: name with "更新日期：" and the date below; the size caption with the size; the action text;
// type, icon key, details, usage and address in the hidden columns 5 to 9.
std::vector<ReportRow> CatalogRows(std::vector<CatalogRecord> records, const std::string& sizeText,
                                   const std::string& actionText);
// Five cells: name with "更新日期：" and the date; the rating caption with the rating; the address
// (hidden); the action text.
std::vector<ReportRow> MediaRows(std::vector<MediaRecord> records, const std::string& ratingText,
                                 const std::string& actionText);
