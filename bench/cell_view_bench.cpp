// What one frame of the terminal display costs before any byte is written: the whole form
// seen as terminal cells, with thin block edges and with line-drawing edges (which also
// look at each cell's four neighbours); and a typed character, for which the view kept
// from the frame before redoes only the row written into.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console/screen_model.h"
#include "platform/terminal/cell_view.h"
#include "screen/console_screen.h"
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

// What the display does for a character typed into a message line: the view kept from
// the frame before, with only the written row worked out again.
void TypeAndUpdate(benchmark::State& state, terminal::EdgeStyle edges) {
  DrawTheForm();
  terminal::ScreenView view;
  (void)view.Update(Screen(), edges);
  char typed = 'a';
  for (auto _ : state) {
    MoveCursor(17, 20);
    WriteText(std::string(1, typed));
    typed = typed == 'z' ? 'a' : static_cast<char>(typed + 1);
    benchmark::DoNotOptimize(view.Update(Screen(), edges));
  }
}

void BM_TypedCharacterThinBlocks(benchmark::State& state) {
  TypeAndUpdate(state, terminal::EdgeStyle::kThinBlocks);
}
void BM_TypedCharacterLineDrawing(benchmark::State& state) {
  TypeAndUpdate(state, terminal::EdgeStyle::kLineDrawing);
}
BENCHMARK(BM_TypedCharacterThinBlocks);
BENCHMARK(BM_TypedCharacterLineDrawing);

}  // namespace
}  // namespace plx

BENCHMARK_MAIN();
