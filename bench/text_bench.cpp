// Cutting fields out of a large remote page: GBK decoding at the edge, marker search, and the regular
// expression that picks a file-host link.
#include "net/RegexObject.h"
#include "net/TextBetween.h"
#include "platform/Text.h"

#include "BenchSupport.h"

#include <iconv.h>

#include <cstring>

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

} // namespace

// Each search beside its peer at the size of a 2,000-line page and at 10 MB ("--sizes=" to choose others).
int main(int argc, char** argv) {
    const std::vector<int64_t> sizes = bench::SizesFrom(argc, argv, {TwoThousandLines(), 10 << 20});
    bench::DropOwnArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunAtSizes(sizes,
                      {
                          {"BM_FindText", BM_FindText},
                          {"BM_Memmem", BM_Memmem},
                          {"BM_FindTextIgnoringCase", BM_FindTextIgnoringCase},
                          {"BM_Strcasestr", BM_Strcasestr},
                          {"BM_TextBetween", BM_TextBetween},
                          {"BM_TwoMemmem", BM_TwoMemmem},
                      },
                      benchmark::kMicrosecond);
}
