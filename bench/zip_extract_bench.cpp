// Unpacking a resource pack of thousands of small index files, into an empty folder and over the folder
// an earlier unpack left, against `unzip -o` doing the same, at growing entry counts.
#include "BenchSupport.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/ZipExtract.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <string>

namespace {

// The trailing slash lets callers append names directly; an empty string comes back when mkdtemp
// cannot make the folder.
std::string MakeTempFolder() {
    char pattern[] = "/tmp/zip_extract_bench.XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::string(made) + "/" : std::string();
}

// A pack of `count` entries of about 300 bytes with GBK names, spread over 20 folders.
std::string BuildPack(const std::string& folder, int count) {
    const std::string path = folder + "pack-" + std::to_string(count) + ".zip";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    const Bytes line =
        ToGbk("名称----2014-01-01----1.5MB----资1----图标----说明文字----用法----http://127.0.0.1/\r\n");
    for (int i = 0; i < count; ++i) {
        // Entry i goes to folder i % 20, so entry 45 becomes 分类5/资源45.txt, and every folder holds
        // about count / 20 files.
        const Bytes name =
            ToGbk("澄岚工具箱资源/分类" + std::to_string(i % 20) + "/资源" + std::to_string(i) + ".txt");
        const Bytes data = line + line + line;
        zip_fileinfo info{};
        // Each name is stored as the GBK bytes given, so the unpacker under test has to decode
        // them; the last 0 writes a plain entry rather than a zip64 one.
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

void BM_ZipExtractIntoEmptyFolder(benchmark::State& state) {
    const std::string folder = MakeTempFolder();
    const std::string pack = BuildPack(folder, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Deleting the last run's output is left out of the time, so every timed run writes into a
        // folder that does not yet exist.
        state.PauseTiming();
        DeleteDirectory(folder + "out");
        state.ResumeTiming();
        const ZipExtractResult result = ZipExtract(pack, folder + "out");
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
    }
    // Items are entries, so the reported rate reads as entries unpacked per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    DeleteDirectory(folder);
}

void BM_ZipExtractOverEarlierFiles(benchmark::State& state) {
    const std::string folder = MakeTempFolder();
    const std::string pack = BuildPack(folder, static_cast<int>(state.range(0)));
    // This untimed first unpack leaves every file in place, so each timed run overwrites files
    // that already exist.
    ZipExtract(pack, folder + "out");
    for (auto _ : state) {
        const ZipExtractResult result = ZipExtract(pack, folder + "out");
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    DeleteDirectory(folder);
}

void BM_UnzipIntoEmptyFolder(benchmark::State& state) {
    // The check comes before any folder or pack is made, so a missing unzip leaves nothing behind.
    if (!bench::HaveCommand("unzip")) {
        state.SkipWithError("unzip is not installed");
        return;
    }
    const std::string folder = MakeTempFolder();
    const std::string pack = BuildPack(folder, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        DeleteDirectory(folder + "out");
        state.ResumeTiming();
        // -o overwrites without asking, -q keeps unzip quiet and -d names the folder to unpack
        // into.
        if (!bench::RunCommand({"unzip", "-o", "-q", pack, "-d", folder + "out"}))
            state.SkipWithError("unzip failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    DeleteDirectory(folder);
}

void BM_UnzipOverEarlierFiles(benchmark::State& state) {
    if (!bench::HaveCommand("unzip")) {
        state.SkipWithError("unzip is not installed");
        return;
    }
    const std::string folder = MakeTempFolder();
    const std::string pack = BuildPack(folder, static_cast<int>(state.range(0)));
    // An untimed unpack leaves the files that each timed run then overwrites, matching
    // BM_ZipExtractOverEarlierFiles.
    bench::RunCommand({"unzip", "-o", "-q", pack, "-d", folder + "out"});
    for (auto _ : state) {
        if (!bench::RunCommand({"unzip", "-o", "-q", pack, "-d", folder + "out"}))
            state.SkipWithError("unzip failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    DeleteDirectory(folder);
}

} // namespace

// Real time is measured because unzip runs in a child process, whose work the CPU time of the
// benchmark thread would not count.
BENCHMARK(BM_ZipExtractIntoEmptyFolder)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipIntoEmptyFolder)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipExtractOverEarlierFiles)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipOverEarlierFiles)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
