/*
 * Holds the fixed tables of the three category pages and the two media pages, and derives paths
 * and captions from them. Every lookup takes a 1-based item. HasCategory guards the index into the
 * ten items, so a placeholder or an out-of-range number gives empty text instead of a path. Both
 * table pickers fall back to their last table for any other id.
 */
#include "catalogue/CatalogTables.h"

namespace {

constexpr const char* kPlaceholder = "等待添加";
// HasCategory tests only the folder, so every kNone item counts as no category, whatever its
// caption.
constexpr CategoryEntry kNone{kPlaceholder, "", ""};

// Item 5, 新手教程, is the tutorial category; an iconCount of 3 allows the keys 图0 to 图3.
const CategoryTable kProgramming{"ProgrammingPage",
                                 "编程教学",
                                 "辅助源码共获取到        个资源",
                                 {{{"辅助源码", "辅助源码", "辅助源码"},
                                   {"必备模块", "必备模块", "必备模块"},
                                   {"皮肤模块", "皮肤模块", "皮肤模块"},
                                   {"工具源码", "工具源码", "工具源码"},
                                   {"新手教程", "新手教程", "新手教程"},
                                   {"常用工具", "常用工具", "常用工具"},
                                   kNone,
                                   kNone,
                                   kNone,
                                   kNone}},
                                 5,
                                 "programming",
                                 3};

// Caption and folder can differ: item 4's caption uses full-width letters while its folder uses
// ASCII, and items 2 and 5 have count names ending in 工具.
const CategoryTable kGameTools{"GameToolsPage",
                               "游戏工具",
                               "游戏工具共获取到        个资源",
                               {{{"穿越火线", "穿越火线", "穿越火线"},
                                 {"逆战", "逆战", "逆战工具"},
                                 {"英雄联盟", "英雄联盟", "英雄联盟"},
                                 {"ＱＱ飞车", "QQ飞车", "ＱＱ飞车"},
                                 {"问道", "问道", "问道工具"},
                                 {"ＣＳＯＬ", "CSOL", "ＣＳＯＬ"},
                                 {"我的世界", "我的世界", "我的世界"},
                                 {"侠盗系列", "侠盗系列", "侠盗系列"},
                                 {"极品飞车", "极品飞车", "极品飞车"},
                                 {"红色警戒", "红色警戒", "红色警戒"}}},
                               0,
                               "gametools",
                               10};

const CategoryTable kGeneralTools{"GeneralToolsPage",
                                  "电脑技术",
                                  "ＱＱ技术共获取到        个资源",
                                  {{{"ＱＱ技术", "QQ技术", "ＱＱ技术"},
                                    {"ＹＹ语音", "YY语音", "ＹＹ语音"},
                                    {"电脑工具", "电脑工具", "电脑工具"},
                                    {"手机工具", "手机工具", "手机工具"},
                                    kNone,
                                    kNone,
                                    kNone,
                                    kNone,
                                    kNone,
                                    kNone}},
                                  0,
                                  "generaltools",
                                  4};

const MediaTable kMovie{"MoviePage", "电影速递", "电影速递共获取到        个资源", "推荐观看", "立即打开"};
const MediaTable kFunnyVideo{"FunnyVideoPage", "搞笑视频", "搞笑视频共获取到        个资源", "搞笑评分",
                             "播放视频"};

// On a page whose tutorialItem is 0, an item of 0 would match without the second test; with it,
// such pages have no tutorial rows at all.
bool IsTutorial(const CategoryTable& table, int item) {
    return item == table.tutorialItem && table.tutorialItem != 0;
}

} // namespace

const CategoryTable& CategoryTableOf(CatalogPageId page) {
    switch (page) {
    case CatalogPageId::Programming:
        return kProgramming;
    case CatalogPageId::GameTools:
        return kGameTools;
    case CatalogPageId::GeneralTools:
        // GeneralTools and any value outside the enum both end at the general tools table.
        break;
    }
    return kGeneralTools;
}

bool HasCategory(const CategoryTable& table, int item) {
    // The range test runs first, so the index stays inside the ten items; an empty folder string
    // marks a placeholder.
    return item >= 1 && item <= 10 && *table.items[static_cast<size_t>(item - 1)].folder != '\0';
}

// Item 2 of the programming page gives the 必备模块 folder under 编程教学, with 资源.txt at the end; a
// placeholder gives empty text.
std::string CategoryIndexPath(const std::string& baseFolder, const CategoryTable& table, int item) {
    if (!HasCategory(table, item))
        return {};
    return baseFolder + "/澄岚工具箱资源/" + table.pageFolder + "/" +
           table.items[static_cast<size_t>(item - 1)].folder + "/资源.txt";
}

std::string CountCaption(const CategoryTable& table, int item) {
    if (!HasCategory(table, item))
        return {};
    return std::string(table.items[static_cast<size_t>(item - 1)].countName) + "共获取到        个资源";
}

// Only item 5 of the programming page gives 教程作者; every item of the other two pages gives 软件大小.
std::string SizeCellText(const CategoryTable& table, int item) {
    return IsTutorial(table, item) ? "教程作者" : "软件大小";
}

std::string ActionCellText(const CategoryTable& table, int item) {
    return IsTutorial(table, item) ? "立即播放" : "立即打开";
}

// The loop runs from 0 to iconCount inclusive. On the game tools page "图4" gives
// ":/icons/gametools4.png", "图0" gives the shared common0 picture, and "图11" finds nothing.
std::string ResourceIconPath(const CategoryTable& table, const std::string& iconKey) {
    // Keys are tested in order, "图0" first, each as the whole text.
    for (int k = 0; k <= table.iconCount; ++k)
        if (iconKey == "图" + std::to_string(k))
            return k == 0 ? std::string(":/icons/common0.png")
                          : ":/icons/" + std::string(table.iconName) + std::to_string(k) + ".png";
    return {};
}

const MediaTable& MediaTableOf(MediaPageId page) {
    // Any id other than Movie gives the funny video table.
    return page == MediaPageId::Movie ? kMovie : kFunnyVideo;
}

// Media pages have no category level, so the index file sits directly in the page folder.
std::string MediaIndexPath(const std::string& baseFolder, const MediaTable& table) {
    return baseFolder + "/澄岚工具箱资源/" + table.folder + "/资源.txt";
}
