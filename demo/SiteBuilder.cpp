// Builds the local demo site from the readable UTF-8 sources in demo/site-src:
//   pages/*.txt    text pages, served in GBK with CRLF line ends
//   html/*.html    UTF-8 pages, copied
//   static/**      copied byte for byte
//   pack/**        index files, packed in GBK into 澄岚工具箱资源.zip below "澄岚工具箱资源/"
//   templates/     pages made for every catalogue and media address that points at the site
//   slides.txt     the carousel pictures, drawn here
//   filehost.txt   download pages with a second anchor, demo files of a few MB
// "@SITE@" in any source stands for the site address given on the command line. Every address on the
// site that a source names must exist in the result, or the build fails. The site is made in a staging
// folder and swapped in whole, so a failed run leaves the previous site as it was.
//
// Usage: demo_site_builder SOURCE_DIR OUTPUT_DIR SITE_URL [EXTRA_DIR]
// EXTRA_DIR, when given, holds files made elsewhere in the build (the signed update builds); they are
// copied into the site under the same relative paths, before the links are checked.
#include "platform/RuntimeFolderNote.h"
#include "platform/Text.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <minizip/zip.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kSitePlaceholder = "@SITE@";
const std::string kPackName = "澄岚工具箱资源.zip";
const std::string kPackRoot = "澄岚工具箱资源/";
const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kSlideWidth = 675;
constexpr int kSlideHeight = 200;

// Catalogue page folders and the highest icon key each page knows ("图0" is shared by all).
const std::map<std::string, int> kCatalogPages = {{"编程教学", 3}, {"游戏工具", 10}, {"电脑技术", 4}};
const std::set<std::string> kMediaFolders = {"电影速递", "搞笑视频"};

std::vector<std::string> errors;

void Fail(const std::string& message) {
    errors.push_back(message);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string S(const QString& s) {
    return s.toStdString();
}

bool ReadFile(const QString& path, std::string& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Fail("cannot read " + S(path));
        return false;
    }
    out = f.readAll().toStdString();
    return true;
}

bool WriteFile(const QString& path, const std::string& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        Fail("cannot write " + S(path));
        return false;
    }
    return true;
}

// GBK bytes of a text; a character GBK cannot hold is an error, not a silent '?'.
Bytes Gbk(const std::string& text, const std::string& where) {
    Bytes gbk = ToGbk(text);
    if (ToText(gbk) != text)
        Fail(where + ": text holds characters that GBK cannot encode");
    return gbk;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (auto& line : SplitText(ReplaceAll(text, "\r", ""), "\n"))
        lines.push_back(line);
    return lines;
}

std::string HtmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Fill(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        text = ReplaceAll(text, "{{" + key + "}}", HtmlEscape(value));
    return text;
}

// ---- the resource pack -------------------------------------------------------------------------

class PackWriter {
  public:
    explicit PackWriter(const QString& path)
        : zip_(zipOpen64(path.toUtf8().constData(), APPEND_STATUS_CREATE)) {
        if (!zip_)
            Fail("cannot create " + S(path));
    }
    ~PackWriter() { close(); }
    // Entry names in CP936 without the UTF-8 flag, as archives made on Chinese Windows carry them.
    void add(const std::string& name, const Bytes& data) {
        if (!zip_)
            return;
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mon = 5; // June; months count from 0
        info.tmz_date.tm_mday = 14;
        info.tmz_date.tm_hour = 9;
        const Bytes gbkName = Gbk(name, "entry name " + name);
        const int rc = zipOpenNewFileInZip4_64(
            zip_, gbkName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
            0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, /*versionMadeBy*/ 0,
            /*flagBase*/ 0, /*zip64*/ 0);
        if (rc != ZIP_OK ||
            zipWriteInFileInZip(zip_, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK ||
            zipCloseFileInZip(zip_) != ZIP_OK)
            Fail("cannot add " + name + " to the archive");
    }
    void close() {
        if (zip_ && zipClose(zip_, nullptr) != ZIP_OK)
            Fail("cannot finish an archive");
        zip_ = nullptr;
    }

  private:
    zipFile zip_;
};

// ---- index files and the pages their addresses need ---------------------------------------------

struct Entry {
    std::string name, date, size, details, usage;
    std::string sizeLabel; // "教程作者" for tutorials, whose size field names the author
};

// A download page with a second (mirror) anchor, and filler that makes the demo file a few MB.
struct FileHostExtra {
    int anchors = 1;
    int fillerMiB = 0;
};

struct SiteState {
    std::string siteUrl;
    QString stage;
    std::map<std::string, Entry> filePages;  // id -> entry, for /file-ID.html and /down-ID.html
    std::map<std::string, Entry> plainFiles; // id -> entry, for /files/ID.zip alone
    std::map<std::string, Entry> playPages;  // id -> entry
    std::map<std::string, Entry> moviePages; // id -> entry
    std::vector<std::pair<std::string, std::string>> sources; // (where, UTF-8 text) for the link check
    std::map<std::string, FileHostExtra> fileHostExtras;      // id -> extras from filehost.txt
};

void Remember(std::map<std::string, Entry>& table, const std::string& id, const Entry& entry,
              const std::string& where) {
    auto [it, added] = table.emplace(id, entry);
    if (!added && it->second.name != entry.name)
        Fail(where + ": id " + id + " is already used by \"" + it->second.name + "\"");
}

void NoteAddress(SiteState& site, const std::string& url, const Entry& entry, const std::string& where) {
    static const std::regex filePage("^@SITE@/file-([0-9a-z]+)\\.html$");
    static const std::regex plainFile("^@SITE@/files/([0-9a-z]+)\\.zip$");
    static const std::regex playPage("^@SITE@/play-([0-9a-z]+)\\.html$");
    static const std::regex moviePage("^@SITE@/movie-([0-9a-z]+)\\.html$");
    std::smatch m;
    if (std::regex_match(url, m, filePage))
        Remember(site.filePages, m[1], entry, where);
    else if (std::regex_match(url, m, plainFile))
        Remember(site.plainFiles, m[1], entry, where);
    else if (std::regex_match(url, m, playPage))
        Remember(site.playPages, m[1], entry, where);
    else if (std::regex_match(url, m, moviePage))
        Remember(site.moviePages, m[1], entry, where);
    // Any other address must name a page of the site or lie outside it; the link check decides.
}

// The records of one index file checked and normalised to CRLF; returns the UTF-8 text. Addresses are
// noted for the pages they need unless the caller has made those pages' entries itself.
std::string CheckIndexText(SiteState& site, const std::string& text, const std::string& relPath,
                           bool noteAddresses = true) {
    const std::string topFolder = relPath.substr(0, relPath.find('/'));
    const bool media = kMediaFolders.count(topFolder) > 0;
    const auto page = kCatalogPages.find(topFolder);
    if (!media && page == kCatalogPages.end()) {
        Fail(relPath + ": not below a known page folder");
        return {};
    }
    const bool tutorial = relPath.find("/新手教程/") != std::string::npos;
    std::string out;
    int lineNo = 0;
    for (const auto& line : Lines(text)) {
        ++lineNo;
        if (Trim(line).empty())
            continue;
        const std::string where = relPath + ":" + std::to_string(lineNo);
        const auto fields = SplitText(line, "----");
        const size_t wanted = media ? 4 : 8;
        if (fields.size() != wanted) {
            Fail(where + ": " + std::to_string(fields.size()) + " fields, expected " +
                 std::to_string(wanted));
            continue;
        }
        for (const auto& f : fields)
            if (f.empty() || f != Trim(f))
                Fail(where + ": empty field or field with surrounding blanks");
        Entry entry;
        std::string url;
        if (media) {
            entry = {fields[0], fields[1], fields[2], "", "", ""};
            url = fields[3];
        } else {
            static const std::set<std::string> types = {"资1", "资2", "资3", "资4"};
            if (!types.count(fields[3]))
                Fail(where + ": type \"" + fields[3] + "\" is not 资1 to 资4");
            std::set<std::string> icons;
            for (int k = 0; k <= page->second; ++k)
                icons.insert("图" + std::to_string(k));
            if (!icons.count(fields[4]))
                Fail(where + ": icon key \"" + fields[4] + "\" is unknown on this page");
            entry = {fields[0], fields[1], fields[2],
                     fields[5], fields[6], tutorial ? "教程作者" : "文件大小"};
            url = fields[7];
        }
        if (noteAddresses)
            NoteAddress(site, url, entry, where);
        out += line + "\r\n";
    }
    site.sources.emplace_back(relPath, out);
    return out;
}

// ---- the large category ----------------------------------------------------------------------

// One category holds thousands of rows, so scrolling a long list can be tried on the demo. The rows are
// made here from word lists rather than kept as a file; they follow the hand-written rows of that
// category. Their addresses lead to a few shared collection pages, made here as well, so the site does
// not grow by thousands of files.
const std::string kGeneratedIndex = "游戏工具/我的世界/资源.txt";
constexpr int kGeneratedRowCount = 5200;
constexpr int kCollectionCount = 12;

struct RowKind {
    const char* kind;    // what the row offers, part of its name
    const char* type;    // 资1 … 资4
    const char* iconKey; // a key of the game-tools page
    double minMb, maxMb; // size range
    const char* details; // after "{theme}主题的{kind}，"
    const char* usage;
};

const RowKind kRowKinds[] = {
    {"地图存档", "资1", "图7", 3.5, 180, "含完整存档与出生点说明，已清理无用区块，单人与局域网联机都能玩。",
     "解压后把文件夹放进游戏目录的saves文件夹，在单人游戏列表中打开。"},
    {"材质包", "资1", "图7", 1.2, 96, "统一重绘方块、物品与界面贴图，保留原版风格，低配电脑也不卡。",
     "把压缩包放进resourcepacks文件夹，在“选项-资源包”中启用。"},
    {"模组", "资1", "图10", 0.3, 45, "新增方块、物品与合成配方，附中文说明与配置文件。",
     "先安装对应版本的模组加载器，再把模组文件放进mods文件夹。"},
    {"服务器插件", "资1", "图4", 0.1, 8, "适合小型服务器，支持权限组与中文提示，附默认配置。",
     "把插件放进服务端的plugins文件夹，重启服务器后按需修改配置。"},
    {"光影配置", "资2", "图3", 0.05, 2.5, "针对中低配电脑调好的光影参数，画面与帧数兼顾。",
     "安装光影加载器后，把配置文件放进shaderpacks文件夹并在视频设置中选择。"},
    {"皮肤包", "资2", "图6", 0.2, 6, "二十款人物皮肤，含经典款与细手臂款，PNG原图可自行修改。",
     "在启动器的皮肤设置中上传喜欢的皮肤图片。"},
    {"建筑蓝图", "资2", "图5", 0.4, 30, "分层蓝图与材料清单，照着一层层搭就能还原。",
     "解压后打开“蓝图说明”，按楼层编号查看每一层的方块摆放。"},
    {"种子合集", "资3", "图0", 0.1, 1.5, "精选开局地形种子，附出生点坐标与附近遗迹位置。",
     "在浏览器中打开页面，复制种子到创建世界的界面。"},
    {"视频教程", "资4", "图7", 20, 320, "一步一步演示，新手也能跟着做出来。", "点“立即打开”在工具箱内观看。"},
};

const char* const kThemes[] = {"生存", "空岛",     "建筑",     "红石",     "冒险",     "跑酷",
                               "解谜", "起床战争", "末地",     "下界",     "海底",     "城堡",
                               "村庄", "现代都市", "中式古风", "像素画",   "农场",     "自动化",
                               "科技", "魔法",     "小游戏",   "多人联机", "极限模式", "和平种田"};
const char* const kTitles[] = {"云上小镇", "星光要塞", "熔岩工厂", "翡翠山谷", "落日港湾",
                               "雪原木屋", "迷雾森林", "蘑菇岛",   "天空之城", "地下王国",
                               "樱花庭院", "沙漠神殿", "水晶洞穴", "钟楼广场", "竹林小院",
                               "海盗船坞", "机械方舟", "北境长城", "彩虹牧场", "月光列车"};
const char* const kVersions[] = {"1.12.2", "1.16.5", "1.18.2", "1.19.4", "1.20.1", "1.20.4", "1.21"};

std::string SizeText(double mb) {
    char text[32];
    if (mb < 1)
        std::snprintf(text, sizeof text, "%dKB", static_cast<int>(mb * 1024));
    else
        std::snprintf(text, sizeof text, mb < 100 ? "%.2fMB" : "%.0fMB", mb);
    return text;
}

// A date `daysBack` days before 2024-06-13, counted in a simplified calendar of 30-day months (demo data).
std::string DateText(int daysBack) {
    int year = 2024, month = 6, day = 13 - daysBack;
    while (day < 1) {
        day += 30;
        if (--month < 1)
            month = 12, --year;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// The generated rows in UTF-8 (CRLF line ends); notes the collection pages their addresses name.
std::string GeneratedRows(SiteState& site) {
    for (int k = 1; k <= kCollectionCount; ++k) {
        const std::string volume = std::to_string(k);
        const std::string number = (k < 10 ? "0" : "") + volume;
        Remember(site.filePages, "mcf" + number,
                 {"我的世界资源合集 第" + volume + "卷", "2024-06-13", SizeText(180 + k * 37.5),
                  "本卷收录地图、材质、模组与服务器插件若干，按类别分文件夹存放。",
                  "解压后按文件夹里的说明分别安装。", "文件大小"},
                 kGeneratedIndex);
        Remember(site.playPages, "mcv" + number,
                 {"我的世界视频教程 第" + volume + "期", "2024-06-13", "澄岚讲师团", "", "", ""},
                 kGeneratedIndex);
    }
    uint32_t state = 20240613;
    auto next = [&state](uint32_t bound) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % bound;
    };
    std::string rows;
    for (int n = 0; n < kGeneratedRowCount; ++n) {
        const RowKind& kind = kRowKinds[next(std::size(kRowKinds))];
        const std::string theme = kThemes[next(std::size(kThemes))];
        const std::string title = kTitles[next(std::size(kTitles))];
        const std::string version = kVersions[next(std::size(kVersions))];
        const int collection = 1 + int(next(kCollectionCount));
        const std::string number = (collection < 10 ? "0" : "") + std::to_string(collection);
        std::string name = theme + kind.kind + "「" + title + "」 " + version;
        if (n % 7 == 3)
            name += " 第" + std::to_string(2 + next(8)) + "版";
        std::string address;
        switch (kind.type[3]) { // the digit after "资"
        case '1':
        case '2':
            address = "@SITE@/file-mcf" + number + ".html";
            break;
        case '3':
            address = "@SITE@/topics.html";
            break;
        default:
            address = "@SITE@/play-mcv" + number + ".html";
        }
        const double mb = kind.minMb + (kind.maxMb - kind.minMb) * (next(1000) / 1000.0);
        const std::string details =
            theme + "主题的" + kind.kind + "，" + kind.details + "适用于" + version + "版本。";
        rows += name + "----" + DateText(1 + n / 40) + "----" + SizeText(mb) + "----" + kind.type + "----" +
                kind.iconKey + "----" + details + "----" + kind.usage + "----" + address + "\r\n";
    }
    return rows;
}

void BuildPack(SiteState& site, const QString& sourceDir) {
    const QString packDir = sourceDir + "/pack";
    QStringList files;
    QDirIterator it(packDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort(); // a stable entry order gives the same archive on every build
    if (files.isEmpty())
        Fail("no index files below " + S(packDir));
    PackWriter pack(site.stage + "/" + Q(kPackName));
    for (const QString& file : files) {
        const std::string rel = S(QDir(packDir).relativeFilePath(file));
        std::string source;
        if (!ReadFile(file, source))
            continue;
        std::string text = CheckIndexText(site, source, rel);
        if (rel == kGeneratedIndex)
            text += CheckIndexText(site, GeneratedRows(site), rel + " (generated rows)", false);
        pack.add(kPackRoot + rel, Gbk(ReplaceAll(text, kSitePlaceholder, site.siteUrl), rel));
    }
    pack.close();
}

// Incompressible bytes, the same on every build for one id.
Bytes Filler(size_t size, const std::string& id) {
    Bytes bytes(size, '\0');
    std::uint32_t x = 2166136261u;
    for (char c : id)
        x = (x ^ static_cast<unsigned char>(c)) * 16777619u;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x);
    }
    return bytes;
}

// A small archive standing in for the file a catalogue entry offers.
void WriteDemoFile(const SiteState& site, const std::string& id, const Entry& entry) {
    PackWriter zip(site.stage + "/files/" + Q(id) + ".zip");
    std::string note = entry.name + "\r\n\r\n" + entry.details + "\r\n\r\n使用说明：" + entry.usage +
                       "\r\n\r\n这是澄岚工具箱本地演示站点的示例文件，不含真正的程序。\r\n";
    zip.add(entry.name + "/说明.txt", Gbk(note, "demo file " + id));
    const auto extra = site.fileHostExtras.find(id);
    if (extra != site.fileHostExtras.end() && extra->second.fillerMiB > 0)
        zip.add(entry.name + "/数据.bin", Filler(static_cast<size_t>(extra->second.fillerMiB) << 20, id));
}

void ReadFileHostExtras(SiteState& site, const QString& sourceDir) {
    if (!QFileInfo::exists(sourceDir + "/filehost.txt"))
        return;
    std::string text;
    if (!ReadFile(sourceDir + "/filehost.txt", text))
        return;
    site.sources.emplace_back("filehost.txt", text);
    for (const auto& line : Lines(text)) {
        if (Trim(line).empty() || line[0] == '#')
            continue;
        const auto f = SplitText(line, "----");
        static const std::regex id("^[0-9a-z]+$"), anchors("^[12]$"), size("^[0-9]{1,2}$");
        if (f.size() != 3 || !std::regex_match(f[0], id) || !std::regex_match(f[1], anchors) ||
            !std::regex_match(f[2], size)) {
            Fail("filehost.txt: bad line \"" + line + "\"");
            continue;
        }
        site.fileHostExtras[f[0]] = {std::stoi(f[1]), std::stoi(f[2])};
    }
}

// The second anchor of a download page, or nothing; its address is a copy of the file under /mirror/.
std::string MirrorAnchor(const SiteState& site, const std::string& id) {
    const auto extra = site.fileHostExtras.find(id);
    if (extra == site.fileHostExtras.end() || extra->second.anchors < 2)
        return {};
    return "  <p><a href=\"" + site.siteUrl + "/mirror/" + id + ".zip\" onclick=\"return recordDownload(" +
           id + ");\" class=\"btn\">网通备用下载</a></p>";
}

void BuildEntryPages(SiteState& site, const QString& sourceDir) {
    std::string filePage, downPage, playPage, moviePage;
    const QString templates = sourceDir + "/templates/";
    if (!ReadFile(templates + "file.html", filePage) || !ReadFile(templates + "down.html", downPage) ||
        !ReadFile(templates + "play.html", playPage) || !ReadFile(templates + "movie.html", moviePage))
        return;
    QDir().mkpath(site.stage + "/files");
    for (const auto& [id, e] : site.filePages) {
        const std::map<std::string, std::string> values = {{"ID", id},
                                                           {"NAME", e.name},
                                                           {"DATE", e.date},
                                                           {"SIZE", e.size},
                                                           {"SIZE_LABEL", e.sizeLabel},
                                                           {"DETAILS", e.details},
                                                           {"USAGE", e.usage},
                                                           {"LINK", site.siteUrl + "/files/" + id + ".zip"}};
        // File-host pages are GBK, as the host serves them and as the program decodes them.
        WriteFile(site.stage + "/file-" + Q(id) + ".html", Gbk(Fill(filePage, values), "file page " + id));
        const std::string mirror = MirrorAnchor(site, id);
        WriteFile(
            site.stage + "/down-" + Q(id) + ".html",
            Gbk(ReplaceAll(Fill(downPage, values), "<!--MIRROR-->\n", mirror.empty() ? "" : mirror + "\n"),
                "download page " + id));
        WriteDemoFile(site, id, e);
        if (!mirror.empty()) {
            QDir().mkpath(site.stage + "/mirror");
            QFile::copy(site.stage + "/files/" + Q(id) + ".zip", site.stage + "/mirror/" + Q(id) + ".zip");
        }
    }
    for (const auto& [id, e] : site.plainFiles)
        WriteDemoFile(site, id, e);
    for (const auto& [id, e] : site.playPages)
        WriteFile(site.stage + "/play-" + Q(id) + ".html",
                  Fill(playPage, {{"NAME", e.name}, {"DATE", e.date}, {"INFO", e.size}}));
    for (const auto& [id, e] : site.moviePages)
        WriteFile(site.stage + "/movie-" + Q(id) + ".html",
                  Fill(moviePage, {{"NAME", e.name}, {"DATE", e.date}, {"INFO", e.size}}));
}

// ---- text pages, HTML pages, static files ----------------------------------------------------

void BuildPages(SiteState& site, const QString& sourceDir) {
    for (const QFileInfo& info :
         QDir(sourceDir + "/pages").entryInfoList({"*.txt"}, QDir::Files, QDir::Name)) {
        std::string text;
        if (!ReadFile(info.filePath(), text))
            continue;
        const std::string name = S(info.fileName());
        site.sources.emplace_back("pages/" + name, text);
        std::string crlf = ReplaceAll(ReplaceAll(text, "\r", ""), "\n", "\r\n");
        WriteFile(site.stage + "/" + info.fileName(),
                  Gbk(ReplaceAll(crlf, kSitePlaceholder, site.siteUrl), "pages/" + name));
    }
    for (const QFileInfo& info :
         QDir(sourceDir + "/html").entryInfoList({"*.html"}, QDir::Files, QDir::Name)) {
        std::string text;
        if (!ReadFile(info.filePath(), text))
            continue;
        site.sources.emplace_back("html/" + S(info.fileName()), text);
        WriteFile(site.stage + "/" + info.fileName(), ReplaceAll(text, kSitePlaceholder, site.siteUrl));
    }
    const QString staticDir = sourceDir + "/static";
    QDirIterator it(staticDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        std::string bytes;
        if (ReadFile(file, bytes))
            WriteFile(site.stage + "/" + QDir(staticDir).relativeFilePath(file), bytes);
    }
}

// ---- carousel pictures ------------------------------------------------------------------------

struct Slide {
    std::string file, headline, subline;
    QColor from, to;
};

QFont SlideFont(int pixelSize, bool bold) {
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A gradient banner: brand tag, headline with a soft shadow, subline, a call-to-action pill on the left,
// and a small tilted application window on the right. The lower right corner stays calm for the dots.
QImage DrawSlide(const Slide& s, int index) {
    QImage image(kSlideWidth, kSlideHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    QLinearGradient bg(0, 0, kSlideWidth, kSlideHeight);
    bg.setColorAt(0, s.from);
    bg.setColorAt(1, s.to);
    p.fillRect(image.rect(), bg);

    // Soft light circles, placed differently on every slide.
    p.setPen(Qt::NoPen);
    const int shift = index * 37;
    const QPoint centres[] = {{420 + shift % 90, -30}, {610, 150 - shift % 60}, {300 - shift % 70, 210}};
    const int radii[] = {120, 90, 70};
    for (int i = 0; i < 3; ++i) {
        QRadialGradient glow(centres[i], radii[i]);
        glow.setColorAt(0, QColor(255, 255, 255, 70));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        p.drawEllipse(centres[i], radii[i], radii[i]);
    }
    p.setBrush(QColor(255, 255, 255, 18));
    QPainterPath band;
    band.moveTo(360, 0);
    band.lineTo(440, 0);
    band.lineTo(300, kSlideHeight);
    band.lineTo(220, kSlideHeight);
    band.closeSubpath();
    p.drawPath(band);

    // Brand tag.
    p.setBrush(QColor(255, 255, 255, 46));
    p.drawRoundedRect(QRectF(36, 22, 96, 24), 12, 12);
    p.setPen(QColor(255, 255, 255, 235));
    p.setFont(SlideFont(13, false));
    p.drawText(QRectF(36, 22, 96, 24), Qt::AlignCenter, "澄岚工具箱");

    // Headline and subline.
    const QRectF headline(36, 54, 420, 50);
    p.setFont(SlideFont(32, true));
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(headline.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, Q(s.headline));
    p.setPen(Qt::white);
    p.drawText(headline, Qt::AlignLeft | Qt::AlignVCenter, Q(s.headline));
    p.setFont(SlideFont(16, false));
    p.setPen(QColor(255, 255, 255, 225));
    p.drawText(QRectF(38, 104, 420, 26), Qt::AlignLeft | Qt::AlignVCenter, Q(s.subline));

    // Call to action.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(38, 142, 112, 32), 16, 16);
    p.setPen(s.from.darker(110));
    p.setFont(SlideFont(14, true));
    p.drawText(QRectF(38, 142, 112, 32), Qt::AlignCenter, "了解详情 ›");

    // A tilted application window.
    p.save();
    p.translate(548, 88);
    p.rotate(-6 + index * 3);
    const QRectF window(-78, -56, 156, 112);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRoundedRect(window.translated(4, 6), 10, 10);
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawRoundedRect(window, 10, 10);
    p.setBrush(s.from);
    p.drawRoundedRect(QRectF(window.left(), window.top(), window.width(), 22), 10, 10);
    p.drawRect(QRectF(window.left(), window.top() + 12, window.width(), 10));
    const QColor dots[] = {QColor(255, 95, 86), QColor(255, 189, 46), QColor(39, 201, 63)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(QPointF(window.left() + 12 + i * 11, window.top() + 11), 3.5, 3.5);
    }
    for (int row = 0; row < 4; ++row) {
        p.setBrush(row == index % 4 ? s.to : QColor(210, 218, 230));
        p.drawRoundedRect(QRectF(window.left() + 12, window.top() + 32 + row * 18, 24, 12), 3, 3);
        p.setBrush(QColor(226, 231, 240));
        p.drawRoundedRect(QRectF(window.left() + 44, window.top() + 34 + row * 18, 96 - row * 14, 8), 4, 4);
    }
    p.restore();
    p.end();
    return image;
}

void BuildSlides(SiteState& site, const QString& sourceDir) {
    std::string text;
    if (!ReadFile(sourceDir + "/slides.txt", text))
        return;
    if (QFontDatabase::addApplicationFont(kFontFile) < 0)
        std::fprintf(stderr, "demo_site_builder: %s not found, headlines use the system's fallback font\n",
                     kFontFile);
    QDir().mkpath(site.stage + "/images");
    int index = 0;
    for (const auto& line : Lines(text)) {
        if (Trim(line).empty() || line[0] == '#')
            continue;
        const auto f = SplitText(line, "----");
        if (f.size() != 5 || !QColor::isValidColorName(Q(f[3])) || !QColor::isValidColorName(Q(f[4]))) {
            Fail("slides.txt: bad line \"" + line + "\"");
            continue;
        }
        const Slide slide{f[0], f[1], f[2], QColor::fromString(Q(f[3])), QColor::fromString(Q(f[4]))};
        const QString path = site.stage + "/images/" + Q(slide.file);
        if (!DrawSlide(slide, index++).save(path, nullptr, 92))
            Fail("cannot save " + S(path) + " (is the image format plugin installed?)");
    }
}

// ---- files made elsewhere in the build ---------------------------------------------------------

void CopyExtraFiles(SiteState& site, const QString& extraDir) {
    if (!QFileInfo(extraDir).isDir()) {
        Fail("no folder " + S(extraDir));
        return;
    }
    QDirIterator it(extraDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = site.stage + "/" + QDir(extraDir).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(file, target))
            Fail("cannot copy " + S(file));
    }
}

// ---- checks and the swap ----------------------------------------------------------------------

// Every "@SITE@/path" in the sources must be a file of the finished site.
void CheckLinks(const SiteState& site) {
    for (const auto& [where, text] : site.sources) {
        for (size_t at = text.find(kSitePlaceholder); at != std::string::npos;
             at = text.find(kSitePlaceholder, at + 1)) {
            size_t end = at + kSitePlaceholder.size();
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
                   std::string_view("\"'<>#?").find(text[end]) == std::string_view::npos &&
                   text.compare(end, 3, "】") != 0 && text.compare(end, 4, "----") != 0)
                ++end;
            std::string path = text.substr(at + kSitePlaceholder.size(), end - at - kSitePlaceholder.size());
            if (path.empty() || path.back() == '/')
                path += path.empty() ? "/index.html" : "index.html";
            if (!QFileInfo(site.stage + Q(path)).isFile())
                Fail(where + ": the site has no " + path);
        }
    }
}

bool SwapIn(const QString& stage, const QString& output) {
    const QString old = output + ".old";
    QDir(old).removeRecursively();
    if (QFileInfo::exists(output) && !QDir().rename(output, old))
        return false;
    if (!QDir().rename(stage, output)) {
        QDir().rename(old, output);
        return false;
    }
    QDir(old).removeRecursively();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: demo_site_builder SOURCE_DIR OUTPUT_DIR SITE_URL [EXTRA_DIR]\n");
        return 2;
    }
    // Drawing text needs a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && !IsRuntimeFolderNote(type, message))
            std::fprintf(stderr, "demo_site_builder: %s\n", message.toLocal8Bit().constData());
    });
    QGuiApplication app(argc, argv);

    const QString sourceDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString output = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    SiteState site;
    site.siteUrl = argv[3];
    while (!site.siteUrl.empty() && site.siteUrl.back() == '/')
        site.siteUrl.pop_back();
    if (site.siteUrl.rfind("http://", 0) != 0) {
        std::fprintf(stderr, "demo_site_builder: SITE_URL must begin with http://\n");
        return 2;
    }
    site.stage = output + ".new";
    QDir(site.stage).removeRecursively();
    if (!QDir().mkpath(site.stage)) {
        std::fprintf(stderr, "demo_site_builder: cannot create %s\n", site.stage.toLocal8Bit().constData());
        return 1;
    }

    BuildPages(site, sourceDir);
    BuildPack(site, sourceDir);
    ReadFileHostExtras(site, sourceDir);
    BuildEntryPages(site, sourceDir);
    BuildSlides(site, sourceDir);
    if (argc == 5)
        CopyExtraFiles(site, QDir(QString::fromLocal8Bit(argv[4])).absolutePath());
    CheckLinks(site);
    for (const auto& [id, extra] : site.fileHostExtras)
        if (!site.filePages.count(id))
            Fail("filehost.txt: " + id + " is no entry with a file-host page");

    if (!errors.empty()) {
        for (const auto& e : errors)
            std::fprintf(stderr, "demo_site_builder: %s\n", e.c_str());
        QDir(site.stage).removeRecursively();
        return 1;
    }
    if (!SwapIn(site.stage, output)) {
        std::fprintf(stderr, "demo_site_builder: cannot move the new site into place\n");
        return 1;
    }
    return 0;
}
