/*
 * Works out where the form and its status line sit in a terminal, and wraps the message for one
 * that is too small.
 */
#include "platform/terminal/view_placement.h"

#include <sstream>

#include "platform/console/screen_model.h"

namespace plx::terminal {

Placement PlacementFor(int rows, int columns) {
  Placement placement;
  placement.fits = columns >= kScreenColumns && rows >= kScreenRows - 1;
  if (!placement.fits) {
    return placement;
  }
  placement.formRows = rows < kScreenRows ? kScreenRows - 1 : kScreenRows;
  const bool statusFits = rows > kScreenRows;
  const int height = placement.formRows + (statusFits ? 1 : 0);
  // A terminal of 30 rows and 100 columns gives height 26, top 2, left 10 and status row 27; one
  // of 24 or 25 rows has top 0 and no status row.
  placement.top = (rows - height) / 2;
  placement.left = (columns - kScreenColumns) / 2;
  placement.statusRow = statusFits ? placement.top + kScreenRows : -1;
  return placement;
}

std::vector<std::string> SizeNotice(int rows, int columns) {
  const std::string sentences[] = {
      "plx_cfg needs a terminal of at least " + std::to_string(kScreenColumns) + " x " +
          std::to_string(kScreenRows - 1) + "; this one is " + std::to_string(columns) + " x " +
          std::to_string(rows) + ".",
      "Ctrl-C quits without saving.",
  };
  // Each sentence on lines of its own, words wrapped at `columns`, a longer word cut.
  std::vector<std::string> lines;
  for (const std::string& sentence : sentences) {
    std::istringstream words(sentence);
    std::string line;
    for (std::string word; words >> word;) {
      // The empty-line test keeps an overlong first word from pushing a blank line; at 10 columns,
      // "plx_cfg needs" would take 13 characters, so "needs" starts a new line.
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns) {
        lines.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    lines.push_back(line);
  }
  for (std::string& each : lines) {
    if (static_cast<int>(each.size()) > columns) each.resize(static_cast<std::size_t>(columns));
  }
  return lines;
}

}  // namespace plx::terminal
