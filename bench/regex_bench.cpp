// Global matching over a large page: the regular-expression object against PCRE2 called directly with
// JIT, at growing page sizes, so a cost that grows faster than the page shows.
#include "net/RegexObject.h"

#include "BenchSupport.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

namespace {

constexpr const char* kPattern = "href=\"([^\"]+)\"";

// Anchors on lines with Chinese text around them, about `size` bytes.
std::string Page(size_t size) {
    std::string page;
    page.reserve(size + 200);
    for (int i = 0; page.size() < size; ++i)
        page += "<li><a href=\"http://127.0.0.1/file-" + std::to_string(i) + ".html\">澄岚工具箱资源条目" +
                std::to_string(i) + "</a></li>\r\n";
    return page;
}

// The size of a 2,000-line page of such anchors.
int64_t TwoThousandLines() {
    const std::string line =
        "<li><a href=\"http://127.0.0.1/file-1000.html\">澄岚工具箱资源条目1000</a></li>\r\n";
    return static_cast<int64_t>(line.size() * 2000);
}

void BM_RegexObjectGlobal(benchmark::State& state) {
    const std::string page = Page(static_cast<size_t>(state.range(0)));
    int matches = 0;
    for (auto _ : state) {
        RegexObject regex;
        RegexCreate(regex, kPattern, page);
        matches = RegexMatchCount(regex);
        benchmark::DoNotOptimize(RegexSubmatchText(regex, matches, 1));
    }
    state.counters["matches"] = matches;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// A careful direct user: compiled once per run like the object does, JIT, the same options, every match's
// offsets kept.
void BM_Pcre2JitDirect(benchmark::State& state) {
    const std::string page = Page(static_cast<size_t>(state.range(0)));
    int matches = 0;
    for (auto _ : state) {
        int error = 0;
        PCRE2_SIZE at = 0;
        pcre2_code* code = pcre2_compile(
            reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
            PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_CASELESS | PCRE2_MULTILINE, &error, &at, nullptr);
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
        std::vector<PCRE2_SIZE> offsets;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        PCRE2_SIZE start = 0;
        while (pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(page.data()), page.size(), start, 0, data,
                               nullptr) > 0) {
            offsets.insert(offsets.end(), ov, ov + 4);
            start = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
        }
        matches = static_cast<int>(offsets.size() / 4);
        benchmark::DoNotOptimize(offsets.data());
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    state.counters["matches"] = matches;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<int64_t> sizes = bench::SizesFrom(argc, argv, {TwoThousandLines(), 1 << 20, 10 << 20});
    bench::DropOwnArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunAtSizes(sizes, {
                                 {"BM_RegexObjectGlobal", BM_RegexObjectGlobal},
                                 {"BM_Pcre2JitDirect", BM_Pcre2JitDirect},
                             });
}
