// The download manager writing a large body from a loopback server to a file, against `curl -o file`,
// at growing sizes, with the manager's peak memory growth (it must stay flat whatever the size).
// More sizes: download_bench --sizes=1G
#include "BenchSupport.h"
#include "platform/Download.h"

#include <condition_variable>
#include <mutex>

namespace {

// main points this at a BodyServer that lives only while RunAtSizes runs, so both benchmarks build
// their URLs through it. Each BM_DownloadManager iteration hands one task to a new Download and
// blocks on a condition variable until the task's end event arrives. Its peak-growth counter keeps
// the largest growth over all iterations. BM_CurlToFile runs the shared curl helper against the
// same URL.
bench::BodyServer* server = nullptr;

void BM_DownloadManager(benchmark::State& state) {
    const auto size = static_cast<int64_t>(state.range(0));
    const std::string folder = bench::MakeTempFolder("download_bench");
    const std::string file = folder + "body";
    int64_t worstGrowth = 0;
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable ended;
        int complete = -1;
        TaskParam param;
        param.Url = server->url(static_cast<size_t>(size));
        param.LocalFile = file;
        // On the end event the fourth argument is kept as the outcome; any value but 1 stops the
        // run with an error.
        param.EventRoutine = [&](int type, int, int64_t, int fourth, int) {
            if (type == DownloadEventTaskEnded) {
                std::lock_guard lock(mutex);
                complete = fourth;
                ended.notify_all();
            }
            return 0;
        };
        // Resetting the peak and reading the baseline before the manager exists counts its own
        // allocations as growth.
        bench::ResetPeakMemory();
        const int64_t before = bench::CurrentMemory();
        Download manager;
        manager.AddTask(param);
        std::unique_lock lock(mutex);
        // The predicate form still returns if the end event fired before the wait began.
        ended.wait(lock, [&] { return complete >= 0; });
        lock.unlock();
        worstGrowth = std::max(worstGrowth, bench::PeakMemory() - before);
        if (complete != 1) {
            state.SkipWithError("download did not complete");
            break;
        }
    }
    std::remove(file.c_str());
    rmdir(folder.c_str());
    state.counters["peak_growth_MiB"] = static_cast<double>(worstGrowth) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_CurlToFile(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    bench::CurlToFile(state, "download_bench", server->url(size), size);
}

} // namespace

int main(int argc, char** argv) {
    // Defaults are 32 MiB and 128 MiB; --sizes must be read before DropOwnArguments removes it.
    const std::vector<int64_t> sizes = bench::SizesFrom(argc, argv, {32 << 20, 128 << 20});
    bench::DropOwnArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::BodyServer body;
    server = &body;
    bench::RunAtSizes(sizes, {
                                 {"BM_DownloadManager", BM_DownloadManager},
                                 {"BM_CurlToFile", BM_CurlToFile},
                             });
    server = nullptr;
}
