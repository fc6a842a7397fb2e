// Whole-file reads from a loopback server: the reader against a plain libcurl read into a string and
// against `curl -o file`, at growing sizes, with the reader's peak memory over the body size.
// More sizes: http_read_bench --sizes=200M
#include "BenchSupport.h"
#include "platform/HttpReadFile.h"

#include <curl/curl.h>

namespace {

bench::BodyServer* server = nullptr;

void BM_HttpReadFile(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    HttpReadLimits limits;
    limits.maxBodyBytes = size; // the cap must not refuse the larger runs
    double worstPeak = 0;
    for (auto _ : state) {
        bench::ResetPeakMemory();
        const int64_t before = bench::CurrentMemory();
        Bytes body = HttpReadFile(server->url(size), limits);
        const int64_t peak = bench::PeakMemory() - before;
        if (body.size() != size) {
            state.SkipWithError("short read");
            break;
        }
        worstPeak = std::max(worstPeak, static_cast<double>(peak) / static_cast<double>(size));
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["peak/body"] = worstPeak;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

size_t AppendToString(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// What a direct libcurl user writes: one easy handle, the body appended to a string.
void BM_RawLibcurlRead(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const std::string url = server->url(size);
    for (auto _ : state) {
        std::string body;
        CURL* h = curl_easy_init();
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendToString);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
        const CURLcode rc = curl_easy_perform(h);
        curl_easy_cleanup(h);
        if (rc != CURLE_OK || body.size() != size) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_CurlToFile(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    bench::CurlToFile(state, "http_read_bench", server->url(size), size);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<int64_t> sizes = bench::SizesFrom(argc, argv, {16 << 20, 64 << 20});
    bench::DropOwnArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    bench::BodyServer body;
    server = &body;
    bench::RunAtSizes(sizes, {
                                 {"BM_HttpReadFile", BM_HttpReadFile},
                                 {"BM_RawLibcurlRead", BM_RawLibcurlRead},
                                 {"BM_CurlToFile", BM_CurlToFile},
                             });
    server = nullptr;
}
