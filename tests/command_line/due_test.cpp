// When each set is due, through the real program with today fixed by --date: the NEXT DUE
// cell of --list and the fields of --list=json for each kind of schedule, the days of
// --agenda, the findings of --lint, and the agenda's styles on a terminal only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

// Runs the reports that depend on today's date and compares them with results worked out by hand.
// Report writes plx.cfg, fixes today with --date and runs one option; NextDueCell and DueFields
// then cut the part under test out of a table or JSON, so that the schedule cases need not spell
// out a whole listing. The agenda and lint tests compare complete output instead, because order
// and line ends matter there. OnATerminal replaces the usual pipe with a pseudo-terminal, since
// the agenda is styled only on a terminal.
RunResult Report(const TempDir& dir, const std::string& config, const std::string& option,
                 const std::string& today) {
  WriteFileBytes(dir.File("plx.cfg"), config);
  return RunCommand(dir.path(), PLX_BINARY, {option, "--dir=" + dir.path(), "--date=" + today});
}

// Table cells are padded with blanks on the right. "today   " has its last other character at 4,
// so 5 characters are kept. A cell of blanks alone gives npos and becomes empty; without that test
// npos + 1 would wrap to 0 and happen to give the same.
std::string Trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The NEXT DUE cell of set 1 in a --list table: between its heading and MESSAGE's.
std::string NextDueCell(const std::string& table) {
  // The headings stand in the first line, so their offsets are also column numbers, and the same
  // columns counted from the start of the second line hold the cell of set 1. With headings at 20
  // and 50 the cell is the 30 bytes from row + 20.
  const std::size_t from = table.find("NEXT DUE");
  const std::size_t to = table.find("MESSAGE");
  // Without a line end find gives npos, and adding 1 wraps to 0, which the next line tests for.
  // The "?" returned then equals no expected cell, so the comparison fails and prints the table.
  const std::size_t row = table.find('\n') + 1;
  if (from == std::string::npos || to == std::string::npos || row == 0) return "?";
  return Trimmed(table.substr(row + from, to - from));
}

// The line of --list=json that holds the due fields, without its indent and comma.
std::string DueFields(const std::string& json) {
  const std::size_t start = json.find("\"nextDue\"");
  if (start == std::string::npos) return "?";
  // The commas between the three fields are followed by a blank, so the first comma right before a
  // line end closes the line, and nextDue, due and daysUntil come out together.
  const std::size_t end = json.find(",\n", start);
  return json.substr(start, end - start);
}

// Table and JSON are checked from the same row, so the two forms of a report cannot drift apart
// unnoticed.
TEST(NextDue, EachKindOfScheduleInTheListAndItsJson) {
  struct Case {
    const char* what;
    const char* schedule;  // the schedule line of set 1
    const char* today;
    const char* cell;
    const char* json;
  };
  // An interval set is due at its last run plus the interval: 11-24-2026 and 7 give 12-01, 24 days
  // before 12-25. A last run that is no real date means never run, hence due now, but an interval
  // of 0 or less is looked at first, so "00-00-0000,0" is never due. Weekdays count from Sun = 1
  // to Sat = 7, and 12-22-2026 is a Tue, 3. A last day run equal to today's weekday means it has
  // run today: "D 3,3" waits 7 days, while "D 3,2" is due today.
  const Case cases[] = {
      {"into a leap day", "I 02-28-2028,1", "02-27-2028", "02-29-2028 (in 2 days)",
       R"("nextDue": "02-29-2028", "due": "future", "daysUntil": 2)"},
      {"a year on from a leap day", "I 02-29-2028,365", "02-27-2029", "02-28-2029 (in 1 day)",
       R"("nextDue": "02-28-2029", "due": "future", "daysUntil": 1)"},
      {"02-29 of a year that has none", "I 02-29-2027,7", "12-22-2026", "now (never run)",
       R"("nextDue": "12-22-2026", "due": "never-run", "daysUntil": 0)"},
      {"02-29-2100: no leap day in a century", "I 02-29-2100,7", "12-22-2026", "now (never run)",
       R"("nextDue": "12-22-2026", "due": "never-run", "daysUntil": 0)"},
      {"02-29-2000: a leap day, every 400 years", "I 02-29-2000,1", "12-22-2026",
       "overdue since 03-01-2000 (9792 days)",
       R"("nextDue": "03-01-2000", "due": "overdue", "daysUntil": -9792)"},
      {"12-31 to 01-01, interval", "I 12-31-2026,1", "12-31-2026", "01-01-2027 (in 1 day)",
       R"("nextDue": "01-01-2027", "due": "future", "daysUntil": 1)"},
      {"12-31 to 01-01, weekday (Thu to Fri)", "D 6,5", "12-31-2026", "01-01-2027 (in 1 day)",
       R"("nextDue": "01-01-2027", "due": "future", "daysUntil": 1)"},
      {"a year 0", "I 03-15-0000,7", "12-22-2026", "now (never run)",
       R"("nextDue": "12-22-2026", "due": "never-run", "daysUntil": 0)"},
      {"a month 0", "I 00-15-1994,7", "12-22-2026", "now (never run)",
       R"("nextDue": "12-22-2026", "due": "never-run", "daysUntil": 0)"},
      {"a day 0", "I 03-00-1994,7", "12-22-2026", "now (never run)",
       R"("nextDue": "12-22-2026", "due": "never-run", "daysUntil": 0)"},
      {"02-30", "I 02-30-2026,7", "12-22-2026", "now (never run)",
       R"("nextDue": "12-22-2026", "due": "never-run", "daysUntil": 0)"},
      {"interval 0", "I 03-15-1994,0", "12-22-2026", "never (interval 0)",
       R"("nextDue": null, "due": "never", "daysUntil": null)"},
      {"no interval after the comma", "I 03-15-1994,", "12-22-2026", "never (interval 0)",
       R"("nextDue": null, "due": "never", "daysUntil": null)"},
      {"a negative interval", "I 03-15-1994,-3", "12-22-2026", "never (interval -3)",
       R"("nextDue": null, "due": "never", "daysUntil": null)"},
      {"interval 0 and never run: never due", "I 00-00-0000,0", "12-22-2026", "never (interval 0)",
       R"("nextDue": null, "due": "never", "daysUntil": null)"},
      {"today (Tue) chosen and already run today", "D 3,3", "12-22-2026", "12-29-2026 (in 7 days)",
       R"("nextDue": "12-29-2026", "due": "future", "daysUntil": 7)"},
      {"today chosen and run today, Fri chosen too", "D 36,3", "12-22-2026",
       "12-25-2026 (in 3 days)", R"("nextDue": "12-25-2026", "due": "future", "daysUntil": 3)"},
      {"today chosen and last run Mon", "D 3,2", "12-22-2026", "today",
       R"("nextDue": "12-22-2026", "due": "today", "daysUntil": 0)"},
      {"today chosen and never run", "D 3,0", "12-22-2026", "today",
       R"("nextDue": "12-22-2026", "due": "today", "daysUntil": 0)"},
      {"a last day run that is no weekday", "D 3,9", "12-22-2026", "today",
       R"("nextDue": "12-22-2026", "due": "today", "daysUntil": 0)"},
      {"Mon chosen, six days on", "D 2,2", "12-22-2026", "12-28-2026 (in 6 days)",
       R"("nextDue": "12-28-2026", "due": "future", "daysUntil": 6)"},
      {"no weekday chosen", "D ,0", "12-22-2026", "never (no weekday chosen)",
       R"("nextDue": null, "due": "never", "daysUntil": null)"},
      {"interval due today", "I 12-15-2026,7", "12-22-2026", "today",
       R"("nextDue": "12-22-2026", "due": "today", "daysUntil": 0)"},
      {"overdue", "I 11-24-2026,7", "12-25-2026", "overdue since 12-01-2026 (24 days)",
       R"("nextDue": "12-01-2026", "due": "overdue", "daysUntil": -24)"},
      {"overdue by a day", "I 12-14-2026,7", "12-22-2026", "overdue since 12-21-2026 (1 day)",
       R"("nextDue": "12-21-2026", "due": "overdue", "daysUntil": -1)"},
      {"in five days", "I 12-25-2026,5", "12-25-2026", "12-30-2026 (in 5 days)",
       R"("nextDue": "12-30-2026", "due": "future", "daysUntil": 5)"},
      {"the last day of the calendar's four digits, and past it", "I 12-31-9999,1", "12-22-2026",
       "01-01-10000 (in 2912088 days)",
       R"("nextDue": "01-01-10000", "due": "future", "daysUntil": 2912088)"},
      {"the longest interval from the latest date", "I 12-31-9999,32767", "01-01-0001",
       "09-16-10089 (in 3684825 days)",
       R"("nextDue": "09-16-10089", "due": "future", "daysUntil": 3684825)"},
      {"no schedule", "X", "12-22-2026", "no schedule",
       R"("nextDue": null, "due": "none", "daysUntil": null)"},
  };
  for (const Case& c : cases) {
    // Adds the row's description to any failure below, which would otherwise show only the cell or
    // the JSON.
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string config = Record(c.schedule, "A program", "C:\\P.BAT");
    const RunResult table = Report(dir, config, "--list", c.today);
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(NextDueCell(table.out), c.cell) << table.out;
    const RunResult json = Report(dir, config, "--list=json", c.today);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(DueFields(json.out), c.json) << json.out;
  }
}

// Both kinds, every way of being due: today Tue 12-22-2026.
const std::string kMixed =
    Record("D 246,4", "Mon Wed Fri, last run Wed", "C:\\A.BAT") +        // 1
    Record("I 12-20-2026,5", "every 5 days, due 12-25", "C:\\B.BAT") +   // 2
    Record("I 11-01-2026,30", "overdue since 12-01", "C:\\C.BAT") +      // 3: today, then +30
    Record("D 3,3", "Tue, run today", "C:\\D.BAT") +                     // 4
    Record("I 00-00-0000,10", "never run", "C:\\E.BAT") +                // 5: today, then +10
    Record("D ,0", "no weekday chosen", "C:\\F.BAT") +                   // 6
    Record("I 12-22-2026,0", "interval 0", "C:\\G.BAT") +                // 7
    Record("X", "no schedule", "C:\\H.BAT") +                            // 8
    Record("I 12-22-2026,14", "run today, every 14 days", "C:\\I.BAT");  // 9

// The 14 days run from 12-22 to 01-04, today included. Set 2 is due on 12-20 + 5 = 12-25, then
// 12-30 and 01-04. Set 3 is overdue, so it stands under today and counts its 30 days from there;
// counted from 12-01 it would show on 12-31. Set 4 has run today and waits until 12-29. Set 9 is
// due on 01-05, one day past the end, so it appears nowhere: it is not among the sets never due
// either.
TEST(Agenda, FourteenDaysOfBothKindsAsWrittenOutByHand) {
  TempDir dir;
  const RunResult run = Report(dir, kMixed, "--agenda=14", "12-22-2026");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Tue 12-22-2026  3 5\n"
            "Wed 12-23-2026  1\n"
            "Thu 12-24-2026\n"
            "Fri 12-25-2026  1 2\n"
            "Sat 12-26-2026\n"
            "Sun 12-27-2026\n"
            "Mon 12-28-2026  1\n"
            "Tue 12-29-2026  4\n"
            "Wed 12-30-2026  1 2\n"
            "Thu 12-31-2026\n"
            "Fri 01-01-2027  1 5\n"
            "Sat 01-02-2027\n"
            "Sun 01-03-2027\n"
            "Mon 01-04-2027  1 2\n"
            "never due: 6 (no weekday chosen), 7 (interval 0), 8 (no schedule)\n");
}

TEST(Agenda, AsJsonThatARealParserReads) {
  TempDir dir;
  const RunResult run = Report(dir, kMixed, "--agenda=json,3", "12-22-2026");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"today\": \"12-22-2026\",\n"
            " \"days\": [\n"
            "  {\"date\": \"12-22-2026\", \"weekday\": \"Tue\", \"sets\": [3, 5]},\n"
            "  {\"date\": \"12-23-2026\", \"weekday\": \"Wed\", \"sets\": [1]},\n"
            "  {\"date\": \"12-24-2026\", \"weekday\": \"Thu\", \"sets\": []}\n"
            " ],\n"
            " \"never\": [\n"
            "  {\"set\": 6, \"reason\": \"no weekday chosen\"},\n"
            "  {\"set\": 7, \"reason\": \"interval 0\"},\n"
            "  {\"set\": 8, \"reason\": \"no schedule\"}\n"
            " ]}\n");
  // Saved to a file so that Python's own JSON parser can judge the output. The comparison above
  // fixes the layout, this one shows that it is valid JSON with the expected structure.
  WriteFileBytes(dir.File("out.json"), run.out);
  const RunResult picked =
      RunCommand(dir.path(), "python3",
                 {"-c",
                  "import json; a = json.load(open('out.json')); "
                  "print(len(a['days']), a['days'][0]['sets'], [n['set'] for n in a['never']])"});
  EXPECT_EQ(picked.out, "3 [3, 5] [6, 7, 8]\n") << picked.err;
  // Without a set never due, and without a set at all.
  EXPECT_EQ(Report(dir, Record("D 3,0", "m", "C:\\A.BAT"), "--agenda=json,1", "12-22-2026").out,
            "{\"today\": \"12-22-2026\",\n \"days\": [\n"
            "  {\"date\": \"12-22-2026\", \"weekday\": \"Tue\", \"sets\": [1]}\n ],\n"
            " \"never\": []}\n");
  // Without sets there is no "never due" line, and a day with nothing due ends right after its
  // date, without trailing blanks.
  EXPECT_EQ(Report(dir, "", "--agenda=1", "12-22-2026").out, "Tue 12-22-2026\n");
}

TEST(Agenda, DaysFromOneTo366AndTwentyEightWithoutANumber) {
  struct Case {
    const char* option;
    int status;
    std::size_t lines;  // of standard output
    const char* err;
  };
  // The set used here is due on all seven weekdays, so no "never due" line is added and the plain
  // form has exactly one line a day. Of the messages only the beginning is compared, as far as the
  // row spells it out.
  const Case cases[] = {
      {"--agenda", 0, 28, ""},
      {"--agenda=json", 0, 28 + 4, ""},  // a line a day and four around them
      {"--agenda=1", 0, 1, ""},
      {"--agenda=366", 0, 366, ""},
      {"--agenda=14,json", 0, 14 + 4, ""},
      {"--agenda=367", 2, 0, "plx_cfg: --agenda takes a number of days from 1 to 366"},
      {"--agenda=0", 2, 0, "plx_cfg: --agenda takes a number of days from 1 to 366"},
      {"--agenda=-1", 2, 0, "plx_cfg: --agenda takes"},
      {"--agenda=1000", 2, 0, "plx_cfg: --agenda takes"},
      {"--agenda=week", 2, 0, "plx_cfg: --agenda takes"},
      {"--agenda=14,28", 2, 0, "plx_cfg: --agenda takes"},
      {"--agenda=json,json", 2, 0, "plx_cfg: --agenda takes"},
      {"--agenda=", 2, 0, "plx_cfg: --agenda needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    TempDir dir;
    const RunResult run =
        Report(dir, Record("D 1234567,0", "m", "C:\\A.BAT"), c.option, "02-01-2028");
    EXPECT_EQ(run.status, c.status) << run.err;
    // A refused option must print no part of an agenda, hence 0 lines for those rows. std::count
    // returns a signed number, so it is cast before it meets the size_t.
    EXPECT_EQ(static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')), c.lines);
    EXPECT_EQ(run.err.substr(0, std::string(c.err).size()), c.err);
  }
  // 366 days from 02-01-2028 end on 01-31-2029: 2028 has its 02-29.
  TempDir dir;
  // An empty file leaves bare dates, so the last line is just "Wed 01-31-2029" and its line end: 3
  // + 1 + 10 + 1 = 15 bytes, the number cut off below. The first day counts as day 1, so day 366
  // is 365 days later.
  const std::string year = Report(dir, "", "--agenda=366", "02-01-2028").out;
  EXPECT_TRUE(Has(year, "Tue 02-29-2028\nWed 03-01-2028\n")) << year;
  EXPECT_EQ(year.substr(year.size() - 15), "Wed 01-31-2029\n");
}

TEST(Lint, ACleanFileIsSilentWithZero) {
  TempDir dir;
  // Near misses that must stay silent. The fourth set was due on 12-15 and is 7 days late, less
  // than its interval of 14. A last day run of 0 means never run and is not held against the
  // chosen days. The last two have no schedule, so neither the empty path nor the path shared with
  // set 1 counts.
  const std::string clean =
      Record("D 246,4", "Backup", "C:\\A.BAT") + Record("I 12-20-2026,7", "Scan", "C:\\B.BAT") +
      Record("D 1234567,0", "Never run yet", "C:\\C.BAT") +
      Record("I 12-01-2026,14", "Overdue, by less than 14 days", "C:\\D.BAT") +
      Record("X", "", "") + Record("X", "", "C:\\A.BAT");  // left out on Save
  const RunResult run = Report(dir, clean, "--lint", "12-22-2026");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(Lint, EachFindingIsALineNamingTheSetAndTheFieldAndGives5) {
  // Built by count, since a string literal would end at its first NUL. It fills the path of set
  // 14, which must be reported as empty just like the path of no characters in set 13.
  const std::string nuls(80, '\0');
  // Pairs on either side of a limit: set 7 is 8 days late with an interval of 7 and is reported,
  // set 8 is exactly 7 days late and is not. Set 5 has a day that does not exist and set 6 a month
  // 0, and only the latter is said to be replaced by today's date on Save. Set 12 matches set 1
  // although its path has blanks around it, and the first set with that path is named, not set 11.
  // Set 15 yields nothing but keeps its number, so the next one is still 16.
  const std::string config =
      Record("D ,0", "No weekday chosen", "C:\\1.BAT") +                          // 1
      Record("I 12-01-2026,0", "Interval 0", "C:\\2.BAT") +                       // 2
      Record("I 12-01-2026,-3", "Interval -3", "C:\\3.BAT") +                     // 3
      Record("I 12-23-2026,7", "Last run tomorrow", "C:\\4.BAT") +                // 4
      Record("I 02-30-2026,7", "No real date", "C:\\5.BAT") +                     // 5
      Record("I 00-15-2026,7", "Month 0", "C:\\6.BAT") +                          // 6
      Record("I 12-07-2026,7", "Due 12-14, overdue 8 days", "C:\\7.BAT") +        // 7
      Record("I 12-08-2026,7", "Due 12-15, overdue 7 days: fine", "C:\\8.BAT") +  // 8
      Record("D 26,4", "Mon Fri, last run Wed", "C:\\9.BAT") +                    // 9
      Record("D 26,9", "Last run 9", "C:\\10.BAT") +                              // 10
      Record("D 2,2", "Same path as 1", "C:\\1.BAT") +                            // 11
      Record("D 2,2", "Same path as 1 again", " C:\\1.BAT ") +                    // 12
      Record("D 2,2", "Empty path", "") +                                         // 13
      CrLf({"D 2,2", "Path never typed", "", "", nuls}) +                         // 14
      Record("X", "No schedule, empty path: left out", "") +                      // 15
      Record("I 00-00-0000,0", "Two findings", "C:\\16.BAT");                     // 16
  TempDir dir;
  const RunResult run = Report(dir, config, "--lint", "12-22-2026");
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "set 1, Day of Week Schedule: no weekday chosen, so it is never due\n"
            "set 2, Interval: 0 days, so it is never due\n"
            "set 3, Interval: -3 days, so it is never due\n"
            "set 4, Last Date Run: 12-23-2026 is after today, 12-22-2026\n"
            "set 5, Last Date Run: 02-30-2026 is not a real date, so it reads as never run\n"
            "set 6, Last Date Run: 00-15-2026 is not a real date, so it reads as never run; "
            "Save writes today's date there\n"
            "set 7, Last Date Run: 12-07-2026 and every 7 days: overdue since 12-14-2026 by "
            "8 days, more than its interval\n"
            "set 9, Last Day Run: Wed is not one of its days (Mon Fri)\n"
            "set 10, Last Day Run: day 9 is not one of its days (Mon Fri)\n"
            "set 11, Path: the same as set 1\n"
            "set 12, Path: the same as set 1\n"
            "set 13, Path: empty\n"
            "set 14, Path: empty\n"
            "set 16, Interval: 0 days, so it is never due\n"
            "set 16, Last Date Run: 00-00-0000 is not a real date, so it reads as never run; "
            "Save writes today's date there\n");
  // --lint=FILE reads that file; --check's statuses stay its own.
  WriteFileBytes(dir.File("other.cfg"), Record("D 2,2", "m", "C:\\A.BAT"));
  EXPECT_EQ(RunCommand(dir.path(), PLX_BINARY, {"--lint=other.cfg", "--date=12-22-2026"}).status,
            0);
  // The configuration with the 16 sets is still in plx.cfg. It has a set without a schedule and a
  // path with blanks around it, both differences to --check, which answers with its own 4 and not
  // with lint's 5.
  EXPECT_EQ(RunCommand(dir.path(), PLX_BINARY, {"--check", "--dir=" + dir.path()}).status, 4);
  // Two reports at once are a usage error, status 2, refused before either prints a finding. A
  // file that is not there, below, is a load error with status 1.
  const RunResult both = RunCommand(dir.path(), PLX_BINARY, {"--lint", "--list"});
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err, "plx_cfg: --list and --lint cannot be combined (see --help)\n");
  const RunResult missing = RunCommand(dir.path(), PLX_BINARY, {"--lint=none.cfg"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Has(missing.err, "unrecoverable error 53")) << missing.err;
}

// The program with its standard output on a terminal (a pseudo-terminal of the test's own)
// and the environment given; what the terminal received.
std::string OnATerminal(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment) {
  int terminal = -1;
  // The child gets the new terminal as its standard input, output and error, and the parent gets
  // the other side of it. An error message of the program therefore ends up in the received text
  // as well.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return "forkpty failed";
  if (child == 0) {
    // Takes standard input off the terminal again, so that the program finds a terminal on its
    // output side but no keyboard to read from.
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    // The vectors hold pointers into the caller's strings and copy nothing; those strings live
    // until execve has replaced the process. The casts are needed because execve takes char*
    // without const, and both arrays must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(PLX_BINARY)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // This is the program's whole environment, with nothing inherited: a TERM or NO_COLOR set
    // where the tests run would otherwise change the result.
    std::vector<char*> envp;
    for (const std::string& variable : environment)
      envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    execve(PLX_BINARY, argv.data(), envp.data());
    // Reached only if execve fails. _exit ends the child without running the exit handlers or
    // flushing the buffers it copied from the test process.
    _exit(127);
  }
  std::string received;
  char buffer[4096];
  // The output is read to its end before waitpid. The other way round, a program that fills the
  // terminal's buffer would wait for a reader while the test waits for the program.
  for (;;) {
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has gone and closed its side
    }
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  // A run that fails leaves its mark in the text, so the caller's comparison fails too. The number
  // is the raw wait status: on Linux an exit with 5 shows as 5 * 256 = 1280.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    received += "[status " + std::to_string(status) + "]";
  return received;
}

// The one set is due on Thursdays, so the four days cover the three looks: today is bold even
// though nothing is due, Wed and Fri are empty and dimmed, and Thu has a set and stays unstyled.
TEST(Agenda, OnATerminalTodayIsBoldAndEmptyDaysDimmed) {
  TempDir dir;
  WriteFileBytes(dir.File("plx.cfg"), Record("D 5,0", "Thu", "C:\\A.BAT"));
  const std::vector<std::string> arguments = {"--agenda=4", "--dir=" + dir.path(),
                                              "--date=12-22-2026"};
  // The terminal's line discipline ends each line with CR LF.
  EXPECT_EQ(OnATerminal(arguments, {"TERM=xterm"}),
            "\x1b[1mTue 12-22-2026\x1b[m\r\n"
            "\x1b[2mWed 12-23-2026\x1b[m\r\n"
            "Thu 12-24-2026  1\r\n"
            "\x1b[2mFri 12-25-2026\x1b[m\r\n");
  const std::string plain =
      "Tue 12-22-2026\r\nWed 12-23-2026\r\nThu 12-24-2026  1\r\nFri 12-25-2026\r\n";
  // Any one of these is enough for plain text: a NO_COLOR with a value, a TERM of dumb, or no TERM
  // at all. The line ends stay CR LF because the output still goes through the terminal.
  EXPECT_EQ(OnATerminal(arguments, {"TERM=xterm", "NO_COLOR=1"}), plain);
  EXPECT_EQ(OnATerminal(arguments, {"TERM=dumb"}), plain);
  EXPECT_EQ(OnATerminal(arguments, {}), plain);
  // An empty NO_COLOR says nothing.
  EXPECT_EQ(OnATerminal(arguments, {"TERM=xterm", "NO_COLOR="}).substr(0, 4), "\x1b[1m");
  // Into a pipe, whatever the environment: plain.
  EXPECT_EQ(RunCommand(dir.path(), "env",
                       {"-u", "NO_COLOR", "TERM=xterm", PLX_BINARY, arguments[0], arguments[1],
                        arguments[2]})
                .out,
            "Tue 12-22-2026\nWed 12-23-2026\nThu 12-24-2026  1\nFri 12-25-2026\n");
}

}  // namespace
}  // namespace plx::test
