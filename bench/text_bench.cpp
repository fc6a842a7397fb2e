// Cutting fields out of a large remote page: GBK decoding at the edge, marker search, and the regular
// expression that picks a file-host link.
#include "net/RegexObject.h"
#include "net/TextBetween.h"
#include "platform/Text.h"

#include <benchmark/benchmark.h>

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

} // namespace
