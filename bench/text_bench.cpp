// Cutting fields out of a large remote page: GBK decoding at the edge, marker search, and the regular
// expression that picks a file-host link.
#include "net/RegexObject.h"
#include "net/TextBetween.h"
#include "platform/Text.h"

#include <benchmark/benchmark.h>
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

void BM_TextBetweenNearTheEnd(benchmark::State& state) {
    const std::string page = LargePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(TextBetween(page, "公【", "】告"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_TextBetweenNearTheEnd);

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

// A page of about `size` bytes, mixed ASCII and Chinese, with the sought marker only at its very end.
std::string SizedPage(size_t size) {
    std::string page;
    page.reserve(size + 200);
    for (int i = 0; page.size() < size; ++i)
        page += "<tr><td>Entry " + std::to_string(i) +
                "</td><td>澄岚工具箱资源条目 Tools and Tutorials</td></tr>\r\n";
    page += "<A HREF=\"http://127.0.0.1/Last.ZIP\">";
    return page;
}

void BM_FindTextIgnoringCase(benchmark::State& state) {
    const std::string page = SizedPage(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindText(page, "a href=\"http://127.0.0.1/last.zip", 1, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_FindTextIgnoringCase)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

void BM_Strcasestr(benchmark::State& state) {
    const std::string page = SizedPage(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(strcasestr(page.c_str(), "a href=\"http://127.0.0.1/last.zip"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_Strcasestr)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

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
