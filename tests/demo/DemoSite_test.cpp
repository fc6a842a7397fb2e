// Checks the demo site as the build made it: the pages the program reads, the resource pack, the
// file-host pages and the static server.
#include "DemoServerProcess.h"
#include "Settings.h"
#include "app/HomePageMarkers.h"
#include "platform/Text.h"
#include "platform/WireAddress.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <httplib.h>
#include <minizip/unzip.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string& kSiteDir = kDemoSiteDir;
const std::string kSiteUrl = "http://127.0.0.1:" + std::to_string(CLT_DEMO_PORT);
const std::string kPackRoot = "澄岚工具箱资源/";

Bytes ReadSiteFile(const std::string& path) {
    std::ifstream in(kSiteDir + "/" + path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool SiteHasFile(const std::string& path) {
    return std::ifstream(kSiteDir + "/" + path).good();
}

// The site file an absolute address of the demo site names; empty for any other address.
std::string SitePath(const std::string& url) {
    if (url.rfind(kSiteUrl + "/", 0) != 0)
        return {};
    std::string path = url.substr(kSiteUrl.size() + 1);
    path = path.substr(0, path.find('#'));
    return path.empty() ? "index.html" : path;
}

int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// A GBK page decoded; fails the test when the bytes are not clean GBK.
std::string DecodePage(const std::string& path) {
    const Bytes bytes = ReadSiteFile(path);
    EXPECT_FALSE(bytes.empty()) << path;
    const std::string text = ToText(bytes);
    EXPECT_EQ(ToGbk(text), bytes) << path << " is not clean GBK";
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << path;
    return text;
}

// The field between a marker pair, checked to be unambiguous: each marker occurs once, the content is
// not empty.
std::string Field(const std::string& page, const HomePageMarkerPair& pair) {
    EXPECT_EQ(Count(page, std::string(pair.start)), 1) << pair.start;
    EXPECT_EQ(Count(page, std::string(pair.end)), 1) << pair.end;
    const size_t start = page.find(pair.start);
    if (start == std::string::npos)
        return {};
    const size_t from = start + pair.start.size();
    const size_t end = page.find(pair.end, from);
    if (end == std::string::npos)
        return {};
    const std::string value = page.substr(from, end - from);
    EXPECT_FALSE(value.empty()) << pair.start;
    return value;
}

struct PackEntry {
    std::string name; // decoded from CP936
    Bytes data;
};

// Every entry of the pack; entry names must be CP936 without the UTF-8 flag.
std::vector<PackEntry> ReadPack() {
    std::vector<PackEntry> entries;
    unzFile zip = unzOpen64((kSiteDir + "/澄岚工具箱资源.zip").c_str());
    EXPECT_NE(zip, nullptr) << "the pack is not a ZIP archive";
    if (!zip)
        return entries;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char rawName[1024] = {};
        EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0),
                  UNZ_OK);
        EXPECT_EQ(info.flag & 0x800u, 0u) << "UTF-8 flag set on an entry";
        PackEntry entry{ToText(rawName), {}};
        EXPECT_EQ(ToGbk(entry.name), Bytes(rawName)) << "entry name is not CP936";
        EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
        char buffer[8192];
        for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            entry.data.append(buffer, n);
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << entry.name << ": CRC mismatch";
        entries.push_back(std::move(entry));
    }
    unzClose(zip);
    return entries;
}

// Category folders of the three catalogue pages, with each page's highest icon key, and the media lists.
struct PageFolder {
    std::string folder;
    int lastIconKey;
    std::vector<std::string> categories;
};
const PageFolder kCatalogPages[] = {
    {"编程教学", 3, {"辅助源码", "必备模块", "皮肤模块", "工具源码", "新手教程", "常用工具"}},
    {"游戏工具",
     10,
     {"穿越火线", "逆战", "英雄联盟", "QQ飞车", "问道", "CSOL", "我的世界", "侠盗系列", "极品飞车",
      "红色警戒"}},
    {"电脑技术", 4, {"QQ技术", "YY语音", "电脑工具", "手机工具"}},
};
const char* const kMediaFolders[] = {"电影速递", "搞笑视频"};
// The demo leaves one category without an index file, so the program's empty-category path can be seen.
const std::string kCategoryWithoutIndex = "游戏工具/极品飞车";
// And makes one category long, so scrolling through thousands of rows can be tried.
const std::string kLargeCategory = "游戏工具/我的世界";

std::vector<std::vector<std::string>> Records(const Bytes& file) {
    std::vector<std::vector<std::string>> records;
    for (const auto& line : SplitText(ToText(file), "\r\n"))
        if (!line.empty())
            records.push_back(SplitText(line, "----"));
    return records;
}

} // namespace

TEST(DemoSite, InfoPageCarriesEveryFieldBetweenItsMarkers) {
    const std::string page = DecodePage("info.txt");
    EXPECT_EQ(Field(page, {"版本头【", "】版本尾"}), "V5.5");
    EXPECT_EQ(Field(page, {"资【", "】源"}), kSiteUrl + "/澄岚工具箱资源.zip");
    EXPECT_FALSE(Field(page, {"公【", "】告"}).empty());

    EXPECT_EQ(kSlideLinkMarkers[0].end, "】地址1结尾");
    for (const auto& pair : kSlideLinkMarkers) {
        const std::string url = Field(page, pair);
        EXPECT_TRUE(SiteHasFile(SitePath(url))) << pair.start << " " << url;
    }
    for (const auto& pair : kSlidePictureMarkers) {
        const std::string url = Field(page, pair);
        const Bytes bytes = ReadSiteFile(SitePath(url));
        const QImage picture =
            QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
        EXPECT_EQ(picture.size(), QSize(675, 200)) << url;
    }
}

TEST(DemoSite, NewsPageCarriesLinkBarAndNewsBetweenTheSharedMarkers) {
    const std::string page = DecodePage("news.txt");
    EXPECT_EQ(kLinkBarCaptionMarkers[0].end, "】告1");
    for (size_t k = 0; k < kLinkBarCaptionMarkers.size(); ++k) {
        Field(page, kLinkBarCaptionMarkers[k]);
        const std::string url = Field(page, kLinkBarLinkMarkers[k]);
        EXPECT_TRUE(SiteHasFile(SitePath(url))) << url;
    }
    size_t shown = 0;
    bool ended = false;
    for (size_t k = 0; k < kNewsTextMarkers.size(); ++k) {
        ended = ended || Field(page, kNewsTextMarkers[k]) == kNewsListEnd;
        shown += ended ? 0 : 1;
        const std::string url = Field(page, kNewsLinkMarkers[k]);
        EXPECT_TRUE(SiteHasFile(SitePath(url))) << url;
    }
    EXPECT_GE(shown, 5u) << "the news list would be nearly empty";
}

TEST(DemoSite, UpdatePageNamesFilesOfTheSite) {
    const std::string page = DecodePage("update.txt");
    EXPECT_TRUE(SiteHasFile(SitePath(Field(page, {"下载【", "】地址"}))));
    EXPECT_FALSE(Field(page, {"更新【", "】内容"}).empty());
    EXPECT_TRUE(SiteHasFile(SitePath(Field(page, {"备份【", "】下载"}))));
    EXPECT_FALSE(ReadSiteFile("connect.txt").empty());
    EXPECT_FALSE(ReadSiteFile("default.html").empty());
    EXPECT_FALSE(ReadSiteFile("counter.html").empty());
}

TEST(DemoSite, PackHoldsAWellFormedIndexFileForEveryCategory) {
    std::map<std::string, Bytes> files;
    for (auto& entry : ReadPack()) {
        EXPECT_EQ(entry.name.rfind(kPackRoot, 0), 0u) << entry.name;
        files[entry.name] = std::move(entry.data);
    }
    std::set<std::string> typesSeen;
    auto check = [&](const std::string& path, size_t fieldCount, int lastIconKey) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(files.count(path)) << "missing from the pack";
        const Bytes& file = files[path];
        EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
        const auto records = Records(file);
        EXPECT_GE(records.size(), 3u);
        for (const auto& fields : records) {
            ASSERT_EQ(fields.size(), fieldCount) << fields[0];
            for (const auto& field : fields)
                EXPECT_FALSE(field.empty()) << fields[0];
            const std::string& url = fields.back();
            EXPECT_TRUE(SiteHasFile(SitePath(url))) << url;
            if (fieldCount == 8) {
                const std::set<std::string> types = {"资1", "资2", "资3", "资4"};
                EXPECT_TRUE(types.count(fields[3])) << fields[0] << ": " << fields[3];
                typesSeen.insert(fields[3]);
                std::set<std::string> icons;
                for (int k = 0; k <= lastIconKey; ++k)
                    icons.insert("图" + std::to_string(k));
                EXPECT_TRUE(icons.count(fields[4])) << fields[0] << ": " << fields[4];
            }
        }
    };
    for (const auto& page : kCatalogPages)
        for (const auto& category : page.categories) {
            const std::string folder = page.folder + "/" + category;
            if (folder == kCategoryWithoutIndex)
                EXPECT_FALSE(files.count(kPackRoot + folder + "/资源.txt")) << folder;
            else
                check(kPackRoot + folder + "/资源.txt", 8, page.lastIconKey);
        }
    for (const char* media : kMediaFolders) {
        check(kPackRoot + media + "/资源.txt", 4, 0);
        const size_t rows = Records(files[kPackRoot + media + "/资源.txt"]).size();
        EXPECT_GE(rows, 10u) << media;
        EXPECT_LE(rows, 20u) << media;
    }
    EXPECT_EQ(typesSeen.size(), 4u);
    // Every file is the index of a category or media list: nothing else travels in the pack.
    EXPECT_EQ(files.size(), 19u + 2u);
}

TEST(DemoSite, LargeCategoryHoldsThousandsOfVariedWellFormedRows) {
    Bytes file;
    for (auto& entry : ReadPack())
        if (entry.name == kPackRoot + kLargeCategory + "/资源.txt")
            file = std::move(entry.data);
    ASSERT_FALSE(file.empty());
    const std::string text = ToText(file);
    EXPECT_EQ(ToGbk(text), file) << "not clean GBK";
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = SplitText(text.substr(0, text.size() - 2), "\r\n");
    EXPECT_GE(lines.size(), 5000u);
    std::set<std::string> names, types, icons, addresses;
    for (const std::string& line : lines) {
        const auto fields = SplitText(line, "----");
        ASSERT_EQ(fields.size(), 8u) << line;
        for (const auto& field : fields)
            ASSERT_FALSE(field.empty()) << line;
        names.insert(fields[0]);
        types.insert(fields[3]);
        icons.insert(fields[4]);
        addresses.insert(fields[7]);
    }
    EXPECT_GE(names.size(), lines.size() * 8 / 10) << "names repeat too often";
    EXPECT_EQ(types.size(), 4u);
    EXPECT_GE(icons.size(), 4u);
    // The addresses share a few pages instead of one page per row, and every one of them is on the site.
    EXPECT_LT(addresses.size(), 100u);
    for (const std::string& url : addresses)
        EXPECT_TRUE(SiteHasFile(SitePath(url))) << url;
}

// Every entry with a green download resolves on the file host as the program does it: the id between the
// first "-" and the next ".", the download page's first matching anchor, a file of the site behind it.
TEST(DemoSite, FileHostResolvesEveryGreenDownload) {
    int resolved = 0;
    std::set<std::string> seen; // rows of the large category share their pages
    for (const auto& entry : ReadPack()) {
        if (entry.name.find("电影速递") != std::string::npos ||
            entry.name.find("搞笑视频") != std::string::npos)
            continue;
        for (const auto& fields : Records(entry.data)) {
            if (fields.size() < 8 || fields[3] != "资1" || !seen.insert(fields[7]).second)
                continue;
            SCOPED_TRACE(fields[0]);
            const std::string& url = fields[7];
            const size_t dash = url.find('-');
            ASSERT_NE(dash, std::string::npos);
            const std::string id = url.substr(dash + 1, url.find('.', dash) - dash - 1);
            EXPECT_TRUE(SiteHasFile("file-" + id + ".html"));
            const std::string page = DecodePage("down-" + id + ".html");
            std::smatch match;
            static const std::regex anchor(R"re(<a href="http://(.*?)" onclick)re", std::regex::icase);
            ASSERT_TRUE(std::regex_search(page, match, anchor));
            const std::string link = "http://" + match[1].str();
            EXPECT_EQ(link, kSiteUrl + "/files/" + id + ".zip");
            EXPECT_EQ(ReadSiteFile(SitePath(link)).substr(0, 2), "PK");
            ++resolved;
        }
    }
    EXPECT_GE(resolved, 20);
}

// Some download pages carry a second matching anchor after the first, and some files take a moment to
// download: both as site-src/filehost.txt lists them.
TEST(DemoSite, FileHostHasPagesWithTwoAnchorsAndFilesOfSomeMegabytes) {
    static const std::regex anchor(R"re(<a href="http://(.*?)" onclick)re", std::regex::icase);
    int twoAnchors = 0, large = 0;
    for (const std::string id : {"4735e5", "50979b", "91fab3", "546343"}) {
        SCOPED_TRACE(id);
        const std::string page = DecodePage("down-" + id + ".html");
        std::vector<std::string> links;
        for (auto it = std::sregex_iterator(page.begin(), page.end(), anchor); it != std::sregex_iterator();
             ++it)
            links.push_back("http://" + (*it)[1].str());
        ASSERT_FALSE(links.empty());
        EXPECT_EQ(links[0], kSiteUrl + "/files/" + id + ".zip");
        if (links.size() == 2) {
            EXPECT_EQ(links[1], kSiteUrl + "/mirror/" + id + ".zip");
            EXPECT_EQ(ReadSiteFile(SitePath(links[1])), ReadSiteFile(SitePath(links[0])));
            ++twoAnchors;
        }
        if (ReadSiteFile("files/" + id + ".zip").size() > 2'000'000)
            ++large;
    }
    EXPECT_EQ(twoAnchors, 2);
    EXPECT_EQ(large, 4);
    EXPECT_LT(ReadSiteFile("files/f27e6d.zip").size(),
              10'000u); // an entry not listed keeps the small archive
}

TEST(DemoSite, ServerServesTheFolderAndNothingOutsideIt) {
    QProcess server;
    const int port = StartDemoServer(server);
    ASSERT_NE(port, 0);

    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    auto info = client.Get("/info.txt");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, 200);
    EXPECT_EQ(info->get_header_value("Content-Type"), "text/plain; charset=gbk");
    EXPECT_EQ(info->body, ReadSiteFile("info.txt"));

    auto pack = client.Get("/澄岚工具箱资源.zip");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->status, 200);
    EXPECT_EQ(pack->get_header_value("Content-Type"), "application/zip");
    // The program asks for the pack by its GBK name, as the Chinese sites it was made for expect.
    auto gbkPack = client.Get(GbkPercentEncoded("/澄岚工具箱资源.zip"));
    ASSERT_TRUE(gbkPack);
    EXPECT_EQ(gbkPack->status, 200);
    EXPECT_EQ(gbkPack->get_header_value("Content-Type"), "application/zip");
    EXPECT_TRUE(gbkPack->body == ReadSiteFile("澄岚工具箱资源.zip"));

    // The server binary lies one level above the site folder.
    for (const std::string& outside : std::vector<std::string>{
             "/../demo_server", "/%2e%2e/demo_server", "/images/../../demo_server", "/files",
             GbkPercentEncoded("/资/../../demo_server"), GbkPercentEncoded("/资源")}) {
        auto res = client.Get(outside);
        ASSERT_TRUE(res) << outside;
        EXPECT_NE(res->status, 200) << outside;
        EXPECT_LT(res->body.size(), 100u) << outside;
    }

    server.terminate(); // SIGTERM
    ASSERT_TRUE(server.waitForFinished(5000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
}
