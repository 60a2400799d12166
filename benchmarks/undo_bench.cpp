// Undo speed and memory: 1,000 move steps on a card of 1,000 items, each step moving one item
// as a drag does (recorded, then pushed). Undoing all of them should cost no more than twice
// doing them, and the stack should hold well under 1 MB, since a step keeps only the cells it
// changed.
//
//   build/benchmarks/undo_bench
//
// Counters: `stack_bytes`, the stack's memory after the 1,000 steps; on the undo benchmark
// `undo_per_do`, the time of undoing all steps divided by the time of doing them.
#include "editor/document/card_step.h"
#include "editor/document/doc_state.h"
#include "editor/document/undo_stack.h"
#include "editor/items/item_operations.h"
#include "editor/items/item_table.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

constexpr int kItems = 1000;
constexpr int kSteps = 1000;

struct Card {
    DocState doc;
    ItemTable items;
    UndoStack stack{kSteps};

    Card()
    {
        ResetDocState(doc, items);
        for (int k = 0; k < kItems; ++k)
            NodeCreate(doc, items, ItemKind::Label, 57 * (k % 40), 57 * (k / 40), 57 * (k % 40) + 1134, 57 * (k / 40) + 567);
    }

    // Step k moves item k + 1 by one grid step right and down.
    void doSteps()
    {
        const QString name = u"移動"_s;
        for (int k = 0; k < kSteps; ++k) {
            const qint16 id = qint16(k % kItems + 1);
            CardStepRecorder recorder(doc, items);
            items.setCell(id, ItemColumn::Left, Value::int32(items.cell(id, ItemColumn::Left).toInt() + 57));
            items.setCell(id, ItemColumn::Top, Value::int32(items.cell(id, ItemColumn::Top).toInt() + 57));
            stack.push(recorder.finish(name));
        }
    }

    void undoAll()
    {
        while (stack.undo(doc, items)) {
        }
    }
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_DoMoveSteps(benchmark::State &state)
{
    Card card;
    for (auto _ : state) {
        card.doSteps();
        state.PauseTiming();
        state.counters["stack_bytes"] = double(card.stack.memoryBytes());
        card.undoAll();
        card.stack.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_DoMoveSteps)->Unit(benchmark::kMillisecond);

void BM_UndoMoveSteps(benchmark::State &state)
{
    Card card;
    double doing = 0;
    double undoing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        card.stack.clear();
        const auto start = std::chrono::steady_clock::now();
        card.doSteps();
        doing += Seconds(std::chrono::steady_clock::now() - start);
        state.counters["stack_bytes"] = double(card.stack.memoryBytes());
        state.ResumeTiming();

        const auto undoStart = std::chrono::steady_clock::now();
        card.undoAll();
        undoing += Seconds(std::chrono::steady_clock::now() - undoStart);
    }
    state.counters["undo_per_do"] = doing > 0 ? undoing / doing : 0;
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_UndoMoveSteps)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
