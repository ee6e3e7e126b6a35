#include "control/control.h"
#include "interaction/loops.h"
#include "interaction/mouse.h"
#include "platform/console/failure.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "screen/form.h"
#include "screen/form_layout.h"
#include "store/configuration.h"
#include "store/program_values.h"

namespace plx {

std::string raisedDetail;

namespace {

// Next, Back and Clear draw the form over the old one and show the set now current.
void Redraw() {
  DrawForm(kFormBackground, kBoxHeight);
  ShowParameterSet();
}

// After a Save that could neither write plx.cfg nor keep the edits anywhere: the whole form
// as it was, the notice over its last row, the pointer back.
void BackToTheForm() {
  ClearScreen();  // "Saving configuration..." goes
  Redraw();
  DrawButtons(mouseMode != 1);
  if (mouseMode == 1) MouseFunction(kShowPointer);
}

// Next past the last set, and Clear of the last one, leave currentSet beyond the table: a
// zeroed set is added in its place.
void GrowToCurrentSet() {
  if (setCount < currentSet) {
    GrowTable(currentSet);
    setCount = currentSet;
  }
}

// A held button hands its command over again at every resume of the mouse loop. Redrawing
// took a person's time on the machines this was written for and takes none here, so the
// handler waits, polling the driver as Pause polls the clock, until the left button is up
// or the command is 0.3 seconds old: a click acts once, a held button about three times a
// second. Between polls it sleeps until then, or until input comes.
void AwaitReleaseOrRepeat(const double& commandTime) {
  if (mouseMode != 1) return;
  Int16 function = kPollMouse, buttons = 0, x = 0, y = 0;
  for (;;) {
    function = kPollMouse;
    MouseCall(function, buttons, x, y);
    if ((static_cast<int>(buttons) & kLeftButton) == 0) return;
    double age = SecondsSinceMidnight() - commandTime;
    if (age < 0) age += kSecondsPerDay;  // past midnight
    if (age >= kHeldButtonPace) return;
    WaitBriefly(commandTime + kHeldButtonPace);
  }
}

// Where the interaction goes on once the handler has done its work.
enum class Continuation { StartUp, SetUp, Loop };

[[noreturn]] void Continue(const Continuation& continuation) {
  switch (continuation) {
    case Continuation::StartUp:
      LoadConfiguration();
      WarnBeforeEditing();
      SetUpScreen();
    case Continuation::SetUp:
      WarnBeforeEditing();
      SetUpScreen();
    case Continuation::Loop:
      break;
  }
  if (mouseMode == 1) MouseLoop(LoopEntry::Resume);
  KeyboardWalk(LoopEntry::Resume);
}

}  // namespace

void CommandHandler(const Int16& code) {
  const bool moves = code == NextCommand || code == BackCommand || code == ClearCommand;
  const double commandTime = moves ? SecondsSinceMidnight() : 0;
  switch (code) {
    case SaveCommand:
      SaveConfiguration();  // returns only when the edits could be kept nowhere
      BackToTheForm();
      return;
    case NextCommand:
      currentSet += 1;
      if (currentSet > kMaximumSets) currentSet = kMaximumSets;
      GrowToCurrentSet();
      Redraw();
      AwaitReleaseOrRepeat(commandTime);
      return;
    case BackCommand:
      currentSet -= 1;
      if (currentSet < 1) currentSet = 1;
      Redraw();
      AwaitReleaseOrRepeat(commandTime);
      return;
    case ClearCommand:
      RemoveSet(currentSet);
      GrowToCurrentSet();
      Redraw();
      AwaitReleaseOrRepeat(commandTime);
      return;
    case kFileNotFound:
      WriteText("Configuration file not found, creating new one.", true);
      // Where it will be: on an installed system that is not beside the program.
      WriteText(std::string(kConfigurationFile) + " will be created in " + ProgramDirectory() +
                    " by Save.",
                true);
      Pause(3);
      configFound = 0;
      setCount = 1;
      ResetTable(1);
      return;
    default:
      FatalEnd(code);
  }
}

void StartUnderCommandHandler() {
  Continuation continuation = Continuation::StartUp;
  for (;;) {
    try {
      Continue(continuation);
    } catch (const Raised& raised) {
      // The handler's own work runs here, outside the try: a raise from it is not handed to
      // the handler again but leaves for the platform's report.
      raisedDetail = raised.detail;
      CommandHandler(raised.code);
      continuation = raised.code == kFileNotFound ? Continuation::SetUp : Continuation::Loop;
    }
  }
}

}  // namespace plx
