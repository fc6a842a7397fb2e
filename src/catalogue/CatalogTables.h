#pragma once
// What is fixed per catalogue page: its ten category items, where each category's index file lies and
// the captions that go with it. The pages' own controls and globals are bound to these in catalogue/ui.
#include <array>
#include <string>

enum class CatalogPageId { Programming, GameTools, GeneralTools };
enum class MediaPageId { Movie, FunnyVideo };

struct CategoryEntry {
    const char* caption;   // list caption; "等待添加" marks a placeholder
    const char* folder;    // category folder inside the page folder; empty for a placeholder
    const char* countName; // name at the head of the count line
};

struct CategoryTable {
    const char* pageName;        // "ProgrammingPage", ...
    const char* pageFolder;      // folder of the page inside the pack
    const char* templateCaption; // count line before any fill
    std::array<CategoryEntry, 10> items;
    int tutorialItem;     // item whose rows are tutorials, 0 for none
    const char* iconName; // the page's own resource icons are ":/icons/<iconName><k>.png"
    int iconCount;        // keys "图1" to "图<iconCount>"; "图0" is shared by every page
};

const CategoryTable& CategoryTableOf(CatalogPageId page);

// True when item (1-based) of the page has a category, false for a placeholder or a number out of range.
bool HasCategory(const CategoryTable& table, int item);
// BaseFolder + "/澄岚工具箱资源/" + page folder + "/" + category folder + "/资源.txt".
std::string CategoryIndexPath(const std::string& baseFolder, const CategoryTable& table, int item);
// The count name followed by "共获取到", eight spaces and "个资源".
std::string CountCaption(const CategoryTable& table, int item);
// "软件大小" and "立即打开", or "教程作者" and "立即播放" for the tutorial category.
std::string SizeCellText(const CategoryTable& table, int item);
std::string ActionCellText(const CategoryTable& table, int item);

// The embedded picture of an entry's icon key on the page; empty for a key the page does not have.
std::string ResourceIconPath(const CategoryTable& table, const std::string& iconKey);

struct MediaTable {
    const char* pageName;
    const char* folder;
    const char* countCaption; // the count line, never changed
    const char* ratingText;   // title of column 3 and of its cells
    const char* actionText;   // title of column 5 and of its cells
};

const MediaTable& MediaTableOf(MediaPageId page);
std::string MediaIndexPath(const std::string& baseFolder, const MediaTable& table);
