// A display made here, started through a table of displays as the frame starts its own: a
// source that pushes events from a list, one batch per wait whatever the wait is for, and
// records the frames it is asked to present. It has no input rules of its own; the driver's rules
// hold for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console/display.h"
#include "platform/console/failure.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/options.h"
#include "platform/console/screen_model.h"
#include "platform/frame/displays.h"
#include "platform/headless/headless_display.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"

namespace plx {
namespace {

using Batch = std::vector<InputEvent>;

InputEvent Key(int key) {
  return {InputEvent::Kind::kKey, key};
}
InputEvent Press(int x, int y) {
  return {InputEvent::Kind::kPress, 0, kLeftButton, x, y};
}
InputEvent Release(int x, int y) {
  return {InputEvent::Kind::kRelease, 0, kLeftButton, x, y};
}
InputEvent Move(int x, int y) {
  return {InputEvent::Kind::kMove, 0, 0, x, y};
}

// What the test gives the display, and what it saw.
struct Script {
  std::vector<Batch> batches;
  std::size_t next = 0;
  std::vector<std::string> frames;  // the text screen, each time it was presented changed
};
Script script;

class ListDisplay : public Display {
 public:
  bool PointerPresent() override { return true; }
  // A batch is what comes during one wait; a look without waiting finds nothing new.
  void Gather(Awaiting, int timeoutMs) override {
    if (timeoutMs == 0) return;
    if (script.next >= script.batches.size()) throw ProgramEnd{kExitScriptUsedUp};
    for (const InputEvent& event : script.batches[script.next++]) Input().Push(event);
  }
  void Present() override {
    const std::string text = ScreenText(Screen());
    if (script.frames.empty() || script.frames.back() != text) script.frames.push_back(text);
  }
  double SecondsSinceMidnight() override { return clock_ += 0.001; }
  std::string CurrentDate() override { return "12-22-2026"; }
  void Close(int) override {}

 private:
  double clock_ = 43200;
};

std::unique_ptr<Display> MakeListDisplay(const PlatformOptions&) {
  return std::make_unique<ListDisplay>();
}

// A table of one display, as display_table.cpp has its entries.
constexpr DisplayEntry kTable[] = {
    {"list",
     "events from a list, frames recorded",
     "never by itself",
     nullptr,
     nullptr,
     nullptr,
     MakeListDisplay,
     {}},
};

class FourthDisplay : public ::testing::Test {
 protected:
  // Starts the list display by its name, through the table alone.
  void Start(std::vector<Batch> batches, bool noMouseDriver = false) {
    script = Script{std::move(batches), 0, {}};
    PlatformOptions options;
    options.display = "list";
    options.noMouseDriver = noMouseDriver;
    SetOptions(options);
    ResetScreen();
    ResetMouseDriver();
    UseDisplay(MakeDisplay(options, kTable));
  }
  void TearDown() override {
    UseDisplay(nullptr);
    SetOptions(PlatformOptions{});
  }

  static RegisterBlock Driver(int function) {
    RegisterBlock block{};
    block.ax = function;
    SoftwareInterrupt(kMouseInterrupt, block);
    return block;
  }
  static int ButtonsOfAPoll() { return Driver(kPollMouse).bx; }
};

TEST_F(FourthDisplay, IsFoundAndMadeByItsEntry) {
  EXPECT_EQ(FindDisplay("list", kTable), &kTable[0]);
  EXPECT_EQ(DisplayNames(kTable), "list");
  Start({});
  EXPECT_NE(dynamic_cast<ListDisplay*>(&CurrentDisplay()), nullptr);
}

TEST_F(FourthDisplay, APressAndAReleaseThatCameTogetherReachAPollEach) {
  Start({{Press(100, 20), Release(100, 20), Move(200, 30)}});
  EXPECT_EQ(Driver(kResetMouse).ax, -1);
  Driver(kShowPointer);
  EXPECT_EQ(ButtonsOfAPoll(), kLeftButton);
  EXPECT_EQ(ButtonsOfAPoll(), 0);
  EXPECT_EQ(Driver(kPollMouse).cx, 200);
  EXPECT_EQ(script.next, 1u) << "one batch: the polls after it found everything queued";
}

TEST_F(FourthDisplay, KeysTypedBeforeAPollReachNoLaterKeyRead) {
  Start({{Key('a'), Key('b'), Press(10, 10)}, {Key('c')}});
  Driver(kResetMouse);
  Driver(kShowPointer);
  EXPECT_EQ(ButtonsOfAPoll(), kLeftButton);
  EXPECT_EQ(ReadKey(), 'c');
}

TEST_F(FourthDisplay, PressesMadeWhileThePointerIsHiddenAreForgotten) {
  // The last wait brings nothing: the poll then reports the pointer as it is.
  Start({{Move(50, 50)}, {Press(300, 230), Release(300, 230), Move(40, 40)}, {Key('z')}, {}});
  Driver(kResetMouse);
  Driver(kShowPointer);
  EXPECT_EQ(Driver(kPollMouse).cx, 50);
  Driver(kHidePointer);  // an editor at work: it reads a key
  EXPECT_EQ(ReadKey(), 'z') << "the batch before the key came while it was hidden";
  Driver(kShowPointer);
  const RegisterBlock poll = Driver(kPollMouse);
  EXPECT_EQ(poll.bx, 0) << "the press was replayed";
  EXPECT_EQ(poll.cx, 40);
}

TEST_F(FourthDisplay, KeysTypedDuringATimedWaitFillTheFifteenKeyBuffer) {
  Batch twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(Key('a' + i));
  Start({twenty, {Key('Z')}});
  WaitBriefly(SecondsSinceMidnight() + 0.1);
  std::string read;
  for (int i = 0; i < 16; ++i) read += static_cast<char>(static_cast<int>(ReadKey()));
  EXPECT_EQ(read, "abcdefghijklmnoZ");
}

TEST_F(FourthDisplay, APasteDuringAKeyReadGoesInWhole) {
  Batch line;
  for (int i = 0; i < 80; ++i) line.push_back(Key('0' + i % 10));
  line.push_back(Key(kEnterKey));
  Start({line});
  int keys = 0;
  while (ReadKey() != kEnterKey) ++keys;
  EXPECT_EQ(keys, 80);
}

TEST_F(FourthDisplay, NoMouseDriverLeavesTheDriverSilent) {
  Start({}, true);
  EXPECT_EQ(Driver(kResetMouse).ax, 0);
}

TEST_F(FourthDisplay, ClosingEndsTheProgramWithItsStatus) {
  Start({{Key('a'), {InputEvent::Kind::kClose, 0, 0, 0, 0, 130}}});
  try {
    ReadKey();
    FAIL() << "the key was read after the display closed";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 130);
  }
}

TEST_F(FourthDisplay, TheScreenIsPresentedBeforeEveryWait) {
  Start({{Key('x')}});
  WriteText("Before the key", true);
  EXPECT_EQ(ReadKey(), 'x');
  ASSERT_FALSE(script.frames.empty());
  EXPECT_EQ(script.frames.back().substr(0, 14), "Before the key");
}

}  // namespace
}  // namespace plx
