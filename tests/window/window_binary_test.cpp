// The real plx_cfg in a window on an Xvfb desktop, driven by real pointer and key events:
// what it shows, read back from the X server at scale 1, must be the headless picture of
// the same input pixel for pixel (with the driver's arrow where the pointer is), and
// closing the window must leave plx.cfg as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/console/png_image.h"
#include "platform/console/screen_model.h"
#include "platform/window/pointer_arrow.h"
#include "screen/console_screen.h"
#include "support/files_and_scripts.h"
#include "support/run_binary.h"
#include "window/virtual_x.h"

namespace plx::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kExample = ReadFileBytes(PLX_SOURCE_DIR "/examples/plx.cfg");

// Points of the form the steps click: inside the Sunday box, the Next and Save buttons,
// and a place where nothing reacts.
constexpr int kSundayX = 66, kSundayY = 48;
constexpr int kNextX = 577, kNextY = 132;
constexpr int kSaveX = 577, kSaveY = 104;
constexpr int kRestX = 450, kRestY = 300;

// plx_cfg in a window, in a directory of its own, as a desktop launcher would start it:
// no terminal on its standard streams.
class WindowRun {
 public:
  // `videoDriver`: SDL_VIDEODRIVER for the run (unset without it).
  WindowRun(const TempDir& dir, const std::string& display,
            const std::vector<std::string>& arguments, const std::string* config,
            bool chooseDisplay = false, const char* videoDriver = nullptr)
      : dir_(dir) {
    fs::create_directories(dir.File("run"));
    fs::copy_file(PLX_BINARY, dir.File("plx_cfg"), fs::copy_options::overwrite_existing);
    if (config != nullptr) WriteFileBytes(dir.File("plx.cfg"), *config);
    std::vector<std::string> argv = {"./plx_cfg"};
    if (!chooseDisplay) {
      argv.push_back("--display=window");
      argv.push_back("--scale=1");
    }
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      if (display.empty()) {
        unsetenv("DISPLAY");
      } else {
        setenv("DISPLAY", display.c_str(), 1);
      }
      unsetenv("WAYLAND_DISPLAY");
      if (videoDriver == nullptr) {
        unsetenv("SDL_VIDEODRIVER");
      } else {
        setenv("SDL_VIDEODRIVER", videoDriver, 1);
        // What such a driver loads and unloads again (EGL and a GL driver) keeps its
        // allocations to the end, and a leak report of an unloaded library names no module
        // that a suppression could match: no leak check for these runs.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      }
      const int in = open("/dev/null", O_RDONLY);
      const int out = open("run/out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("run/err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(raw[0], raw.data());
      _exit(127);
    }
  }

  ~WindowRun() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }

  // The exit status once the program has ended, or -1 if it did not within the timeout.
  // The exit status, or -1 when the program still runs after `timeout`.
  int WaitForExit(Clock::duration timeout = kWindowTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (status_ < 0 && Clock::now() < deadline) {
      int wait = 0;
      const pid_t done = waitpid(pid_, &wait, WNOHANG);
      if (done == pid_) {
        status_ = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    return status_;
  }

  std::string Errors() const { return ReadFileBytes(dir_.File("run/err")); }

 private:
  const TempDir& dir_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// One step of input, as a headless script line and as the same real events.
struct Step {
  std::string script;                // e.g. "click 66 48", "key TAB"
  std::vector<std::string> xdo;      // xdotool arguments; "WINDOW" stands for the window id
  int pointerX = -1, pointerY = -1;  // where the pointer is after it (mouse mode)
};

Step Click(int x, int y) {
  return {"click " + std::to_string(x) + " " + std::to_string(y),
          {"mousemove", "--sync", "--window", "WINDOW", std::to_string(x), std::to_string(y),
           "click", "1"},
          x,
          y};
}

Step Key(const std::string& scriptName, const std::string& xdoName) {
  return {"key " + scriptName, {"key", xdoName}};
}

Step Type(const std::string& text) {
  return {"type " + text, {"type", text}};
}

// What the headless display shows after these steps: the picture at the first input the
// script has no step for.
WindowImage HeadlessPicture(const std::vector<Step>& steps,
                            const std::vector<std::string>& arguments, const std::string* config) {
  TempDir dir;
  RunOptions options;
  for (const Step& step : steps) options.script += step.script + "\n";
  options.arguments = arguments;
  options.withConfig = config != nullptr;
  if (config != nullptr) options.config = *config;
  options.pngFile = dir.File("picture.png");
  const RunResult result = RunPlxCfg(dir, options);
  EXPECT_EQ(result.status, kExitScriptUsedUp) << result.err;
  auto picture = std::make_unique<Picture>();
  EXPECT_TRUE(ReadPng(options.pngFile, *picture)) << "no headless picture";
  return ImageOf(*picture);
}

WindowImage WithArrow(const WindowImage& image, int x, int y) {
  auto picture = std::make_unique<Picture>();
  for (int row = 0; row < kSurfaceHeight; ++row) {
    for (int column = 0; column < kSurfaceWidth; ++column) {
      (*picture)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          image.At(column, row);
    }
  }
  DrawPointerArrow(*picture, x, y);
  return ImageOf(*picture);
}

// The text screen as the program leaves it after writing these lines from the top.
WindowImage TextScreen(const std::vector<std::string>& lines) {
  ResetScreen();
  SetColours(7, 0);
  ClearScreen();
  for (const std::string& line : lines) WriteText(line, true);
  auto picture = std::make_unique<Picture>();
  RenderPicture(Screen(), *picture);
  return ImageOf(*picture);
}

void SavePng(const WindowImage& image, const std::string& path) {
  if (image.width != kSurfaceWidth || image.height != kSurfaceHeight) return;
  auto picture = std::make_unique<Picture>();
  for (int row = 0; row < kSurfaceHeight; ++row) {
    for (int column = 0; column < kSurfaceWidth; ++column) {
      (*picture)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          image.At(column, row);
    }
  }
  WritePng(path, *picture);
}

class WindowBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.running()) << x_.problem(); }

  void Start(const std::vector<std::string>& arguments, const std::string* config) {
    run_ = std::make_unique<WindowRun>(dir_, x_.name(), arguments, config);
    window_ = WaitForWindowOf(x_.name(), run_->pid());
    ASSERT_NE(window_, 0u) << "no window appeared: " << run_->Errors();
  }

  void Perform(const Step& step) {
    std::vector<std::string> arguments = step.xdo;
    for (std::string& argument : arguments) {
      if (argument == "WINDOW") argument = std::to_string(window_);
    }
    ASSERT_TRUE(Xdotool(x_.name(), arguments)) << step.script;
  }

  void MovePointer(int x, int y) {
    ASSERT_TRUE(Xdotool(x_.name(), {"mousemove", "--sync", "--window", std::to_string(window_),
                                    std::to_string(x), std::to_string(y)}));
  }

  // Waits until the window shows `expected`; on failure both pictures are kept beside the
  // tests for a look.
  void ExpectWindowShows(const WindowImage& expected, const std::string& what) {
    WindowImage shown;
    const bool same = WaitForImage(client_, window_, expected, shown);
    EXPECT_TRUE(same) << what << ": " << DescribeDifference(expected, shown);
    if (!same) {
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      SavePng(shown, "window_" + name + "_shown.png");
      SavePng(expected, "window_" + name + "_expected.png");
    }
    last_ = shown;
  }

  // Waits until the window shows the form as a run with these arguments starts, with the
  // driver's arrow at the rest point in mouse operation: only from then on does the program
  // take presses (those made while the pointer is hidden are forgotten, as the driver's
  // are), and a loaded machine may take a while to get there after the window appears.
  void WaitForForm(const std::vector<std::string>& arguments, const std::string* config) {
    WindowImage start = HeadlessPicture({}, arguments, config);
    if (std::find(arguments.begin(), arguments.end(), "/M") == arguments.end()) {
      MovePointer(kRestX, kRestY);
      start = WithArrow(start, kRestX, kRestY);
    }
    ExpectWindowShows(start, "the form at start");
  }

  // Each step in the window, then the window compared with the headless picture of the
  // steps so far.
  void ExpectSameAsHeadless(const std::vector<std::string>& arguments, const std::string* config,
                            const std::vector<Step>& steps, bool mouse) {
    std::vector<Step> done;
    int px = kRestX, py = kRestY;
    if (mouse) MovePointer(px, py);
    const auto check = [&](const std::string& what) {
      WindowImage expected = HeadlessPicture(done, arguments, config);
      if (mouse) expected = WithArrow(expected, px, py);
      ExpectWindowShows(expected, what);
    };
    check("at start");
    for (const Step& step : steps) {
      Perform(step);
      done.push_back(step);
      if (step.pointerX >= 0) {
        px = step.pointerX;
        py = step.pointerY;
      }
      check("after " + step.script);
      if (HasFailure()) return;
    }
  }

  VirtualScreen x_;
  XClient client_{x_.name()};
  TempDir dir_;
  std::unique_ptr<WindowRun> run_;
  std::uint32_t window_ = 0;
  WindowImage last_;
};

TEST_F(WindowBinaryTest, MouseOperationShowsTheHeadlessPictureWithTheArrow) {
  Start({}, &kExample);
  const std::vector<Step> steps = {Click(kSundayX, kSundayY), Click(kNextX, kNextY)};
  ExpectSameAsHeadless({}, &kExample, steps, true);
  // The README's picture of the window, when asked for: the pointer on the Next button.
  const char* shot = std::getenv("PLX_WINDOW_SCREENSHOT");
  if (shot != nullptr && *shot != '\0' && !HasFailure()) {
    MovePointer(kNextX + 6, kNextY + 3);
    ExpectWindowShows(WithArrow(HeadlessPicture(steps, {}, &kExample), kNextX + 6, kNextY + 3),
                      "the picture for the README");
    SavePng(last_, shot);
  }
}

TEST_F(WindowBinaryTest, KeyboardWalkShowsTheHeadlessPicture) {
  // /M: no pointer at all, so the window must be the headless picture exactly.
  Start({"/M"}, &kExample);
  ExpectSameAsHeadless(
      {"/M"}, &kExample,
      {Key("TAB", "Tab"), Key("SPACE", "space"), Key("TAB", "Tab"), Key("n", "n"),
       Key("TAB", "Tab"), Key("TAB", "Tab"), Type("7"), Key("ENTER", "Return"), Type("2"),
       Key("BACKSPACE", "BackSpace"), Type("9"), Key("ENTER", "Return")},
      false);
}

TEST_F(WindowBinaryTest, TextScreenMessagesShownBeforeTheForm) {
  // Without plx.cfg the not-found notice, with where Save puts the new one, stays 3 seconds
  // on the text screen.
  Start({}, nullptr);
  ExpectWindowShows(TextScreen({"Configuration file not found, creating new one.",
                                "plx.cfg will be created in " + dir_.path() + " by Save."}),
                    "the not-found notice");
  MovePointer(kRestX, kRestY);
  ExpectWindowShows(WithArrow(HeadlessPicture({}, {}, nullptr), kRestX, kRestY), "the empty form");
}

TEST_F(WindowBinaryTest, FatalMessageShownOnTheTextScreenThenTheWindowCloses) {
  const std::string cutShort = "D 246,4\r\nWeekly backup\r\n";
  Start({}, &cutShort);
  ExpectWindowShows(TextScreen({"Unrecoverable error :  62 "}), "the fatal message");
  EXPECT_EQ(run_->WaitForExit(), kExitUnrecoverable);
  EXPECT_EQ(ReadFileBytes(dir_.File("plx.cfg")), cutShort);
}

TEST_F(WindowBinaryTest, SaveWritesWhatTheHeadlessRunWrites) {
  Start({}, &kExample);
  WaitForForm({}, &kExample);
  const std::vector<Step> steps = {Click(kSundayX, kSundayY), Click(kSaveX, kSaveY)};
  for (const Step& step : steps) Perform(step);
  EXPECT_EQ(run_->WaitForExit(), kExitSaved) << run_->Errors();

  TempDir headless;
  RunOptions options;
  for (const Step& step : steps) options.script += step.script + "\n";
  options.config = kExample;
  const RunResult result = RunPlxCfg(headless, options);
  ASSERT_EQ(result.status, kExitSaved) << result.err;
  const std::string written = ReadFileBytes(dir_.File("plx.cfg"));
  EXPECT_NE(written, kExample);  // Sunday was switched on
  EXPECT_EQ(written, ReadFileBytes(headless.File("plx.cfg")));
}

TEST_F(WindowBinaryTest, DateOptionIsTodayInTheWindowToo) {
  // A last run without a month is saved with today's date: --date's, not the machine's.
  const std::string config = "I 00-15-1994,7\r\nm\r\n\r\n\r\nC:\\A.BAT\r\n";
  Start({"--date=07-04-1996"}, &config);
  WaitForForm({"--date=07-04-1996"}, &config);
  Perform(Click(kSaveX, kSaveY));
  EXPECT_EQ(run_->WaitForExit(), kExitSaved) << run_->Errors();
  EXPECT_EQ(ReadFileBytes(dir_.File("plx.cfg")), "I 07-04-1996,7\r\nm\r\n\r\n\r\nC:\\A.BAT\r\n");
}

// With an edit on the form, the close button first asks (as Ctrl-C does: the question over
// row 25, pixel for pixel as headless), the second close within 3 seconds ends the editor.
// A SIGINT is Ctrl-C too.
TEST_F(WindowBinaryTest, ClosingTheWindowTwiceEndsWith130AndLeavesPlxCfgAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<Step> steps;  // an edit in memory first, which must not reach the file
    bool bySignal;            // SIGINT instead of the close button
  };
  const Case cases[] = {
      {"mouse loop", {}, {Click(kSundayX, kSundayY)}, false},
      {"keyboard walk", {"/M"}, {Key("TAB", "Tab"), Key("SPACE", "space")}, false},
      {"SIGINT, mouse loop", {}, {Click(kSundayX, kSundayY)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WindowRun run(dir, x_.name(), c.arguments, &kExample);
    window_ = WaitForWindowOf(x_.name(), run.pid());
    ASSERT_NE(window_, 0u) << run.Errors();
    const bool mouse = c.arguments.empty();
    WaitForForm(c.arguments, &kExample);
    WindowImage expected = HeadlessPicture(c.steps, c.arguments, &kExample);
    if (mouse) expected = WithArrow(expected, c.steps.back().pointerX, c.steps.back().pointerY);
    for (const Step& step : c.steps) Perform(step);
    ExpectWindowShows(expected, "the edit");
    // The question over row 25, as the headless display shows it after Ctrl-C.
    std::vector<Step> asked = c.steps;
    asked.push_back(Key("CTRL-C", "ctrl+c"));
    WindowImage question = HeadlessPicture(asked, c.arguments, &kExample);
    if (mouse) question = WithArrow(question, c.steps.back().pointerX, c.steps.back().pointerY);
    const auto close = [&] {
      return c.bySignal ? kill(run.pid(), SIGINT) == 0 : client_.RequestClose(window_);
    };
    ASSERT_TRUE(close());
    ExpectWindowShows(question, "the question");
    EXPECT_EQ(run.WaitForExit(100ms), -1) << "the first close ended the editor";
    ASSERT_TRUE(close());
    EXPECT_EQ(run.WaitForExit(), 130);
    EXPECT_EQ(run.Errors(),
              "plx_cfg: quit without saving; " + dir.File("plx.cfg") + " is unchanged\n");
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kExample);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"plx.cfg", "plx_cfg", "run"}));
  }
}

// A hang-up or SIGTERM to the window, with the form shown: the run ends with 128 + the
// signal and plx.cfg as it was; an edit not saved is in a rescue file of the user's alone,
// exactly what Save would have written, which the last line names.
TEST_F(WindowBinaryTest, HangUpAndTerminateKeepTheEditsInARescueFile) {
  const std::vector<Step> edit = {Click(kSundayX, kSundayY)};
  TempDir headless;
  RunOptions saving;
  for (const Step& step : edit) saving.script += step.script + "\n";
  saving.script += Click(kSaveX, kSaveY).script + "\n";
  saving.config = kExample;
  const RunResult saved = RunPlxCfg(headless, saving);
  ASSERT_EQ(saved.status, kExitSaved) << saved.err;
  const std::string saveWrites = ReadFileBytes(headless.File("plx.cfg"));
  ASSERT_NE(saveWrites, kExample);
  const WindowImage form = WithArrow(HeadlessPicture({}, {}, &kExample), kRestX, kRestY);
  const WindowImage edited = WithArrow(HeadlessPicture(edit, {}, &kExample), kSundayX, kSundayY);

  for (const int signal : {SIGHUP, SIGTERM}) {
    for (const bool edits : {true, false}) {
      SCOPED_TRACE(std::string(sigabbrev_np(signal)) + (edits ? " edited" : " unchanged"));
      TempDir dir;
      WindowRun run(dir, x_.name(), {}, &kExample);
      window_ = WaitForWindowOf(x_.name(), run.pid());
      ASSERT_NE(window_, 0u) << run.Errors();
      // No --sync: the pointer may be there already from the case before.
      Perform(
          {"",
           {"mousemove", "--window", "WINDOW", std::to_string(kRestX), std::to_string(kRestY)}});
      // The form first: a click before it is there would be lost.
      ExpectWindowShows(form, "the form");
      if (edits) {
        for (const Step& step : edit) Perform(step);
        ExpectWindowShows(edited, "the edit");
      }
      ASSERT_EQ(kill(run.pid(), signal), 0);
      EXPECT_EQ(run.WaitForExit(), 128 + signal);
      EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kExample);
      const std::string errors = run.Errors();
      const std::string unchanged = "plx_cfg: ended by SIG" + std::string(sigabbrev_np(signal)) +
                                    " without saving; " + dir.File("plx.cfg") + " is unchanged";
      const std::string rescue = RescueNamedIn(errors);
      if (!edits) {
        EXPECT_EQ(errors, unchanged + "\n");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
          left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"plx.cfg", "plx_cfg", "run"}));
        continue;
      }
      EXPECT_EQ(errors, unchanged + "; your edits were kept in " + rescue + "\n");
      EXPECT_EQ(ReadFileBytes(rescue), saveWrites);
      struct stat info {};
      ASSERT_EQ(stat(rescue.c_str(), &info), 0) << rescue;
      EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
  }
}

// Where SDL waits by itself (here its off-screen driver, as on a desktop other than X),
// a signal still reaches the editor waiting for input.
TEST_F(WindowBinaryTest, ASignalEndsTheWaitWhereSdlWaitsByItself) {
  TempDir dir;
  WindowRun run(dir, "", {"--trace=run/trace"}, &kExample, false, "offscreen");
  const auto shown = [&] { return Has(ReadFileBytes(dir.File("run/trace")), "Parameter Set"); };
  for (const auto end = Clock::now() + kWindowTimeout; !shown() && Clock::now() < end;) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(shown()) << run.Errors();
  std::this_thread::sleep_for(200ms);  // into the mouse loop's wait
  ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
  EXPECT_EQ(run.WaitForExit(), 128 + SIGTERM) << run.Errors();
  EXPECT_EQ(run.Errors(),
            "plx_cfg: ended by SIGTERM without saving; " + dir.File("plx.cfg") + " is unchanged\n");
}

TEST_F(WindowBinaryTest, WindowIsTheChoiceWithoutATerminalWhenADesktopIsThere) {
  WindowRun run(dir_, x_.name(), {}, &kExample, /*chooseDisplay=*/true);
  window_ = WaitForWindowOf(x_.name(), run.pid());
  ASSERT_NE(window_, 0u) << run.Errors();
  ASSERT_TRUE(client_.RequestClose(window_));
  EXPECT_EQ(run.WaitForExit(), 130);
}

TEST_F(WindowBinaryTest, WithoutADesktopAOneLineErrorAndStatus2) {
  struct Case {
    const char* name;
    bool chooseDisplay;
  } cases[] = {{"--display=window", false}, {"no display chosen", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WindowRun run(dir, "", {}, &kExample, c.chooseDisplay);
    EXPECT_EQ(run.WaitForExit(), kExitUsage);
    const std::string errors = run.Errors();
    EXPECT_EQ(errors.rfind("plx_cfg: ", 0), 0u) << errors;
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;  // exactly one line
    EXPECT_NE(errors.find("display"), std::string::npos) << errors;
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kExample);
  }
}

// A person's presses on the buttons: a click acts once, a held button again every 0.3
// seconds (Clear at 0 and 0.3 in a 0.45-second press; Next at 0, 0.3, 0.6 and 0.9 in one
// of 1.05 seconds).
TEST_F(WindowBinaryTest, ButtonsActOncePerClickAndRepeatAtAPersonsPaceWhileHeld) {
  constexpr int kClearX = 577, kClearY = 188;
  const std::string five = Records(5);
  // No --sync: the pointer may be there already, and xdotool would wait for it to move.
  const auto press = [](int x, int y, const char* seconds) {
    return std::vector<std::string>{
        "mousemove", "--window", "WINDOW", std::to_string(x), std::to_string(y),
        "mousedown", "1",        "sleep",  seconds,           "mouseup",
        "1",         "sleep",    "0.2"};
  };
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> presses;
    std::string saved;
  } cases[] = {
      {"Clear pressed 0.05 s", {press(kClearX, kClearY, "0.05")}, five.substr(Records(1).size())},
      {"Clear held 0.45 s", {press(kClearX, kClearY, "0.45")}, five.substr(Records(2).size())},
      {"Next held 1.05 s, then Clear",
       {press(kNextX, kNextY, "1.05"), press(kClearX, kClearY, "0.05")},
       Records(4)},
      {"Next clicked twice, then Clear",
       {press(kNextX, kNextY, "0.05"), press(kNextX, kNextY, "0.05"),
        press(kClearX, kClearY, "0.05")},
       Records(2) + five.substr(Records(3).size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WindowRun run(dir, x_.name(), {}, &five);
    window_ = WaitForWindowOf(x_.name(), run.pid());
    ASSERT_NE(window_, 0u) << run.Errors();
    WaitForForm({}, &five);
    for (const auto& presses : c.presses) Perform({"", presses});
    Perform(Click(kSaveX, kSaveY));
    ASSERT_EQ(run.WaitForExit(), kExitSaved) << run.Errors();
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), c.saved);
  }
}

// Keys typed with no field open reach no field, and a click made while a line is open does
// not open the line clicked once the first is done.
TEST_F(WindowBinaryTest, KeysWithNoFieldOpenAndClicksDuringAnEditGoNowhere) {
  const std::string config = Record("I 01-02-1999,5", "beta", "C:\\B.BAT");
  Start({}, &config);
  WaitForForm({}, &config);
  // At each point where the editor waits, the window is first seen as the headless run of
  // the steps so far shows it (no arrow while a line is open): what comes next meets the
  // state it is meant for. The keys that reach no field have no headless step.
  std::vector<Step> done;
  const auto step = [&](const Step& next) {
    Perform(next);
    done.push_back(next);
  };
  const auto reached = [&](const char* what, bool pointerShown) {
    WindowImage expected = HeadlessPicture(done, {}, &config);
    int x = kRestX, y = kRestY;
    for (const Step& made : done) {
      if (made.pointerX >= 0) std::tie(x, y) = std::pair(made.pointerX, made.pointerY);
    }
    if (pointerShown) expected = WithArrow(expected, x, y);
    ExpectWindowShows(expected, what);
  };
  Perform(Type("12"));    // nothing open
  step(Click(180, 145));  // the month
  step(Type("07"));
  reached("the month typed, its field closed", true);
  Perform(Key("TAB", "Tab"));  // nothing open
  step(Click(300, 229));       // message line 1
  step(Type("abc"));
  reached("message line 1 open", false);
  step(Click(300, 328));  // the path, while line 1 is open
  step(Type("def"));
  step(Key("ENTER", "Return"));
  reached("message line 1 closed", true);
  Perform(Type("X"));  // nothing open again
  Perform(Click(kSaveX, kSaveY));
  ASSERT_EQ(run_->WaitForExit(), kExitSaved) << run_->Errors();
  EXPECT_EQ(ReadFileBytes(dir_.File("plx.cfg")), Record("I 07-02-1999,5", "abcdef", "C:\\B.BAT"));
}

// The window's title says which set is shown and when it is due, and follows the schedule
// as it is edited.
TEST_F(WindowBinaryTest, TitleSaysWhenTheSetShownIsDue) {
  Start({"--date=12-22-2026"}, &kExample);
  const auto title = [&]() {
    std::string name;
    RunWithDisplay(x_.name(), {"xdotool", "getwindowname", std::to_string(window_)}, &name);
    return name;
  };
  const auto titleHas = [&](const std::string& part) {
    for (const auto end = Clock::now() + 10s; Clock::now() < end;) {
      if (title().find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  };
  // Mon Wed Fri, last run on a Wednesday; 12-22-2026 is a Tuesday.
  EXPECT_TRUE(
      titleHas("Set 1 of 8 \u00B7 due Wed 12-23-2026 (in 1 day) \u00B7 mouse \u00B7 "
               "Ctrl-C quits without saving \u2014 plx_cfg \u2014 " +
               dir_.File("plx.cfg")))
      << title();
  WaitForForm({"--date=12-22-2026"}, &kExample);
  Perform(Click(226, 48));  // Tuesday on
  EXPECT_TRUE(titleHas("Set 1 of 8 \u00B7 due today \u00B7 mouse")) << title();
  Perform(Click(kNextX, kNextY));
  EXPECT_TRUE(titleHas("Set 2 of 8 \u00B7 overdue since")) << title();
}

}  // namespace
}  // namespace plx::test
