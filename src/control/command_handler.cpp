#include "control/control.h"
#include "interaction/loops.h"
#include "platform/failure.h"
#include "screen/console_services.h"
#include "screen/form.h"
#include "store/configuration.h"
#include "store/program_values.h"

namespace plx {

namespace {

// Next, Back and Clear draw the form over the old one and show the set now current.
void Redraw() {
  DrawForm(kFormBackground, kBoxHeight);
  ShowParameterSet();
}

// Next past the last set, and Clear of the last one, leave currentSet beyond the table: a
// zeroed set is added in its place.
void GrowToCurrentSet() {
  if (setCount < currentSet) {
    GrowTable(currentSet);
    setCount = currentSet;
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
  switch (code) {
    case SaveCommand:
      SaveConfiguration();
    case NextCommand:
      currentSet += 1;
      if (currentSet > kMaximumSets) currentSet = kMaximumSets;
      GrowToCurrentSet();
      Redraw();
      return;
    case BackCommand:
      currentSet -= 1;
      if (currentSet < 1) currentSet = 1;
      Redraw();
      return;
    case ClearCommand:
      RemoveSet(currentSet);
      GrowToCurrentSet();
      Redraw();
      return;
    case kFileNotFound:
      WriteText("Configuration file not found, creating new one.", true);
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
      handlerBusy = true;
      raisedDetail = raised.detail;
      CommandHandler(raised.code);
      handlerBusy = false;
      continuation = raised.code == kFileNotFound ? Continuation::SetUp : Continuation::Loop;
    }
  }
}

}  // namespace plx
