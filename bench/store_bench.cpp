// The program's own start-up on 100 parameter sets (each with full message lines and path),
// and loading and saving them, in a directory on the disk the program would use (TMPDIR,
// else /tmp). The start-up runs from the command handler's start to the mouse loop's first
// poll, when the form is complete; Save includes the flush to disk and the rename that
// replace plx.cfg, and the normal end after it; the check a Ctrl-C makes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "control/control.h"
#include "interaction/mouse.h"
#include "platform/console/display.h"
#include "platform/console/failure.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/options.h"
#include "platform/console/screen_model.h"
#include "platform/files/text_file.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "store/configuration.h"
#include "store/program_values.h"

namespace plx {
namespace {

// Nothing to show and nobody at the keyboard or the mouse: the first request for input ends
// the run. The clock is virtual so that the pause after Save costs nothing.
class QuietDisplay : public Display {
 public:
  bool PointerPresent() override { return true; }
  // A timed wait passes; any other request for input ends the run.
  void Gather(Awaiting awaiting, int) override {
    if (awaiting == Awaiting::kKey || awaiting == Awaiting::kPointer) {
      throw ProgramEnd{kExitScriptUsedUp};
    }
  }
  double SecondsSinceMidnight() override {
    clock_ = (clock_ + 1) % 86'400'000;
    return static_cast<double>(clock_) / 1000.0;
  }
  std::string CurrentDate() override { return "12-22-2026"; }
  void Present() override {}
  void Close(int) override {}

 private:
  long clock_ = 43'200'000;
};

std::string HundredSets() {
  std::string bytes;
  for (int i = 1; i <= 100; ++i) {
    const std::string full(76, static_cast<char>('A' + i % 26));
    bytes += i % 2 ? "D 135," + std::to_string(i % 8) : "I 03-15-1994," + std::to_string(i);
    bytes += "\r\n";
    for (const char* start : {"1 ", "2 ", "3 ", "C:"}) bytes += start + full + "\r\n";
  }
  return bytes;
}

// As at program start: nothing loaded yet, so every load opens plx.cfg anew (and Save checks
// it against that load alone).
void Fresh() {
  AbandonTextFile();
  ResetScreen();
  ResetProgramValues();
  registerBlock = RegisterBlock{};  // DetectMouse asks with the block the program starts with
  ResetMouseDriver();
  UseDisplay(std::make_unique<QuietDisplay>());
}

void WriteConfiguration() {
  std::ofstream(kConfigurationFile, std::ios::binary | std::ios::trunc) << HundredSets();
}

void BM_StartUpToTheForm(benchmark::State& state) {
  WriteConfiguration();
  for (auto _ : state) {
    Fresh();
    try {
      mouseMode = DetectMouse() != 0 ? 1 : 0;
      StartUnderCommandHandler();
    } catch (const ProgramEnd&) {
    }
  }
  if (setCount != 100 || !Screen().graphicsMode) state.SkipWithError("no form of 100 sets");
}
BENCHMARK(BM_StartUpToTheForm)->Unit(benchmark::kMicrosecond);

void BM_Load100Sets(benchmark::State& state) {
  WriteConfiguration();
  for (auto _ : state) {
    Fresh();
    LoadConfiguration();
    benchmark::DoNotOptimize(setCount);
  }
  if (setCount != 100) state.SkipWithError("the file did not load 100 sets");
}
BENCHMARK(BM_Load100Sets)->Unit(benchmark::kMicrosecond);

void BM_Save100Sets(benchmark::State& state) {
  WriteConfiguration();
  Fresh();
  LoadConfiguration();
  const ParameterSetTable loaded = parameterSetTable;
  savedDirectory = CurrentDirectory();
  for (auto _ : state) {
    state.PauseTiming();
    parameterSetTable = loaded;
    setCount = 100;
    state.ResumeTiming();
    try {
      SaveConfiguration();
    } catch (const ProgramEnd&) {
    }
  }
}
BENCHMARK(BM_Save100Sets)->Unit(benchmark::kMicrosecond);

// The Save a person makes: the first after loading, so it also checks that plx.cfg is still
// the file that was loaded (its identity and the hash of its bytes) before replacing it.
void BM_SaveAfterLoad100Sets(benchmark::State& state) {
  WriteConfiguration();
  savedDirectory = CurrentDirectory();
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    LoadConfiguration();
    state.ResumeTiming();
    try {
      SaveConfiguration();
    } catch (const ProgramEnd&) {
    }
  }
}
BENCHMARK(BM_SaveAfterLoad100Sets)->Unit(benchmark::kMicrosecond);

// What a Ctrl-C on the form costs before it quits or asks: whether a Save now would change
// plx.cfg, with nothing edited (the whole file compared) and with the last set edited.
void BM_UnsavedChangesCheck100Sets(benchmark::State& state) {
  // plx.cfg is the one here, not beside the benchmark's program.
  PlatformOptions options;
  options.directory = CurrentDirectory();
  SetOptions(options);
  WriteConfiguration();
  Fresh();
  LoadConfiguration();
  if (state.range(0) != 0) parameterSetTable[100].intervalDays = 99;
  std::string wouldWrite;
  bool unsaved = false;
  for (auto _ : state) {
    unsaved = EditsNotSaved(wouldWrite);
    benchmark::DoNotOptimize(wouldWrite);
  }
  if (unsaved != (state.range(0) != 0)) state.SkipWithError("the check gave the wrong answer");
}
BENCHMARK(BM_UnsavedChangesCheck100Sets)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::string workDirectory;

void Leave() {
  std::remove((workDirectory + "/" + kConfigurationFile).c_str());
  rmdir(workDirectory.c_str());
}

}  // namespace
}  // namespace plx

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/plx_bench_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) return 1;
  plx::workDirectory = pattern;
  std::atexit(plx::Leave);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
