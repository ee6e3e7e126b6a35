// Where the 80x25 form goes in a terminal of any size, and the lines the terminal display
// adds around it: the status line below the form where rows are free, the notice in a
// terminal too small for it.
#pragma once

#include <string>
#include <vector>

namespace plx::terminal {

struct Placement {
  bool fits = false;  // 80 columns and at least 24 rows
  int top = 0;        // terminal row and column (from 0) of the form's cell (1, 1)
  int left = 0;
  int formRows = 25;   // 24 on a terminal of 24 rows: row 25 is left out
  int statusRow = -1;  // terminal row of the status line; -1 without a free row
};

// The form is centred; on 24 rows it shows rows 1 to 24, since all that row 25 holds is
// the path box's lower edge (pixel lines 336 and 337: its last fill line and its light
// edge); where a row is free below the form the status line goes there.
Placement PlacementFor(int rows, int columns);

// "Set 3 of 7   mouse   Ctrl-C quits without saving", centred in `width` columns.
std::string StatusLine(int set, int count, bool mouse, int width);

// The notice in a terminal smaller than 80 x 24, as lines of at most `columns`.
std::vector<std::string> SizeNotice(int rows, int columns);

// Shown, in place of the status line or over the form's last row, when keys go on being
// typed for a while in the mouse loop (which ignores them), in a terminal that cannot tell
// whether it reports the mouse.
inline constexpr const char* kNoMouseHint =
    "No mouse here? Restart with /M for the keyboard. Ctrl-C quits without saving.";

}  // namespace plx::terminal
