/*
 * Builds the short texts shown beside the form from the screen model and the program's queries,
 * and finds the cell where the person works. Status and title both take a shownSet of 0 or less as
 * no set shown yet. Check-box focus is read back from the characters and colours in graphicsCells,
 * so it depends on how the markers were written there.
 */
#include "platform/console/status_line.h"

#include <vector>

#include "platform/console/program_queries.h"

namespace plx {

namespace {

// White, as the focus markers are written.
constexpr std::uint8_t kMarkerColour = 15;

std::string Joined(const std::vector<std::string>& parts) {
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    line += (line.empty() ? "" : kPartSeparator) + part;
  }
  return line;
}

bool IsMarker(const ScreenModel& screen, int row, int column, char marker) {
  // Neighbours of an edge cell fall outside the grid (column 0 or 81), so this must come before
  // the indexing.
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return false;
  const Cell& cell =
      screen.graphicsCells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  return cell.character == static_cast<std::uint8_t>(marker) && cell.foreground == kMarkerColour;
}

bool FramedBy(const ScreenModel& screen, int row, int column) {
  return IsMarker(screen, row, column - 1, '>') && IsMarker(screen, row, column + 1, '<');
}

}  // namespace

std::string StatusText(const ScreenModel& screen, bool mouse, int width) {
  if (screen.shownSet <= 0) return {};
  const std::string set =
      "Set " + std::to_string(screen.shownSet) + " of " + std::to_string(screen.setTotal);
  const std::string due = DueOfShownSet();
  const std::string mode = mouse ? "mouse" : "keyboard";
  const std::string quits = "Ctrl-C quits without saving";
  // Longest first: the first line that fits is returned, one byte counting as one column.
  for (const std::string& line :
       {Joined({set, due, mode, quits}), Joined({set, due, quits}), Joined({set, quits})}) {
    if (static_cast<int>(line.size()) <= width) return line;
  }
  return FittedParts(set, width);
}

std::string TitleText(const ScreenModel& screen) {
  const std::string file = EditedFile();
  // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
  const std::string name = file.empty() ? "plx.cfg" : file.substr(file.rfind('/') + 1);
  if (screen.shownSet <= 0) return "plx_cfg: " + name;
  return "plx_cfg: " + name + ", set " + std::to_string(screen.shownSet) + " of " +
         std::to_string(screen.setTotal);
}

bool FocusedCheckBox(const ScreenModel& screen, FormCell& box) {
  if (!screen.graphicsMode) return false;
  const int row = screen.cursorRow;
  // With markers in columns 10 and 12, a cursor at 13 finds the box at 11.
  for (const int column : {screen.cursorColumn, screen.cursorColumn - 2}) {
    if (FramedBy(screen, row, column)) {
      box = {row, column};
      return true;
    }
  }
  return false;
}

FormCell KeyboardWorkCell(const ScreenModel& screen) {
  FormCell cell{screen.cursorRow, screen.cursorColumn};
  // The result can be ignored: cell keeps the cursor's position unless a box is found.
  FocusedCheckBox(screen, cell);
  return cell;
}

}  // namespace plx
