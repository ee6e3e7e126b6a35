// Application control: start-up, the two endings, the timed pause, the program's
// directory, and the one command handler.
#pragma once

#include <string>
#include <vector>

#include "control/command_codes.h"
#include "platform/console/int16.h"

namespace plx {

// The time-of-day clock starts again from 0 after this many seconds.
inline constexpr double kSecondsPerDay = 86400;

// A held button repeats at this pace: a check box toggles once per wait of this length,
// and Next, Back and Clear act again when the command is this old.
inline constexpr double kHeldButtonPace = 0.3;

void Pause(const float& seconds);
std::string ProgramDirectory();
// The plx.cfg this run edits, with the program's directory before it; the name alone when
// that directory cannot be told.
std::string ConfigurationPath();
[[noreturn]] void SetUpScreen();
// One editor per plx.cfg: takes the lock on it in the current directory, or ends the
// program with the platform's report when another editor holds it (before the handler).
void LockConfiguration();
// On the start-up text screen, after its other messages: a line with a one-second pause
// when a half-rewritten plx.cfg was put back, when Save could not write plx.cfg, or when
// no editor lock could be taken; nothing otherwise.
void WarnBeforeEditing();
[[noreturn]] void NormalEnd();
[[noreturn]] void FatalEnd(const Int16& code);
// Acts on a raised code: Save ends the program, Next, Back and Clear change the table and
// redraw the form, 53 (no plx.cfg) starts one empty set, any other code ends in FatalEnd.
// It returns only where the interaction goes on.
void CommandHandler(const Int16& code);

// Puts the command handler in force, then loads plx.cfg and sets up the screen under it.
// Every raise from there on reaches CommandHandler, which continues with SetUpScreen after
// 53 and at the loop's resume point after Next, Back and Clear. A raise during the
// handler's own work is not handed to it again: it leaves for the platform's report.
[[noreturn]] void StartUnderCommandHandler();

// What the raise in the handler's hands said; FatalEnd hands it on with the code.
extern std::string raisedDetail;

// The reports on a configuration file, without a display, the form or Pause; each prints on
// standard output and gives the exit status. An empty `file` is plx.cfg in ProgramDirectory.
// A file that cannot be loaded raises as at start-up.
// CheckConfiguration: nothing and 0 when a Save straight after loading would write the file's
// own bytes; otherwise one line a difference, in the order of the file, and 4.
int CheckConfiguration(const std::string& file);
// ListConfiguration: the sets as a table (`form` "table": cut to a terminal's width; "wide":
// whole) or as a JSON array ("json"), each with when it is next due; 0.
int ListConfiguration(const std::string& form);
// AgendaOfConfiguration: a line for each of `days` days from today with the sets due that
// day, then the sets never due; or the same as JSON; 0.
int AgendaOfConfiguration(const Int16& days, const bool& json);
// LintConfiguration: one line for each schedule that looks wrong and 5, or nothing and 0.
int LintConfiguration(const std::string& file);
// The reports' notice past 100 sets (in place of the editor's, which needs the screen): one
// line on standard error.
void SayOnlyTheFirstHundred();
// ApplyConfiguration (--apply, --set): changes plx.cfg without the form. `input` names the
// JSON of the changes ("-": standard input) or is empty, and then `assignments` holds the
// N.FIELD=VALUE texts. Values the form would not hand back: one line each on standard error,
// 2. Otherwise one line a change on standard output; written by Save's own writing, 0; or,
// with `dryRun`, not written, 4 (0 when nothing would change); with `preview` ("table",
// "wide" or "json"), nothing but the --list output of the sets as the changes leave them, numbered
// as the lines number them, 0. Nothing changed: silent, 0, plx.cfg not touched.
int ApplyConfiguration(const std::string& input, const std::vector<std::string>& assignments,
                       const bool& dryRun, const std::string& preview);

// What a Save of the table as it is now would write.
std::string SaveBytes();
// Whether a Save of the table as it is now would write bytes other than those plx.cfg held
// when it was loaded (a missing plx.cfg held none). Compares with what the reader read:
// nothing is opened again.
bool SaveWouldChangeFile();

// What the platform asks of the edit in progress (the main program names these to it).
// EditsNotSaved: whether a Save now would write other bytes than plx.cfg held when loaded
// (a missing plx.cfg held none), with those bytes; false before plx.cfg is loaded. CurrentSetDue:
// the due text of the set the form shows, or empty. SetsSaveWrites: how many sets a Save writes.
bool EditsNotSaved(std::string& wouldWrite);
std::string CurrentSetDue();
int SetsSaveWrites();

}  // namespace plx
