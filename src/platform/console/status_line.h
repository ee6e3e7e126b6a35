// What the displays say of the edit beside the form, the same in each: the status line of a
// terminal larger than the form and of a window's title ("Set 3 of 8 · due Wed 12-30-2026
// (in 5 days) · mouse · Ctrl-C quits without saving"), the terminal's title, and where on
// the form the person works (for the terminal's cursor, which screen readers follow).
// Texts are code-page-437 bytes, parts joined by " · " (kPartSeparator of screen_model.h).
#pragma once

#include <string>

#include "platform/console/for_modules.h"
#include "platform/console/screen_model.h"

namespace plx {

// The status of the set shown, at most `width` characters: the mouse or keyboard part goes
// first when it does not fit, then the due text; empty before the form shows a set.
PLX_FOR_MODULES std::string StatusText(const ScreenModel& screen, bool mouse, int width);

// "plx_cfg: plx.cfg, set 3 of 8" (without a set shown yet, "plx_cfg: plx.cfg").
PLX_FOR_MODULES std::string TitleText(const ScreenModel& screen);

// A cell of the form, rows and columns from 1.
struct FormCell {
  int row = 1;
  int column = 1;
  bool operator==(const FormCell&) const = default;
};

// The check box whose focus markers (">" left of it and "<" right of it, in white) stand
// around the cursor's cell, or around the cell two left of it (where writing the markers
// leaves the cursor); false when the cursor is at no such box.
PLX_FOR_MODULES bool FocusedCheckBox(const ScreenModel& screen, FormCell& box);

// Where a key read finds the person at work: the focused check box of the keyboard walk,
// else the cursor (on a field's bar while it is edited).
PLX_FOR_MODULES FormCell KeyboardWorkCell(const ScreenModel& screen);

}  // namespace plx
