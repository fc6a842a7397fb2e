#pragma once
// The demo site (demo/site-src/pages) and the home page share these marker texts; change both together.
#include <array>
#include <string_view>

// One field of a remote page: the text between `start` and the first `end` after it.
struct HomePageMarkerPair {
    std::string_view start;
    std::string_view end;
};

// Info page: the five carousel pictures and the five carousel links, slides 1 to 5.
inline constexpr std::array<HomePageMarkerPair, 5> kSlidePictureMarkers{{
    {"轮播图1【", "】图片1结尾"},
    {"轮播图2【", "】图片2结尾"},
    {"轮播图3【", "】图片3结尾"},
    {"轮播图4【", "】图片4结尾"},
    {"轮播图5【", "】图片5结尾"},
}};
inline constexpr std::array<HomePageMarkerPair, 5> kSlideLinkMarkers{{
    {"轮播地址1【", "】地址1结尾"},
    {"轮播地址2【", "】地址2结尾"},
    {"轮播地址3【", "】地址3结尾"},
    {"轮播地址4【", "】地址4结尾"},
    {"轮播地址5【", "】地址5结尾"},
}};

// Link and news page: captions and links of link-bar buttons 1 to 6.
inline constexpr std::array<HomePageMarkerPair, 6> kLinkBarCaptionMarkers{{
    {"广告位1【", "】告1"},
    {"广告位2【", "】告2"},
    {"广告位3【", "】告3"},
    {"广告位4【", "】告4"},
    {"广告位5【", "】告5"},
    {"广告位6【", "】告6"},
}};
inline constexpr std::array<HomePageMarkerPair, 6> kLinkBarLinkMarkers{{
    {"广告链接1【", "】广告链接1"},
    {"广告链接2【", "】广告链接2"},
    {"广告链接3【", "】广告链接3"},
    {"广告链接4【", "】广告链接4"},
    {"广告链接5【", "】广告链接5"},
    {"广告链接6【", "】广告链接6"},
}};

// Link and news page: texts and links of news items 1 to 10. Two digits, so that no marker is the
// beginning of another one.
inline constexpr std::array<HomePageMarkerPair, 10> kNewsTextMarkers{{
    {"新闻01【", "】新闻01"},
    {"新闻02【", "】新闻02"},
    {"新闻03【", "】新闻03"},
    {"新闻04【", "】新闻04"},
    {"新闻05【", "】新闻05"},
    {"新闻06【", "】新闻06"},
    {"新闻07【", "】新闻07"},
    {"新闻08【", "】新闻08"},
    {"新闻09【", "】新闻09"},
    {"新闻10【", "】新闻10"},
}};
inline constexpr std::array<HomePageMarkerPair, 10> kNewsLinkMarkers{{
    {"新闻链接01【", "】新闻链接01"},
    {"新闻链接02【", "】新闻链接02"},
    {"新闻链接03【", "】新闻链接03"},
    {"新闻链接04【", "】新闻链接04"},
    {"新闻链接05【", "】新闻链接05"},
    {"新闻链接06【", "】新闻链接06"},
    {"新闻链接07【", "】新闻链接07"},
    {"新闻链接08【", "】新闻链接08"},
    {"新闻链接09【", "】新闻链接09"},
    {"新闻链接10【", "】新闻链接10"},
}};

// A news text that ends the news list; it and every item after it stay out of the list.
inline constexpr std::string_view kNewsListEnd = "等待添加";
