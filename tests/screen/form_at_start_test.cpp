// The first screen of a real run: the form, the buttons and set 1 from plx.cfg, as the
// headless display leaves it when its script is used up.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/console/code_page.h"
#include "support/run_binary.h"

namespace plx {
namespace {

// An 80-column row with the given texts (code page 437) at their columns, as UTF-8.
std::string Row(const std::vector<std::pair<int, std::string>>& texts) {
  // Columns count from 1, so a text for column 75 starts at index 74. Replacing exactly
  // text.size() bytes keeps the row at 80 as long as the text ends by column 80.
  std::string row(80, ' ');
  for (const auto& [column, text] : texts)
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  // Converted last, while one byte is still one cell: the check mark takes several bytes in UTF-8
  // and would shift every text placed after it.
  return Cp437ToUtf8(row);
}

std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  // A line feed after the last row adds no extra empty entry.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string kCheck(1, static_cast<char>(251));

TEST(FormAtStart, ShowsSetOneInTheFormWithPlainButtons) {
  test::TempDir dir;
  test::RunOptions options;
  // Two records of five lines: schedule, three message lines, path. The empty second message line
  // of set 1 is why row 19 is expected blank.
  options.config =
      "I 07-04-1996,45\r\nNightly backup\r\n\r\nsecond set follows\r\nC:\\BACKUP\\RUN.BAT\r\n"
      "D 135,2\r\nweekly\r\n\r\n\r\nC:\\WEEKLY.BAT\r\n";
  const test::RunResult result = test::RunPlxCfg(dir, options);
  const std::vector<std::string> rows = Lines(result.screen);
  // Fatal, because the loop below indexes up to rows[23].
  ASSERT_EQ(rows.size(), 25u) << result.err;

  // Listed rows are compared over all 80 columns, so a stray character fails too; rows left out,
  // such as 1 and 25, are not checked.
  const std::pair<int, std::string> expected[] = {
      {2, Row({{8, "Day of Week Schedule"}, {60, "Parameter Set:"}, {75, "1"}})},
      {4, Row({{12, "Sun"},
               {22, "Mon"},
               {32, "Tue"},
               {42, "Wed"},
               {52, "Thu"},
               {62, "Fri"},
               {72, "Sat"}})},
      {6, Row({{8, "Last Day Run:"}})},
      {8, Row({{71, "Save"}})},
      {9, Row({{5, kCheck}, {8, "Interval Schedule"}})},
      {10, Row({{71, "Next"}})},
      {11,
       Row({{8, "Last Date Run:"}, {23, "07"}, {26, "-"}, {28, "04"}, {31, "-"}, {33, "1996"}})},
      {12, Row({{71, "Back"}})},
      {13, Row({{8, "Interval:"}, {19, "45"}, {22, "days"}})},
      {14, Row({{71, "Clear"}})},
      {16, Row({{2, "Message"}})},
      {17, Row({{1, "Nightly backup"}})},
      {19, Row({})},
      {21, Row({{1, "second set follows"}})},
      {23, Row({{2, "Path"}})},
      {24, Row({{1, "C:\\BACKUP\\RUN.BAT"}})},
  };
  for (const auto& [row, text] : expected)
    EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], text) << "row " << row;
}

}  // namespace
}  // namespace plx
