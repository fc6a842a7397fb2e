// Cutting fields out of a large remote page: GBK decoding at the edge, marker search, and the regular
// expression that picks a file-host link.
#include "net/RegexObject.h"
#include "net/TextBetween.h"
#include "platform/Text.h"

#include "BenchSupport.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace {

std::string LargePage() {
    std::string page;
    for (int i = 0; i < 2000; ++i)
        page += "<li><a href=\"http://127.0.0.1/file-" + std::to_string(i) + ".html\">澄岚工具箱资源条目" +
                std::to_string(i) + "</a></li>\r\n";
    page += "版本头【V5.6】版本尾 资【http://127.0.0.1/pack.zip】源 公【欢迎使用】告\r\n";
    page += "<a href=\"http://127.0.0.1/files/last.zip\" onclick=\"go()\">下载</a>";
    return page;
}

void BM_DecodeGbkPage(benchmark::State& state) {
    const Bytes gbk = ToGbk(LargePage());
    for (auto _ : state)
        benchmark::DoNotOptimize(ToText(gbk));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}
BENCHMARK(BM_DecodeGbkPage);

void BM_RegexFileHostLink(benchmark::State& state) {
    const std::string page = LargePage();
    for (auto _ : state) {
        RegexObject regex;
        RegexCreate(regex, "<a href=\"http://(.*?)\" onclick", page);
        benchmark::DoNotOptimize(RegexSubmatchText(regex, 1, 1));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_RegexFileHostLink);

// A page of about `size` bytes, mixed ASCII and Chinese, with the info-page markers and an anchor only on its
// last lines, where a real page keeps them.
std::string SizedPage(size_t size) {
    std::string page;
    page.reserve(size + 300);
    for (int i = 0; page.size() < size; ++i)
        page += "<tr><td>Entry " + std::to_string(i) +
                "</td><td>澄岚工具箱资源条目 Tools and Tutorials</td></tr>\r\n";
    page += "版本头【V5.6】版本尾 资【http://127.0.0.1/pack.zip】源 公【欢迎使用】告\r\n";
    page += "<A HREF=\"http://127.0.0.1/Last.ZIP\">";
    return page;
}

// The size of a page of 2,000 lines, as the info page of a full catalogue is.
int64_t TwoThousandLines() {
    std::string line = "<tr><td>Entry 1000</td><td>澄岚工具箱资源条目 Tools and Tutorials</td></tr>\r\n";
    return static_cast<int64_t>(line.size() * 2000);
}

// Real markers; the first byte of "公" leads many characters of the page, so a first-byte scan finds much.
constexpr const char* kStartMarker = "公【";
constexpr const char* kEndMarker = "】告";
constexpr const char* kAnchor = "a href=\"http://127.0.0.1/last.zip";

void BM_FindText(benchmark::State& state) {
    const std::string page = SizedPage(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindText(page, kStartMarker));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_Memmem(benchmark::State& state) {
    const std::string page = SizedPage(static_cast<size_t>(state.range(0)));
    const size_t length = std::strlen(kStartMarker);
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(page.data(), page.size(), kStartMarker, length));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_FindTextIgnoringCase(benchmark::State& state) {
    const std::string page = SizedPage(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindText(page, kAnchor, 1, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_Strcasestr(benchmark::State& state) {
    const std::string page = SizedPage(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(strcasestr(page.c_str(), kAnchor));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_TextBetween(benchmark::State& state) {
    const std::string page = SizedPage(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextBetween(page, kStartMarker, kEndMarker));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// The same cut by hand: the start marker, the end marker after it, the text between them copied out.
void BM_TwoMemmem(benchmark::State& state) {
    const std::string page = SizedPage(static_cast<size_t>(state.range(0)));
    const size_t startLength = std::strlen(kStartMarker);
    const size_t endLength = std::strlen(kEndMarker);
    for (auto _ : state) {
        std::string field;
        if (const void* p = memmem(page.data(), page.size(), kStartMarker, startLength)) {
            const char* from = static_cast<const char*>(p) + startLength;
            const size_t left = page.size() - static_cast<size_t>(from - page.data());
            if (const void* q = memmem(from, left, kEndMarker, endLength))
                field.assign(from, static_cast<const char*>(q));
        }
        benchmark::DoNotOptimize(field.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_ToTextGbk(benchmark::State& state) {
    const Bytes gbk = ToGbk(SizedPage(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ToText(gbk));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}
BENCHMARK(BM_ToTextGbk)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

// One iconv call over the whole input into an output sized for the worst case, converter opened per run.
void BM_IconvDirect(benchmark::State& state) {
    const Bytes gbk = ToGbk(SizedPage(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        iconv_t cd = iconv_open("UTF-8", "CP936");
        std::string out(gbk.size() * 3, '\0');
        char* in = const_cast<char*>(gbk.data());
        size_t inLeft = gbk.size();
        char* to = out.data();
        size_t outLeft = out.size();
        iconv(cd, &in, &inLeft, &to, &outLeft);
        out.resize(out.size() - outLeft);
        iconv_close(cd);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}
BENCHMARK(BM_IconvDirect)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

// Sought texts of 1 to 80 bytes at the start, in the middle or at the end of a page, or absent from it, on
// three kinds of page: an English listing, Chinese prose and a Chinese listing read from a GBK server.

// A fixed pseudo-random sequence, so every run searches the same pages.
class Draw {
  public:
    explicit Draw(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t operator()(uint32_t bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % bound;
    }

  private:
    uint32_t state_;
};

constexpr const char* kEnglish[] = {
    "the",     "and",      "of",       "to",       "a",        "in",       "for",       "is",
    "on",      "with",     "download", "file",     "this",     "from",     "your",      "free",
    "tools",   "version",  "update",   "software", "windows",  "setup",    "install",   "size",
    "date",    "user",     "guide",    "manual",   "system",   "driver",   "network",   "security",
    "archive", "release",  "notes",    "page",     "link",     "help",     "support",   "forum",
    "news",    "new",      "latest",   "stable",   "beta",     "it",       "by",        "can",
    "be",      "you",      "are",      "not",      "all",      "more",     "Tools",     "Download",
    "Free",    "Windows",  "Setup",    "Portable", "Edition",  "Pack",     "x64",       "editor",
    "player",  "viewer",   "manager",  "backup",   "restore",  "cleaner",  "converter", "browser",
    "disk",    "memory",   "folder",   "image",    "video",    "audio",    "music",     "photo",
    "screen",  "fast",     "small",    "simple",   "powerful", "open",     "source",    "project",
    "license", "trial",    "changes",  "fixed",    "added",    "improved", "removed",   "bug",
    "crash",   "startup",  "option",   "language", "Chinese",  "English",  "support",   "installer",
    "archive", "checksum", "mirror",   "server",
};

// Frequent Chinese characters, the most frequent first.
constexpr const char kHanzi[] =
    "的一是不了人我在有他这为之大来以个中上们到说国和地也子时道出而要于就下得可你年生自会那后能对着事其里所去"
    "行过家十用发天如然作方成者多日都三小军二无同么经法当起与好看学进种将还分此心前面又定见只主没公从知使点业"
    "本把性应开它合因由些实现全部高长理物明数正新力接给机最体手关各工电程重相少问样气用件系统软载版更装教资网"
    "络文免费官绿色设置管驱安优化清理备份恢复视频音乐图片游戏脑朋友今提供功能支持需完始发找解决方案速度内存盘"
    "界面操作简单强大开源项目许可试修复增加改进删除错误启动选项语言英服务器镜像校验下载地址点击进入查看详细";

// Draws lean towards the front of a list, as real words and characters do.
uint32_t Skewed(Draw& draw, uint32_t n) {
    return draw(1 + draw(n));
}

const char* EnglishWord(Draw& draw) {
    return kEnglish[Skewed(draw, std::size(kEnglish))];
}

std::string_view Hanzi(Draw& draw) {
    return std::string_view(kHanzi + 3 * Skewed(draw, (sizeof kHanzi - 1) / 3), 3);
}

enum class PageKind { Ascii, Chinese, GbkHtml };

const char* PageName(PageKind kind) {
    return kind == PageKind::Ascii ? "ascii" : kind == PageKind::Chinese ? "chinese" : "gbk-html";
}

// Table rows of links, sizes and dates, with now and then a paragraph of prose.
std::string AsciiPage(size_t size, Draw& draw) {
    std::string page;
    page.reserve(size + 400);
    while (page.size() < size) {
        if (draw(4) == 0) {
            page += "<p>";
            for (uint32_t n = 8 + draw(12); n > 0; --n)
                (page += EnglishWord(draw)) += n > 1 ? " " : ".";
            page += "</p>\n";
            continue;
        }
        page += "<tr><td><a href=\"/soft/" + std::to_string(draw(100000)) + ".html\">";
        for (uint32_t n = 2 + draw(3); n > 0; --n)
            (page += EnglishWord(draw)) += n > 1 ? " " : "";
        page += "</a></td><td>" + std::to_string(1 + draw(9000)) + " KB</td><td>2024-0" +
                std::to_string(1 + draw(9)) + "-" + std::to_string(10 + draw(18)) + "</td></tr>\n";
    }
    return page;
}

// Prose: characters, punctuation, and a line break now and then.
std::string ChineseProse(size_t size, Draw& draw) {
    static constexpr const char* kStops[] = {"，", "。", "、", "；"};
    std::string text;
    text.reserve(size + 400);
    while (text.size() < size) {
        text += Hanzi(draw);
        if (draw(10) == 0)
            text += kStops[draw(4)];
        if (draw(200) == 0)
            text += "\n";
    }
    return text;
}

// A download site's listing with Chinese titles, sent in GBK and decoded as the program reads it.
std::string GbkHtmlPage(size_t size, Draw& draw) {
    std::string page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                       "<title>软件下载</title></head><body>\r\n";
    page.reserve(size + 400);
    while (page.size() < size) {
        if (draw(6) == 0) {
            page += "<div class=\"intro\">" + ChineseProse(40 + draw(100), draw) + "。</div>\r\n";
            continue;
        }
        std::string title = ChineseProse(9 + 3 * draw(8), draw);
        if (draw(3) == 0)
            title += " V" + std::to_string(1 + draw(12)) + "." + std::to_string(draw(10)) + " 绿色版";
        page += "<li><span class=\"date\">0" + std::to_string(1 + draw(9)) + "-" +
                std::to_string(10 + draw(18)) + "</span><a href=\"/html/2024/" +
                std::to_string(draw(100000)) + ".htm\" title=\"" + title + "\" target=\"_blank\">" + title +
                "</a></li>\r\n";
    }
    return ToText(ToGbk(page));
}

std::string MakePage(PageKind kind, size_t size, uint32_t seed) {
    Draw draw(seed);
    return kind == PageKind::Ascii     ? AsciiPage(size, draw)
           : kind == PageKind::Chinese ? ChineseProse(size, draw)
                                       : GbkHtmlPage(size, draw);
}

const std::string& BasePage(PageKind kind, size_t size) {
    static std::map<std::pair<PageKind, size_t>, std::string> pages;
    auto [at, made] = pages.try_emplace({kind, size});
    if (made)
        at->second = MakePage(kind, size, 1);
    return at->second;
}

// A sought text of at most `length` bytes cut from a page of the kind `from`, so that its bytes are as common
// as a real sought text's. One `page` holds has its middle character changed to one no page has, so that it
// is found only where the benchmark puts it.
std::string Needle(PageKind from, size_t length, const std::string& page) {
    const std::string source = MakePage(from, 8192, 977 + static_cast<uint32_t>(length));
    size_t at = Draw(static_cast<uint32_t>(length))(static_cast<uint32_t>(source.size() - 200));
    while (!IsCharStart(source, at))
        ++at;
    std::string needle = CutToBytes(source.substr(at), length);
    if (memmem(page.data(), page.size(), needle.data(), needle.size())) {
        size_t middle = needle.size() / 2;
        while (!IsCharStart(needle, middle))
            --middle;
        size_t end = middle + 1;
        while (!IsCharStart(needle, end))
            ++end;
        needle.replace(middle, end - middle, end - middle == 3 ? "龘" : std::string(end - middle, '^'));
    }
    return needle;
}

// The same sought text with its first and last characters changed to the page's commonest (a space, an
// "e", "的"), the worst case for a scan that looks for a needle's ends.
std::string WithCommonEnds(std::string needle, const std::string& page) {
    const bool chinese = static_cast<unsigned char>(needle[0]) >= 0x80;
    std::map<std::string_view, size_t> counts;
    const std::string_view sample = std::string_view(page).substr(0, 1 << 16);
    for (size_t i = 0; i + 3 <= sample.size(); ++i)
        if (chinese ? (static_cast<unsigned char>(sample[i]) & 0xF0) == 0xE0
                    : static_cast<unsigned char>(sample[i]) < 0x80)
            ++counts[sample.substr(i, chinese ? 3 : 1)];
    const std::string_view commonest = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                           return a.second < b.second;
                                       })->first;
    needle.replace(0, commonest.size(), commonest);
    needle.replace(needle.size() - commonest.size(), commonest.size(), commonest);
    return needle;
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

enum class Where { Start, Middle, End, Absent };

const char* WhereName(Where where) {
    return where == Where::Start    ? "start"
           : where == Where::Middle ? "middle"
           : where == Where::End    ? "end"
                                    : "absent";
}

struct SearchCase {
    PageKind page;
    PageKind needleFrom;
    size_t size;
    size_t length;
    Where where;
    bool ignoreCase;
    bool commonEnds = false;
};

// The page with the sought text put in its place (upper case when the search ignores case), and that text.
std::pair<std::string, std::string> TextAndNeedle(const SearchCase& c) {
    const std::string& page = BasePage(c.page, c.size);
    std::string needle = Needle(c.needleFrom, c.length, page);
    if (c.commonEnds)
        needle = WithCommonEnds(needle, page);
    if (c.ignoreCase)
        needle = UpperCase(needle);
    size_t at = c.where == Where::Start ? 0 : c.where == Where::Middle ? page.size() / 2 : page.size();
    while (!IsCharStart(page, at))
        ++at;
    std::string text = page;
    if (c.where != Where::Absent)
        text.insert(at, needle);
    return {std::move(text), std::move(needle)};
}

void SearchWithFindText(benchmark::State& state, SearchCase c) {
    const auto [text, needle] = TextAndNeedle(c);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindText(text, needle, 1, c.ignoreCase));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// memmem, or strcasestr when the search ignores case.
void SearchWithPeer(benchmark::State& state, SearchCase c) {
    const auto [text, needle] = TextAndNeedle(c);
    for (auto _ : state) {
        if (c.ignoreCase)
            benchmark::DoNotOptimize(strcasestr(text.c_str(), needle.c_str()));
        else
            benchmark::DoNotOptimize(memmem(text.data(), text.size(), needle.data(), needle.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

std::string SizeName(size_t size) {
    return size % (1 << 20) == 0 ? std::to_string(size >> 20) + "M" : std::to_string(size >> 10) + "K";
}

// Each case as "FindText/<page>/<en|zh><needle bytes>/<where>/<size>" beside "memmem/<the same>", and
// ignoring case as "FindTextIgnoringCase/…" beside "strcasestr/…". English sought texts on the English and
// the GBK page, Chinese ones on the Chinese and the GBK page.
void RegisterSearchCases(const std::vector<int64_t>& sizes) {
    const std::vector<size_t> english = {1, 2, 6, 12, 20, 40, 80}, chinese = {3, 6, 12, 21, 39, 78};
    const struct {
        PageKind page, needleFrom;
        const std::vector<size_t>& lengths;
    } pairings[] = {
        {PageKind::Ascii, PageKind::Ascii, english},
        {PageKind::Chinese, PageKind::Chinese, chinese},
        {PageKind::GbkHtml, PageKind::Ascii, english},
        {PageKind::GbkHtml, PageKind::Chinese, chinese},
    };
    for (const bool ignoreCase : {false, true})
        for (const int64_t size : sizes)
            for (const auto& pairing : pairings)
                for (const size_t length : pairing.lengths)
                    for (const Where where : {Where::Start, Where::Middle, Where::End, Where::Absent})
                        for (const bool commonEnds : {false, true}) {
                            if (ignoreCase && pairing.needleFrom == PageKind::Chinese)
                                continue; // no letters to fold
                            if (commonEnds && (ignoreCase || length < 6))
                                continue;
                            const SearchCase c{
                                pairing.page, pairing.needleFrom, static_cast<size_t>(size), length, where,
                                ignoreCase,   commonEnds};
                            const size_t bytes =
                                Needle(c.needleFrom, length, BasePage(c.page, c.size)).size();
                            const std::string name = std::string("/") + PageName(c.page) + "/" +
                                                     (c.needleFrom == PageKind::Ascii ? "en" : "zh") +
                                                     std::to_string(bytes) +
                                                     (commonEnds ? "-common-ends" : "") + "/" +
                                                     WhereName(where) + "/" + SizeName(c.size);
                            const std::string ours = ignoreCase ? "FindTextIgnoringCase" : "FindText";
                            const std::string peer = ignoreCase ? "strcasestr" : "memmem";
                            for (const auto& [searchName, search] :
                                 {std::pair{ours, &SearchWithFindText}, std::pair{peer, &SearchWithPeer}})
                                benchmark::RegisterBenchmark((searchName + name).c_str(), search, c)
                                    ->Unit(benchmark::kMicrosecond)
                                    ->UseRealTime()
                                    ->MinTime(0.05);
                        }
}

// The console report, then each search beside its peer: the median time of each over the repetitions, and
// the peer's time over ours (above 1: faster than the peer).
class BesideThePeer : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (std::find(order_.begin(), order_.end(), name) == order_.end())
                order_.push_back(name);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                times_[name].push_back(run.GetAdjustedRealTime());
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        static constexpr std::pair<const char*, const char*> kPairs[] = {
            {"FindText", "memmem"}, {"FindTextIgnoringCase", "strcasestr"}};
        std::FILE* out = stdout;
        std::fflush(out);
        for (const auto& [ours, peer] : kPairs) {
            bool header = false;
            for (const std::string& name : order_) {
                const std::string prefix = std::string(ours) + "/";
                if (name.rfind(prefix, 0) != 0)
                    continue;
                const std::string rest = name.substr(prefix.size());
                const double mine = Median(name), theirs = Median(peer + ("/" + rest));
                if (mine <= 0 || theirs <= 0)
                    continue;
                if (!header)
                    std::fprintf(out, "\n%-44s %12s %12s %7s\n",
                                 (std::string(ours) + " beside " + peer).c_str(), "ours us", "peer us",
                                 "ratio");
                header = true;
                std::fprintf(out, "%-44s %12.3f %12.3f %7.2f\n", rest.c_str(), mine, theirs, theirs / mine);
            }
        }
    }

  private:
    double Median(const std::string& name) const {
        if (const auto m = medians_.find(name); m != medians_.end())
            return m->second;
        const auto t = times_.find(name);
        if (t == times_.end() || t->second.empty())
            return 0;
        std::vector<double> v = t->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> times_;
    std::vector<std::string> order_;
};

} // namespace

// Each search beside its peer at the size of a 2,000-line page and at 10 MB ("--sizes=" to choose others);
// the sought texts of every length at 1 MB and 10 MB. "--benchmark_repetitions=5" for the medians of five
// runs in the closing table.
int main(int argc, char** argv) {
    const std::vector<int64_t> sizes = bench::SizesFrom(argc, argv, {TwoThousandLines(), 10 << 20});
    bench::DropOwnArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RegisterAtSizes(sizes,
                           {
                               {"BM_FindText", BM_FindText},
                               {"BM_Memmem", BM_Memmem},
                               {"BM_FindTextIgnoringCase", BM_FindTextIgnoringCase},
                               {"BM_Strcasestr", BM_Strcasestr},
                               {"BM_TextBetween", BM_TextBetween},
                               {"BM_TwoMemmem", BM_TwoMemmem},
                           },
                           benchmark::kMicrosecond);
    RegisterSearchCases({1 << 20, 10 << 20});
    BesideThePeer reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
