// What one frame of the terminal display costs before any byte is written: the whole form
// seen as terminal cells, with thin block edges and with line-drawing edges (which also
// look at each cell's four neighbours).
#include <benchmark/benchmark.h>

#include "platform/screen_model.h"
#include "platform/terminal/cell_view.h"
#include "screen/console_services.h"
#include "screen/form.h"

namespace plx {
namespace {

void DrawTheForm() {
  ResetScreen();
  EnterGraphicsMode();
  SetColours(1, 7);
  DrawForm(7, 16);
  DrawButtons(true);
  MoveCursor(17, 1);
  WriteText("A message line of the parameter set, written as the display writes it.");
}

void ViewScreen(benchmark::State& state, terminal::EdgeStyle edges) {
  DrawTheForm();
  terminal::ShownGrid grid{};
  for (auto _ : state) {
    terminal::ViewGraphicsScreen(Screen(), grid, edges);
    benchmark::DoNotOptimize(grid);
  }
}

void BM_ViewThinBlocks(benchmark::State& state) {
  ViewScreen(state, terminal::EdgeStyle::kThinBlocks);
}
void BM_ViewLineDrawing(benchmark::State& state) {
  ViewScreen(state, terminal::EdgeStyle::kLineDrawing);
}
BENCHMARK(BM_ViewThinBlocks);
BENCHMARK(BM_ViewLineDrawing);

}  // namespace
}  // namespace plx

BENCHMARK_MAIN();
