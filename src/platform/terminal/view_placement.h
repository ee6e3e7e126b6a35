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

// The notice in a terminal smaller than 80 x 24, as lines of at most `columns`.
std::vector<std::string> SizeNotice(int rows, int columns);

}  // namespace plx::terminal
