// The headless display. The script is a list of steps used strictly in order, pushed
// into the input queue as they are asked for:
//  - a key read runs every mouse step, wait and snapshot before the next key step, then
//    pushes that key;
//  - a pointer poll takes the next step only when it is a mouse step or Ctrl-C, starts a
//    wait when it is a wait (nothing changes until the wait is over), and treats a key step
//    as the program's mistake unless a button is held (an editor opened by a press reads
//    keys while the button is still down);
//  - when the script is used up, the next request for input ends the run.
// Time is virtual: every poll and every clock reading is one millisecond, waits are free.
#include "platform/headless/headless_display.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/console/caught_signals.h"
#include "platform/console/code_page.h"
#include "platform/console/failure.h"
#include "platform/console/output_file.h"
#include "platform/console/png_image.h"
#include "platform/console/system_clock.h"
#include "platform/headless/headless_script.h"

namespace plx {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Polls in a row that a held button lets go by while a key step waits: past this the
// program is plainly not going to read the keyboard.
constexpr int kMostIdlePolls = 600'000;

std::string PictureBytes() {
  auto picture = std::make_unique<Picture>();
  RenderPicture(Screen(), *picture);
  return PngBytes(*picture);
}

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(const PlatformOptions& options)
      : options_(options),
        steps_(ReadScript(options.script)),
        clockStart_(std::llround(options.clockStart * 1000.0) % kMillisecondsPerDay) {
    // Without SA_RESTART: a run held in an output file (a FIFO nobody reads yet) is not
    // held past a signal.
    caught_ = CatchSignals({}, false);
  }

  ~HeadlessDisplay() override { ReleaseSignals(caught_); }
  HeadlessDisplay(const HeadlessDisplay&) = delete;
  HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

  // Always: --no-mouse-driver is the driver's to apply.
  bool PointerPresent() override { return true; }

  // No real time passes: a timed wait's step, and the pointer shown again, take nothing.
  // A signal that came is this wait's input, before any step.
  void Gather(Awaiting awaiting, int) override {
    const std::uint64_t before = Input().Arrivals();
    TakeStopRequests();
    if (Input().Arrivals() != before) return;
    if (awaiting == Awaiting::kKey) TakeUpToKey();
    if (awaiting == Awaiting::kPointer) TakeForPoll();
  }

  double SecondsSinceMidnight() override {
    ++elapsed_;
    return static_cast<double>((clockStart_ + elapsed_) % kMillisecondsPerDay) / 1000.0;
  }

  std::string CurrentDate() override { return SystemDate(); }

  void Present() override {}

  void Close(int) override {
    // The files of the end are written on every way out, whatever the status; one that
    // cannot be written is reported but does not change how the run ended.
    const auto attempt = [](const char* what, const std::string& path, auto bytes) {
      if (path.empty()) return;
      try {
        WriteOutputFile(path, bytes());
      } catch (const OutputRefused& refused) {
        std::fprintf(stderr, "%s\n", Escaped(RefusalLine(what, refused)).c_str());
      }
    };
    attempt("--screen", options_.screenFile, [] { return ScreenText(Screen()); });
    attempt("--png", options_.pngFile, PictureBytes);
    ReleaseSignals(caught_);
  }

 private:
  // A key read: every mouse step, wait and snapshot up to the next key, then that key.
  void TakeUpToKey() {
    // A key read waits out a wait that a poll began.
    if (waitEnds_ >= 0) elapsed_ = std::max(elapsed_, waitEnds_);
    waitEnds_ = -1;
    for (;;) {
      const Step& step = Next();
      ++next_;
      switch (step.kind) {
        case Step::Kind::kKey:
          idlePolls_ = 0;
          Input().PushKey(step.key);
          return;
        case Step::Kind::kInterrupt:
          Input().Push({InputEvent::Kind::kInterrupt});
          return;
        case Step::Kind::kWait:
          elapsed_ += step.milliseconds;
          break;
        case Step::Kind::kSnapshot:
          Snapshot(step);
          break;
        default:
          Apply(step, false);
          break;
      }
    }
  }

  // A poll: one millisecond, and at most one mouse step; a wait holds everything as it is
  // for its length.
  void TakeForPoll() {
    ++elapsed_;
    if (waitEnds_ >= 0) {
      if (elapsed_ < waitEnds_) return;
      waitEnds_ = -1;
    }
    for (;;) {
      const Step& step = Next();
      switch (step.kind) {
        case Step::Kind::kSnapshot:
          ++next_;
          Snapshot(step);
          continue;
        case Step::Kind::kWait:
          ++next_;
          if (step.milliseconds == 0) continue;
          waitEnds_ = elapsed_ + step.milliseconds;
          return;
        case Step::Kind::kInterrupt:
          ++next_;
          Input().Push({InputEvent::Kind::kInterrupt});
          return;
        case Step::Kind::kKey:
          // An editor opened by a press reads keys while the button is still down.
          if (Input().Latest().buttons == 0 || ++idlePolls_ > kMostIdlePolls) {
            throw UsageError{"plx_cfg: " + options_.script + ":" + std::to_string(step.line) +
                             ": the script typed a key where nothing reads the keyboard"};
          }
          return;
        default:
          ++next_;
          Apply(step, true);
          return;
      }
    }
  }

  const Step& Next() {
    if (next_ >= steps_.size()) throw ProgramEnd{kExitScriptUsedUp};
    return steps_[next_];
  }

  // A poll's step is a change for that poll; the steps a key read runs only move the
  // pointer and its buttons to where the next poll finds them.
  void Apply(const Step& step, bool forPoll) {
    idlePolls_ = 0;
    InputQueue& input = Input();
    PointerState pointer = input.Latest();
    switch (step.kind) {
      case Step::Kind::kPress:
        pointer = PointerState{step.buttons, step.x, step.y};
        break;
      case Step::Kind::kRelease:
        pointer.buttons = 0;
        break;
      case Step::Kind::kMove:
        pointer.x = step.x;
        pointer.y = step.y;
        break;
      default:
        return;
    }
    if (forPoll) {
      input.PushPointer(pointer);
    } else {
      input.ResetPointer(pointer);
    }
  }

  // NAME.txt and NAME.png, NAME taken from the directory current at start unless it is
  // absolute; like every output file, never plx.cfg or one of its own files, by any name.
  void Snapshot(const Step& step) const {
    const std::string base =
        step.name.front() == '/' ? step.name : options_.startDirectory + "/" + step.name;
    try {
      WriteOutputFile(base + ".txt", ScreenText(Screen()));
      WriteOutputFile(base + ".png", PictureBytes());
    } catch (const OutputRefused& refused) {
      // A snapshot into a FIFO nobody read, given up for a signal to stop: the run ends
      // as that signal asks.
      TakeStopRequests();
      if (const auto status = Input().Closing()) throw ProgramEnd{*status};
      throw UsageError{
          RefusalLine(options_.script + ":" + std::to_string(step.line) + ": snapshot", refused)};
    }
  }

  PlatformOptions options_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::int64_t clockStart_;
  std::int64_t elapsed_ = 0;
  std::int64_t waitEnds_ = -1;  // while a wait a poll began lasts: when it is over
  int idlePolls_ = 0;
  int caught_ = 0;  // the signals' catch
};

}  // namespace

std::unique_ptr<Display> MakeHeadlessDisplay(const PlatformOptions& options) {
  if (options.script.empty()) {
    throw UsageError{"plx_cfg: the headless display needs --script=FILE (see --help)"};
  }
  return std::make_unique<HeadlessDisplay>(options);
}

std::string ScreenText(const ScreenModel& screen) {
  std::string text;
  for (const auto& row : ShownCells(screen)) {
    std::string bytes;
    for (const Cell& cell : row) bytes += static_cast<char>(cell.character);
    text += Cp437ToUtf8(bytes);
    text += '\n';
  }
  return text;
}

}  // namespace plx
