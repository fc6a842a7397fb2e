// Filling the report list: rows of nine cells built on a worker and handed to the list in one batch.
// The peer is building the same rows alone, which the worker does anyway, so the ratio shows what the
// list adds; the window-thread part is timed on its own, as is the cell-by-cell way of filling it.
#include "kit/SuperlistboxEx.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <string>
#include <vector>

namespace {

SuperlistboxEx* List = nullptr;

std::vector<ReportRow> CatalogueRows(int count) {
    std::vector<ReportRow> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        const std::string number = std::to_string(n);
        rows.push_back({{"穿越火线辅助工具 " + number, "更新日期：2014-05-01"},
                        {},
                        {"软件大小", number + ".5 MB"},
                        {"立即打开", ""},
                        {"资1", ""},
                        {"图" + number, ""},
                        {"一款常用的辅助工具，支持最新版本，界面简洁，功能齐全。编号 " + number, ""},
                        {"解压后运行主程序，按提示操作即可。", ""},
                        {"http://127.0.0.1:18650/files/tool-" + number + ".zip", ""}});
    }
    return rows;
}

// The worker's share, and the peer of everything below.
void BM_BuildRowsOnly(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<ReportRow> rows = CatalogueRows(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(rows.data());
        // Freed outside the timing, as the list's rows are below.
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The warm-up lets the first run take its memory from the machine before timing starts.
BENCHMARK(BM_BuildRowsOnly)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);

// Worker and window thread together: build, hand over in one batch, paint what shows.
void BM_BuildAndAddRows(benchmark::State& state) {
    for (auto _ : state) {
        List->addRows(CatalogueRows(static_cast<int>(state.range(0))));
        List->viewport()->repaint();
        state.PauseTiming();
        List->deleteAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildAndAddRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The window thread alone: take the batch and paint what shows.
void BM_AddRowsWindowThread(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ReportRow> rows = CatalogueRows(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        List->addRows(std::move(rows));
        List->viewport()->repaint();
        state.PauseTiming();
        List->deleteAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddRowsWindowThread)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Emptying a full list before a category loads again (window thread).
void BM_DeleteAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        List->addRows(CatalogueRows(static_cast<int>(state.range(0))));
        state.ResumeTiming();
        List->deleteAll();
        List->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeleteAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The other way to fill: one row at a time and ten cell writes per row, each a change the view hears of.
void BM_AddRowByRowCellByCell(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<ReportRow> rows = CatalogueRows(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (const ReportRow& cells : rows) {
            const int row = List->addRow();
            for (int column = 1; column <= 9; ++column) {
                const ReportCell& cell = cells[static_cast<size_t>(column - 1)];
                if (!cell.title.empty())
                    List->setCellTitle(row, column, cell.title);
                if (!cell.extra.empty())
                    List->setCellExtraText(row, column, cell.extra);
            }
        }
        List->viewport()->repaint();
        state.PauseTiming();
        List->deleteAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Each insertion costs the view time in proportion to the rows it already has, so this grows faster than
// the row count; 100,000 rows this way take about a minute.
BENCHMARK(BM_AddRowByRowCellByCell)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the process, so each run measures the work rather than the machine handing
    // fresh pages over on first touch (costly on virtual machines, and the same for every way of filling).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 28);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SuperlistboxEx list;
    list.resize(550, 370);
    const struct {
        const char* title;
        int width, kind;
    } columns[] = {{"资源名称", 370, 7}, {"更新时间", 0, 0}, {"文件大小", 80, 7},
                   {"立即打开", 80, 2},  {"资源类型", 0, 0}, {"资源图标类型", 0, 0},
                   {"资源详情", 0, 0},   {"使用说明", 0, 0}, {"地址", 0, 0}};
    for (const auto& column : columns)
        list.insertColumn(list.columnCount() + 1, column.width, column.title, column.kind, 0x808080);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list))
        return 1;
    List = &list;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
