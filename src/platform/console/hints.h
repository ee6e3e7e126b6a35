// The platform's own lines over the form, each shown through the console's one notice
// (ShowNotice) for a while, so that nothing in the loops changes: the question before
// Ctrl-C (or a window's close button) loses edits, and the keys that work, at any size of
// the screen, when a key is typed that the form ignores. The mouse driver and the key read
// tell this of what they see; the waits keep the time.
#pragma once

#include <string>

namespace plx {

// The texts, in code page 437 (250 is "·").
inline constexpr const char* kUnsavedChangesNotice =
    "Unsaved changes: Ctrl-C again quits without saving, Save keeps them";
inline constexpr const char* kMouseLoopKeys =
    "Click a box or field \xFA Save writes and quits \xFA Ctrl-C quits without saving \xFA "
    "/M: keyboard only";
// Where the display cannot tell whether its mouse reports at all.
inline constexpr const char* kMouseLoopKeysNoMouse =
    "Click a box or field \xFA No mouse? Restart with /M \xFA Ctrl-C quits without saving";
inline constexpr const char* kKeyboardWalkKeys =
    "TAB next field \xFA SPACE switches \xFA S N B C: Save Next Back Clear \xFA Ctrl-C quits";

// How long each stays.
inline constexpr double kSecondCtrlCSeconds = 3;
inline constexpr double kKeysHintSeconds = 5;

// The user asked `times` times to quit (Ctrl-C, a window's close button): the program ends
// (ProgramEnd with 130) unless that would lose edits (a Save would change plx.cfg, or keys
// changed the form before the table) and it is the first ask in kSecondCtrlCSeconds; then
// the notice says so for that long.
void AskedToQuit(int times);
// A poll dropped keys the mouse loop ignores: its keys over the form for kKeysHintSeconds
// or until the next press. `mouseUncertain`: the display cannot tell whether its mouse
// reports, so the hint says that /M restarts without it.
void KeysIgnored(bool mouseUncertain);
// A poll of the mouse loop (no field is open then); `pressed`: a button is down, which the
// loop acts on before its next poll, and the mouse loop's keys go.
void MouseLoopPolls(bool pressed);
// A key read took `key` (as the queue holds it): F1 on a check box of the keyboard walk,
// where it does nothing, shows the walk's keys; another key takes them away. Keys that
// change what the form shows before the table (a SPACE on a check box of the walk, keys in
// an open field, a press in the mouse loop) count as unsaved changes until the box or field
// is stored.
void KeyTaken(int key);
// How long a wait for input may sleep: no longer than a notice has left (kUntilInput, -1:
// without a limit).
int WaitWithNotices(int timeoutMs);
// After a wait: a notice whose time is up goes, and the one it covered shows again.
void NoticesAfterWait();
// A new run (tests).
void ResetHints();

}  // namespace plx
