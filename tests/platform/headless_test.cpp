// The headless display: the script language, the order in which steps are used, the
// virtual clock, and the files of the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/mouse_driver.h"
#include "platform/console/options.h"
#include "platform/console/png_image.h"
#include "platform/console/trace.h"
#include "platform/frame/start.h"
#include "platform/headless/headless_display.h"
#include "screen/console_files.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "support/run_binary.h"

namespace plx {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Checks script-driven runs at three depths. Start writes a script to a temporary directory, puts
// the options in force and installs a headless display; InUse then makes the console's and mouse
// driver's calls, whose order decides which steps are consumed and how far the virtual clock
// moves. Frame runs options, display and exit handling in this process through RunProgram, and the
// HeadlessBinary tests start the real program and judge its status, output and files. The display,
// the options and the screen are shared by the whole process, so a test sets its options before
// Start, and TearDown resets display and options.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    options.startDirectory = dir.path();
    options.script = dir.File("script");
    options.date = "12-22-2026";
    ResetScreen();
  }

  // The display in use, asked as the console services and the mouse driver ask it.
  struct InUse {
    int ReadKey() { return ReadQueuedKey(); }
    PointerState PollPointer() { return PollMouse(); }
    double SecondsSinceMidnight() { return CurrentDisplay().SecondsSinceMidnight(); }
    std::string CurrentDate() { return CurrentDisplay().CurrentDate(); }
    void Close(int status) { CurrentDisplay().Close(status); }
    // What driver function 0 answers: a mouse, unless --no-mouse-driver.
    bool PointerPresent() {
      // The zeroed block is the request itself: ax goes in as 0, which selects function 0, and
      // comes back as -1 when a driver answers.
      RegisterBlock block{};
      MouseDriverInterrupt(block);
      return block.ax == -1;
    }
  };

  // The script file must be written before the display is made, because a missing file is refused
  // there and a malformed step is refused during the start. A second Start in the same test
  // replaces the display; InUse holds no state, so an earlier handle then talks to the new one.
  std::unique_ptr<InUse> Start(const std::string& script) {
    WriteFileBytes(options.script, script);
    SetOptions(options);
    UseDisplay(MakeHeadlessDisplay(options));
    return std::make_unique<InUse>();
  }

  void TearDown() override {
    UseDisplay(nullptr);
    SetOptions(PlatformOptions{});
  }

  // The message of the usage error that starting with this script gives, or "".
  std::string Refusal(const std::string& script) {
    try {
      Start(script);
    } catch (const UsageError& error) {
      return error.message;
    }
    // An accepted script gives an empty message, which contains none of the expected parts, so the
    // malformed-step test fails for it.
    return "";
  }

  // True when the request ends the program with the used-up status. A normal return or another
  // status gives false, while any other exception, such as a UsageError, passes through and fails
  // the test.
  static bool UsedUp(const std::function<void()>& request) {
    try {
      request();
    } catch (const ProgramEnd& end) {
      return end.status == kExitScriptUsedUp;
    }
    return false;
  }

  TempDir dir;
  PlatformOptions options;
};

TEST_F(Headless, MalformedStepsAreRefusedWithTheirLineNumber) {
  struct Case {
    std::string script;
    std::string expected;  // part of the message after the line number
  };
  const Case cases[] = {
      {"key TAB\nbogus 1\n", ":2: unknown step 'bogus'"},
      {"# comment\n\n  # indented comment\nkey NOPE\n", ":4: key takes a key name"},
      {"key\n", ":1: expected key NAME"},
      {"type\n", ":1: expected type TEXT"},
      {"type \xE2\x98\x85\n", ":1: type: a character"},  // a star: not in code page 437
      {"press 640 0\n", ":1: X must be a whole number from 0 to 639"},
      {"press 0 350\n", ":1: Y must be a whole number from 0 to 349"},
      {"press 1 2 8\n", ":1: BUTTONS must be"},
      {"press -1 2\n", ":1: X must be"},
      {"press 1\n", ":1: expected press X Y [BUTTONS]"},
      {"click 1 2 1\n", ":1: expected click X Y"},
      {"move 1 2 3\n", ":1: expected move X Y"},
      {"release 1\n", ":1: expected release alone"},
      {"wait\n", ":1: expected wait SECONDS"},
      {"wait -1\n", ":1: wait takes a number of seconds"},
      {"wait 1e3\n", ":1: wait takes"},
      {"wait 1.2.3\n", ":1: wait takes"},
      {"key a # not a comment\n", ":1: key takes"},
      {"snapshot\n", ":1: snapshot NAME"},
  };
  for (const Case& c : cases) {
    const std::string message = Refusal(c.script);
    EXPECT_NE(message.find(options.script + c.expected), std::string::npos)
        << c.script << " gave: " << message;
  }
}

TEST_F(Headless, AScriptThatCannotBeReadIsAUsageError) {
  options.script = dir.File("absent");
  // Called directly rather than through Start, which would write the script file first and so
  // create the one meant to be absent.
  EXPECT_THROW(MakeHeadlessDisplay(options), UsageError);
  options.script.clear();
  EXPECT_THROW(MakeHeadlessDisplay(options), UsageError);
}

TEST_F(Headless, KeysComeInScriptOrder) {
  auto display = Start(
      "type a #b\n"  // blanks and # are typed
      "key TAB\nkey enter\nkey BACKSPACE\nkey SPACE\nkey ESC\n"
      "key UP\nkey F12\nkey DELETE\n"
      "key \xE2\x88\x9A\n"  // the check mark, code page 437's 251
      "key x\n"
      "type \r\n");  // a CR LF line end is not part of the text
  // The three zeros are UP, F12 and DELETE, which have no character code to give. Key names are
  // accepted in either case, as enter shows. The last type step holds no text once its line end is
  // removed, so it adds no key and the next read finds the script used up.
  const std::vector<int> expected = {'a', ' ', '#', 'b', 9, 13, 8, 32, 27, 0, 0, 0, 251, 'x'};
  for (int key : expected) EXPECT_EQ(display->ReadKey(), key);
  EXPECT_TRUE(UsedUp([&] { display->ReadKey(); }));
}

TEST_F(Headless, AKeyReadRunsTheMouseStepsBeforeItsKey) {
  auto display = Start("press 10 20 2\nmove 30 40\nkey x\nwait 0.5\nrelease\n");
  // The read passes through press and move to reach x. The move changes the position but keeps the
  // buttons, so the state afterwards is button value 2 at 30, 40.
  EXPECT_EQ(display->ReadKey(), 'x');
  const PointerState held = display->PollPointer();  // begins the wait: nothing new yet
  EXPECT_EQ(held.buttons, 2);
  EXPECT_EQ(held.x, 30);
  EXPECT_EQ(held.y, 40);
  // Ends because polls move the virtual clock forward: at one millisecond a poll, the half second
  // passes after about 500 of them and the release is reported.
  while (display->PollPointer().buttons != 0) {
  }
  EXPECT_TRUE(UsedUp([&] { display->PollPointer(); }));
}

TEST_F(Headless, EachPollTakesOneMouseStep) {
  // A click is two changes, press and release at the same place, so these two lines feed three
  // polls and the fourth finds the script used up.
  auto display = Start("move 5 6\nclick 100 200\n");
  const PointerState start = display->PollPointer();
  EXPECT_EQ(start.x, 5);
  EXPECT_EQ(start.buttons, 0);
  const PointerState press = display->PollPointer();
  EXPECT_EQ(press.buttons, 1);
  EXPECT_EQ(press.x, 100);
  EXPECT_EQ(press.y, 200);
  const PointerState release = display->PollPointer();
  EXPECT_EQ(release.buttons, 0);
  EXPECT_EQ(release.x, 100);
  EXPECT_TRUE(UsedUp([&] { display->PollPointer(); }));
}

TEST_F(Headless, ThePointerStartsAtTheCentre) {
  auto display = Start("key x\n");
  EXPECT_TRUE(display->PointerPresent());
  EXPECT_EQ(display->ReadKey(), 'x');
  // Options are read at the start, so the flag needs a second Start to take effect.
  options.noMouseDriver = true;
  auto without = Start("key x\n");
  EXPECT_FALSE(without->PointerPresent());
  // These are the defaults of PointerState itself, half of 640 by 350, not an answer from the
  // display.
  const PointerState centre;
  EXPECT_EQ(centre.x, 320);
  EXPECT_EQ(centre.y, 175);
}

TEST_F(Headless, APollThatFindsAKeyWithNoButtonHeldIsTheProgramsMistake) {
  auto display = Start("move 1 1\n\nkey x\n");
  display->PollPointer();
  try {
    display->PollPointer();
    FAIL() << "the key was let by";
  } catch (const UsageError& error) {
    EXPECT_NE(error.message.find(":3: the script typed a key where nothing reads the keyboard"),
              std::string::npos)
        << error.message;
  }
}

// A poll that meets a key while a button is down repeats the current state and consumes nothing.
// The release behind the key is reached only after a key read has taken the 7.
TEST_F(Headless, WhileAButtonIsHeldPollsLeaveAKeyForTheKeyboard) {
  auto display = Start("press 50 60\nkey 7\nrelease\n");
  EXPECT_EQ(display->PollPointer().buttons, 1);
  EXPECT_EQ(display->PollPointer().buttons, 1);  // the key stays for a key read
  EXPECT_EQ(display->ReadKey(), '7');
  EXPECT_EQ(display->PollPointer().buttons, 0);
}

TEST_F(Headless, AWaitHoldsThePointerForItsLengthOnTheVirtualClock) {
  auto display = Start("press 5 5\nwait 2\nrelease\n");
  const double start = display->SecondsSinceMidnight();
  EXPECT_EQ(display->PollPointer().buttons, 1);
  int heldPolls = 0;
  while (display->PollPointer().buttons == 1) ++heldPolls;
  const double end = display->SecondsSinceMidnight();
  EXPECT_NEAR(end - start, 2.0, 0.005);
  // Two seconds at 0.001 a poll make 2000 polls. The margin covers the poll that took the press
  // and those at the edges of the wait.
  EXPECT_NEAR(heldPolls, 2000, 3);  // one millisecond a poll
}

TEST_F(Headless, AKeyReadWaitsOutTheWaitsBeforeItsKey) {
  auto display = Start("wait 5\nkey a\npress 1 1\nwait 10.5\nkey b\n");
  const double start = display->SecondsSinceMidnight();
  EXPECT_EQ(display->ReadKey(), 'a');
  EXPECT_NEAR(display->SecondsSinceMidnight() - start, 5.0, 0.005);
  display->PollPointer();  // the press
  display->PollPointer();  // begins the wait
  // The poll above has already begun the 10.5 second wait, so this read finishes the remainder
  // instead of starting it again: 5 + 10.5 = 15.5 in all.
  EXPECT_EQ(display->ReadKey(), 'b');
  EXPECT_NEAR(display->SecondsSinceMidnight() - start, 15.5, 0.005);
}

TEST_F(Headless, TheClockStartsWhereToldAndWrapsAtMidnight) {
  options.clockStart = 86399.5;
  auto display = Start("wait 1\nkey a\n");
  // Asking for the time itself costs a millisecond: 86399.5 is read as 86399.501.
  EXPECT_NEAR(display->SecondsSinceMidnight(), 86399.501, 1e-6);
  EXPECT_EQ(display->ReadKey(), 'a');
  const double after = display->SecondsSinceMidnight();
  EXPECT_GE(after, 0.0);
  // From 86399.501 the wait leads to 86400.501 and this reading adds 0.001; less the 86400 seconds
  // of a day, that is 0.502.
  EXPECT_NEAR(after, 0.502, 1e-6);
  // The date stays --date's, whatever the clock does: the console services take it for
  // every display (Start put the options in force).
  EXPECT_EQ(CurrentDate(), "12-22-2026");
}

TEST_F(Headless, ScreenTextShowsTheCodePageAsUnicodeAndNulAsABlank) {
  CellGrid& cells = Screen().textCells;
  cells[0][0].character = 251;
  cells[0][1].character = 1;
  cells[0][2].character = 127;
  cells[0][3].character = 0;
  cells[0][4].character = 'A';
  cells[24][79].character = 179;
  const std::string text = ScreenText(Screen());
  // Five characters and 75 blanks fill the 80 columns. The blank before the A is the NUL cell,
  // which must keep its column or the rest of the row would shift left.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "\xE2\x88\x9A\xE2\x98\xBA\xE2\x8C\x82 A" + std::string(75, ' '));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  // The last four bytes are the three UTF-8 bytes of character 179, in the bottom right cell, and
  // the newline that ends the last row too.
  EXPECT_EQ(text.substr(text.size() - 4), "\xE2\x94\x82\n");
}

TEST_F(Headless, SnapshotsAndTheEndWriteTheScreenAndThePicture) {
  options.screenFile = dir.File("end.txt");
  options.pngFile = dir.File("end.png");
  auto display = Start("snapshot shots/first\nkey a\n");
  // Can be made after Start because the snapshot is written when the key read reaches its step,
  // not when the script is loaded. The relative name lands in the start directory.
  std::filesystem::create_directory(dir.File("shots"));
  Screen().textCells[0][0].character = 'S';
  EXPECT_EQ(display->ReadKey(), 'a');
  Screen().textCells[0][0].character = 'E';
  // Switches which cells count as the text of the screen, so the E just put in textCells does not
  // appear in end.txt.
  Screen().graphicsMode = true;
  Screen().background = 7;
  Screen().pixels[10][20] = 4;
  display->Close(kExitScriptUsedUp);

  EXPECT_EQ(ReadFileBytes(dir.File("shots/first.txt")).substr(0, 2), "S ");
  EXPECT_EQ(ReadFileBytes(dir.File("end.txt")).substr(0, 1), " ");  // the graphics cells now
  auto picture = std::make_unique<Picture>();
  ASSERT_TRUE(ReadPng(dir.File("shots/first.png"), *picture));
  ASSERT_TRUE(ReadPng(dir.File("end.png"), *picture));
  EXPECT_EQ((*picture)[10][20], kPalette[4]);
  EXPECT_EQ((*picture)[0][0], kPalette[7]);  // colour 0 shows as the background
}

// The whole frame in this process: options, the headless display, the way out.
class Frame : public ::testing::Test {
 protected:
  // Runs RunProgram as main would, and returns its exit status. mainLine is a plain function
  // pointer, so a lambda passed here cannot capture anything.
  int Run(const std::string& script, void (*mainLine)(), std::vector<std::string> extra = {}) {
    WriteFileBytes(dir.File("script"), script);
    std::vector<std::string> arguments = {
        "plx_cfg", "--display=headless", "--script=" + dir.File("script"),
        "--screen=" + dir.File("screen"), "--trace=" + dir.File("trace")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // argv points into the strings of arguments, so the extras must be added before this loop and
    // the vector left alone until RunProgram returns.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    ResetScreen();
    return RunProgram(static_cast<int>(argv.size()), argv.data(), mainLine);
  }
  TempDir dir;
};

void HelloThenReadKeys() {
  WriteText("Hello", true);
  // The loop has no exit of its own: the key read that finds the script used up ends the program.
  for (;;) WriteText(std::string(1, static_cast<char>(static_cast<int>(ReadKey()))));
}

TEST_F(Frame, AUsedUpScriptEndsWithStatusThreeAndTheFilesOfTheEnd) {
  EXPECT_EQ(Run("type ab\n", HelloThenReadKeys), kExitScriptUsedUp);
  const std::string screen = ReadFileBytes(dir.File("screen"));
  EXPECT_EQ(screen.substr(0, 6), "Hello ");
  // A row takes 80 characters and a newline, so offset 81 is the start of the second row.
  EXPECT_EQ(screen.substr(81, 3), "ab ");
  EXPECT_EQ(ReadFileBytes(dir.File("trace")),
            "text text 1 1 \"Hello\"\ntext text 2 1 \"a\"\ntext text 2 2 \"b\"\n");
  EXPECT_FALSE(HaveDisplay());
}

TEST_F(Frame, EveryWayOutGivesItsStatusAndWritesTheScreen) {
  struct Case {
    const char* what;
    void (*mainLine)();
    int status;
  };
  // A main line that simply returns counts as unrecoverable, since the expected way out is
  // EndProgram. The script mistake is a poll that meets the key step with no button held.
  const Case cases[] = {
      {"ended", [] { EndProgram(0); }, kExitSaved},
      {"failed", [] { Raise(kInputPastEndOfFile, "plx.cfg"); }, kExitUnrecoverable},
      {"script mistake", [] { (void)PollMouse(); }, kExitUsage},
      {"returned", [] {}, kExitUnrecoverable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the file left by the previous case would satisfy the size check below.
    std::filesystem::remove(dir.File("screen"));
    EXPECT_EQ(Run("key x\n", c.mainLine), c.status);
    // 25 rows of 80 one-byte characters and a newline are 2025 bytes, which holds here because
    // nothing outside ASCII is on the screen.
    EXPECT_EQ(ReadFileBytes(dir.File("screen")).size(), 25u * 81u);
  }
}

TEST_F(Frame, FileEventsGoToTheTrace) {
  // Static so that the lambda below can use it without a capture; it is assigned separately
  // because the directory belongs to this test.
  static std::string cfg;
  cfg = dir.File("plx.cfg");
  WriteFileBytes(cfg, "line\r\n");
  EXPECT_EQ(Run("",
                [] {
                  OpenForReading(cfg);
                  (void)ReadLine();
                  CloseFile();
                  OpenForWriting(cfg);
                  WriteLine("x");
                  CloseFile();
                  EndProgram(0);
                }),
            kExitSaved);
  EXPECT_EQ(ReadFileBytes(dir.File("trace")), "file open-read " + cfg + "\nfile close " + cfg +
                                                  "\nfile open-write " + cfg + "\nfile close " +
                                                  cfg + "\n");
}

TEST_F(Frame, FailureReportNamesCodeMeaningAndDetail) {
  EXPECT_EQ(FailureReport(Raised{62, "plx.cfg ends inside a record at line 7"}),
            "plx_cfg: unrecoverable error 62 (input past end of file): plx.cfg ends inside a "
            "record at line 7");
  // With an empty detail the report stops after the meaning, with no trailing colon.
  EXPECT_EQ(FailureReport(Raised{6, ""}), "plx_cfg: unrecoverable error 6 (overflow)");
}

// The real program, for what does not depend on the editor itself.
TEST(HeadlessBinary, UsageMistakesExitWithTwoAndOneClearLine) {
  struct Case {
    std::string script;
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {"key TAB\n", {"--bogus"}, "plx_cfg: unknown option --bogus"},
      {"key TAB\n", {"--display=paper"}, "--display must be terminal, window or headless"},
      {"key TAB\npress 1\n", {}, "run/script:2: expected press X Y [BUTTONS]"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    test::RunOptions run;
    run.script = c.script;
    run.arguments = c.arguments;
    const test::RunResult result = test::RunPlxCfg(dir, run);
    EXPECT_EQ(result.status, kExitUsage) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Exactly one newline means exactly one line, so a usage text printed along with the message
    // would fail here.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// A plx.cfg of one day-of-week set, as the editor writes it.
const std::string kOneSet = "D 3,3\r\nfirst\r\nsecond\r\nthird\r\nC:\\JOBS\\RUN.BAT\r\n";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(HeadlessBinary, AUsedUpScriptEndsWithThreeSavesNothingAndWritesTheEndFiles) {
  TempDir dir;
  test::RunOptions run;
  run.config = kOneSet;
  run.pngFile = "run/end.png";
  run.script = "snapshot run/first\nmove 10 10\nwait 2\n";
  const test::RunResult result = test::RunPlxCfg(dir, run);
  EXPECT_EQ(result.status, kExitScriptUsedUp) << result.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kOneSet);
  EXPECT_TRUE(Has(result.screen, "Parameter Set:")) << result.screen;
  EXPECT_EQ(ReadFileBytes(dir.File("run/first.txt")), result.screen);  // nothing drawn since
  EXPECT_TRUE(Has(result.trace, "file open-read plx.cfg\n")) << result.trace;
  EXPECT_TRUE(Has(result.trace, "file close plx.cfg\n")) << result.trace;
  // Equal bytes alone could also come from a rewrite with the same content; the trace shows that
  // the file was not opened for writing at all.
  EXPECT_FALSE(Has(result.trace, "open-write")) << result.trace;
  auto picture = std::make_unique<Picture>();
  EXPECT_TRUE(ReadPng(dir.File("run/end.png"), *picture));
  EXPECT_TRUE(ReadPng(dir.File("run/first.png"), *picture));
}

TEST(HeadlessBinary, AKeyWhereOnlyThePointerIsReadIsAUsageError) {
  TempDir dir;
  test::RunOptions run;
  run.config = kOneSet;
  run.script = "move 5 5\n# the mouse loop reads no keys\ntype x\n";
  const test::RunResult result = test::RunPlxCfg(dir, run);
  EXPECT_EQ(result.status, kExitUsage);
  EXPECT_TRUE(
      Has(result.err, "run/script:3: the script typed a key where nothing reads the keyboard\n"))
      << result.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kOneSet);
  EXPECT_TRUE(Has(result.screen, "Parameter Set:"));  // the end files are still written
}

TEST(HeadlessBinary, WithoutTheDriverTheKeyboardTakesOver) {
  TempDir dir;
  test::RunOptions run;
  run.config = kOneSet;
  run.arguments = {"--no-mouse-driver"};
  run.script = "type x\n";
  const test::RunResult result = test::RunPlxCfg(dir, run);
  // Status 3 rather than 2 shows that the typed key was read from the keyboard instead of being
  // refused by a poll.
  EXPECT_EQ(result.status, kExitScriptUsedUp) << result.err;
  EXPECT_TRUE(Has(result.trace, "Mouse absent or incompatible.")) << result.trace;
}

TEST(HeadlessBinary, HelpAndVersionExitWithZero) {
  TempDir dir;
  test::RunOptions run;
  run.arguments = {"--help"};
  const test::RunResult help = test::RunPlxCfg(dir, run);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--display=terminal|window|headless"), std::string::npos);
  run.arguments = {"--version"};
  const test::RunResult version = test::RunPlxCfg(dir, run);
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with the program's name.
  EXPECT_EQ(version.out.rfind("plx_cfg ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace plx
