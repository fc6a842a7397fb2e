// Filling a catalogue page's report list from its index file, through the real page and list, against
// the least any reader must do: decode the GBK bytes and split them into lines and fields. Also the
// window thread's share of a load, which is what a user feels: emptying a full list, and taking the
// parsed rows in.
#include "catalogue/ui/CatalogPage.h"
#include "catalogue/ui/ReportRows.h"
#include "kit/SuperlistboxEx.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Catalogue {
    std::string base;
    std::unique_ptr<Globals> globals = InitGlobals();
    std::unique_ptr<CatalogPage> page;
    int lines = 0;

    explicit Catalogue(int lineCount) : lines(lineCount) {
        char pattern[] = "/tmp/catalogue_fill_bench.XXXXXX";
        base = std::string(mkdtemp(pattern)) + "/";
        globals->BaseFolder.set(base);
        std::string text;
        for (int i = 0; i < lineCount; ++i)
            text += "易语言辅助工具第" + std::to_string(i) + "版----2024-05-" + std::to_string(1 + i % 28) +
                    "----2." + std::to_string(i % 100) + "MB----资" + std::to_string(1 + i % 4) + "----图" +
                    std::to_string(i % 4) + "----一款常用的辅助工具，界面简洁，功能齐全，适合新手学习使用。" +
                    "----下载后解压运行，按提示操作即可。----http://127.0.0.1:18650/file-a" + std::to_string(i) +
                    ".html\r\n";
        const std::string folder = base + "澄岚工具箱资源/编程教学/辅助源码";
        MakeDirectory(folder);
        WriteFileBytes(folder + "/资源.txt", ToGbk(text));
        page = std::make_unique<CatalogPage>(CatalogPageId::Programming, *globals);
        page->OnCreated();
        page->resize(681, 400);
        page->show();
        QCoreApplication::processEvents();
    }
    ~Catalogue() { DeleteDirectory(base); }
    std::string path() const { return base + "澄岚工具箱资源/编程教学/辅助源码/资源.txt"; }
    SuperlistboxEx& list() const { return *page->findChild<SuperlistboxEx*>("资源"); }
};

// The peer: read, decode, split into lines and fields.
void BM_PlainSplit(benchmark::State& state) {
    Catalogue c(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string text = ToText(ReadFileBytes(c.path()));
        size_t fields = 0;
        for (const std::string& line : SplitText(text, "\r\n"))
            fields += SplitText(line, "----").size();
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole fill on the window thread, as one worker and its hand-off would do it back to back.
void BM_FillCategoryRows(benchmark::State& state) {
    Catalogue c(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CatalogPage::FillCategoryRows(c.page->handle(), 1, c.page->handle().generation->load());
        state.PauseTiming();
        if (c.list().rowCount() != c.lines)
            state.SkipWithError("rows missing");
        c.list().deleteAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Window-thread stretch 1 of a load: a full list emptied and redrawn.
void BM_WindowThreadEmptyFullList(benchmark::State& state) {
    Catalogue c(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CatalogPage::FillCategoryRows(c.page->handle(), 1, c.page->handle().generation->load());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        c.list().deleteAll();
        c.list().refresh();
        QCoreApplication::processEvents(); // the repaint
    }
}

// Window-thread stretch 2: the parsed rows taken in, the list redrawn, the two labels set.
void BM_WindowThreadTakeRows(benchmark::State& state) {
    Catalogue c(static_cast<int>(state.range(0)));
    const std::optional<std::vector<CatalogRecord>> records = ReadCatalogIndex(c.path());
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ReportRow> rows = CatalogRows(*records, "软件大小", "立即打开");
        c.list().deleteAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        c.list().addRows(std::move(rows));
        c.list().refresh();
        QCoreApplication::processEvents(); // the repaint
        state.PauseTiming();
        rows = {}; // freed outside the measured stretch, as the worker's copy is
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_PlainSplit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillCategoryRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowThreadEmptyFullList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowThreadTakeRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
