#include "platform/console/hints.h"

#include <algorithm>
#include <cmath>

#include "platform/console/console_codes.h"
#include "platform/console/display.h"
#include "platform/console/failure.h"
#include "platform/console/program_queries.h"
#include "platform/console/screen_model.h"
#include "platform/console/status_line.h"

namespace plx {

namespace {

constexpr double kSecondsPerDay = 86400;

enum class Shown { kNothing, kQuitQuestion, kMouseKeys, kWalkKeys };

// The notice shown for a while, and the one it covers (Save's failure reason, say).
struct TimedNotice {
  Shown what = Shown::kNothing;
  std::string text;
  std::string covered;
  ScreenModel::NoticeStyle coveredStyle = ScreenModel::NoticeStyle::kAlert;
  double shownAt = 0;
  double seconds = 0;
};
TimedNotice timed;
double quitAskedAt = -1;  // when the question was shown, on the display's clock
// Input has changed what the form shows, but not yet the table: a SPACE on a check box of
// the keyboard walk (stored at its TAB), keys typed into an open field (stored when it
// ends), a press the mouse loop acts on (a check box is stored after its 0.3 seconds).
// Over rather than under: input that changed nothing counts too.
bool typedNotStored = false;

double Now() {
  return CurrentDisplay().SecondsSinceMidnight();
}

// Seconds from `since` to now on a clock that starts again at midnight.
double Since(double since) {
  double elapsed = Now() - since;
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

void PutNotice(const std::string& text, ScreenModel::NoticeStyle style) {
  ShowStyledNotice(text, style);
}

void Show(Shown what, const std::string& text, double seconds) {
  if (timed.what == Shown::kNothing) {
    timed.covered = Screen().notice;
    timed.coveredStyle = Screen().noticeStyle;
  }
  timed.what = what;
  timed.text = text;
  timed.shownAt = Now();
  timed.seconds = seconds;
  PutNotice(text, what == Shown::kQuitQuestion ? ScreenModel::NoticeStyle::kAlert
                                               : ScreenModel::NoticeStyle::kHint);
}

void Withdraw(Shown what) {
  if (timed.what == Shown::kNothing || (what != Shown::kNothing && timed.what != what)) return;
  // A notice the program put up meanwhile stays.
  if (Screen().notice == timed.text) PutNotice(timed.covered, timed.coveredStyle);
  timed = TimedNotice{};
}

}  // namespace

void AskedToQuit(int times) {
  if (times <= 0) return;
  // Before the form and after it there is nothing on the screen to lose.
  if (!Screen().graphicsMode) throw ProgramEnd{kExitInterrupted};
  const bool askedJustNow = quitAskedAt >= 0 && Since(quitAskedAt) < kSecondCtrlCSeconds;
  std::string wouldWrite;
  if (askedJustNow || times > 1 || !(typedNotStored || UnsavedChanges(wouldWrite))) {
    throw ProgramEnd{kExitInterrupted};
  }
  quitAskedAt = Now();
  Show(Shown::kQuitQuestion, kUnsavedChangesNotice, kSecondCtrlCSeconds);
}

void KeysIgnored(bool mouseUncertain) {
  if (!Screen().graphicsMode) return;
  Show(Shown::kMouseKeys, mouseUncertain ? kMouseLoopKeysNoMouse : kMouseLoopKeys,
       kKeysHintSeconds);
}

void MouseLoopPolls(bool pressed) {
  // Back at the poll, no field is open; what a press starts is stored before the next one.
  typedNotStored = pressed;
  if (pressed) Withdraw(Shown::kMouseKeys);
}

void KeyTaken(int key) {
  FormCell box;
  const bool onBox = FocusedCheckBox(Screen(), box);
  if (onBox) {
    // SPACE switches the box, TAB stores it, a hotkey's command redraws the set or saves.
    const int lower = CharacterOfKey(key) | 0x20;
    if (key == kSpaceKey) typedNotStored = true;
    if (key == kTabKey || lower == 's' || lower == 'n' || lower == 'b' || lower == 'c') {
      typedNotStored = false;
    }
  } else {
    // A field's editor: TAB ends every one of them.
    typedNotStored = key != kTabKey;
  }
  if (key == kF1Key && onBox) {
    Show(Shown::kWalkKeys, kKeyboardWalkKeys, kKeysHintSeconds);
  } else {
    Withdraw(Shown::kWalkKeys);
  }
}

int WaitWithNotices(int timeoutMs) {
  if (timed.what == Shown::kNothing) return timeoutMs;
  const double left = std::max(0.0, timed.seconds - Since(timed.shownAt));
  const int leftMs = static_cast<int>(std::ceil(left * 1000));
  return timeoutMs < 0 ? leftMs : std::min(timeoutMs, leftMs);
}

void NoticesAfterWait() {
  if (timed.what != Shown::kNothing && Since(timed.shownAt) >= timed.seconds) {
    Withdraw(Shown::kNothing);
  }
}

void ResetHints() {
  timed = TimedNotice{};
  quitAskedAt = -1;
  typedNotStored = false;
}

}  // namespace plx
