// --list and --list=json through the real program: the sets the reader loads, as a table for
// people and as JSON with the exact field values for scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

// Today is fixed, so that the next due dates are too.
RunResult List(const TempDir& dir, const std::string& config, const std::string& option) {
  // The file is written afresh on each call, so a test can list one directory twice, as a table
  // and then as JSON, from the same bytes.
  WriteFileBytes(dir.File("plx.cfg"), config);
  // 12-22-2026 is a Tuesday. The expected weekdays and day counts in these tests all follow from
  // it, so changing the date means reworking them.
  return RunCommand(dir.path(), PLX_BINARY, {option, "--dir=" + dir.path(), "--date=12-22-2026"});
}

// Characters of a UTF-8 text.
std::size_t Characters(const std::string& utf8) {
  // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts once, by
  // its lead byte. For é, the bytes C3 A9, C3 masked gives C0 and counts, A9 masked gives 80 and
  // does not.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

// One table row: the number right-aligned under SET, the texts left-aligned in columns as
// wide as their widest entry (41, 37 and 80 characters in the example), two blanks between.
std::string Row(const std::string& set, const std::string& schedule, const std::string& due,
                const std::string& message, const std::string& path, std::size_t scheduleWidth = 41,
                std::size_t dueWidth = 37, std::size_t messageWidth = 80) {
  // The subtractions are unsigned: a set number of more than three digits, or a text wider than
  // its column, would wrap to a huge count and make the string constructor throw. The path comes
  // last and gets no padding, so Row fits only rows that have a path.
  return std::string(3 - set.size(), ' ') + set + "  " + schedule +
         std::string(scheduleWidth - Characters(schedule), ' ') + "  " + due +
         std::string(dueWidth - Characters(due), ' ') + "  " + message +
         std::string(messageWidth - Characters(message), ' ') + "  " + path + "\n";
}

// The three default widths of Row come from this table: the schedule of set 3 has 41 characters,
// the overdue text of set 2 has 37 and the message of set 4 has 80. A longer entry in the example
// needs wider defaults.
TEST(List, TheExampleAsATable) {
  TempDir dir;
  // This is the example in the source tree itself, so an edit there must be carried over to the
  // rows below and to kExampleJson.
  const RunResult run = List(dir, ReadFileBytes(PLX_SOURCE_DIR "/examples/plx.cfg"), "--list");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Interval sets are due at last run plus interval: set 2 gives 03-15-1994 + 7 = 03-22-1994,
  // which is 11963 days before today. Weekday sets take the next chosen day, today included: on a
  // Tuesday set 1 waits for Wednesday, while set 3 is due at once. Set 7 steps past 12-31-9999
  // into a five-digit year. Only the first of the three message lines appears in the table.
  EXPECT_EQ(
      run.out,
      Row("SET", "SCHEDULE", "NEXT DUE", "MESSAGE", "PATH") +
          Row("1", "Mon Wed Fri, last run Wed", "12-23-2026 (in 1 day)",
              "Weekly backup of the office files.", "C:\\BACKUP\\RUNBAK.BAT") +
          Row("2", "every 7 days, last run 03-15-1994", "overdue since 03-22-1994 (11963 days)",
              "Virus scan of drive C:", "C:\\SCAN\\SCAN.EXE C: /NOMEM") +
          Row("3", "Sun Mon Tue Wed Thu Fri Sat, last run Sat", "today",
              "Daily: update the phone list from the network copy.", "C:\\UTIL\\PHONES.BAT") +
          Row("4", "every 30 days, last run 11-30-1994", "overdue since 12-30-1994 (11680 days)",
              "Month-end close: print the ledger, then the aged receivables report for the CFO.",
              "C:\\ACCOUNTS\\MONTHEND.BAT") +
          Row("5", "Mon Fri, last run Fri", "12-25-2026 (in 3 days)",
              "Defragment drive D: (takes about an hour).", "C:\\DOS\\DEFRAG.EXE D: /F") +
          Row("6", "every 999 days, last run 01-02-1995", "overdue since 09-27-1997 (10678 days)",
              "Check the warranty dates of the office machines.", "C:\\ADMIN\\WARRANTY.BAT") +
          Row("7", "every day, last run 12-31-9999", "01-01-10000 (in 2912088 days)", "",
              "C:\\NETWORK\\SHARED\\DEPTS\\ACCOUNTS\\MONTHLY\\CLOSING\\SCRIPTS\\CLEANUP.BAT /ALL "
              "/Q /SV") +
          Row("8", "no day chosen, never run", "never (no weekday chosen)",
              "Archive the mail folders (no day chosen yet).", "C:\\MAIL\\ARCHIVE.BAT"));
}

// The comparison is byte for byte, so line breaks and indents count too. dayOn starts with Sunday
// at index 0, but lastDayRun numbers Sunday as 1 and keeps 0 for never run: Wednesday is dayOn[3]
// and lastDayRun 4. daysUntil is negative when overdue, and null together with nextDue when there
// is no date. In the raw literal a doubled backslash is two bytes, the JSON escape for one. A
// closing parenthesis directly before a quote would end the literal early.
const char* const kExampleJson = R"([
  {"set": 1, "schedule": "Mon Wed Fri, last run Wed",
   "nextDue": "12-23-2026", "due": "future", "daysUntil": 1,
   "daySchedule": 1, "dayOn": [0, 1, 0, 1, 0, 1, 0], "lastDayRun": 4,
   "intervalSchedule": 0, "intervalDays": 0, "lastRunMonth": 0, "lastRunDay": 0, "lastRunYear": 0,
   "message": ["Weekly backup of the office files.", "Leave the tape in the drive when you go home.", ""],
   "path": "C:\\BACKUP\\RUNBAK.BAT"},
  {"set": 2, "schedule": "every 7 days, last run 03-15-1994",
   "nextDue": "03-22-1994", "due": "overdue", "daysUntil": -11963,
   "daySchedule": 0, "dayOn": [0, 0, 0, 0, 0, 0, 0], "lastDayRun": 0,
   "intervalSchedule": 1, "intervalDays": 7, "lastRunMonth": 3, "lastRunDay": 15, "lastRunYear": 1994,
   "message": ["Virus scan of drive C:", "", ""],
   "path": "C:\\SCAN\\SCAN.EXE C: /NOMEM"},
  {"set": 3, "schedule": "Sun Mon Tue Wed Thu Fri Sat, last run Sat",
   "nextDue": "12-22-2026", "due": "today", "daysUntil": 0,
   "daySchedule": 1, "dayOn": [1, 1, 1, 1, 1, 1, 1], "lastDayRun": 7,
   "intervalSchedule": 0, "intervalDays": 0, "lastRunMonth": 0, "lastRunDay": 0, "lastRunYear": 0,
   "message": ["Daily: update the phone list from the network copy.", "", ""],
   "path": "C:\\UTIL\\PHONES.BAT"},
  {"set": 4, "schedule": "every 30 days, last run 11-30-1994",
   "nextDue": "12-30-1994", "due": "overdue", "daysUntil": -11680,
   "daySchedule": 0, "dayOn": [0, 0, 0, 0, 0, 0, 0], "lastDayRun": 0,
   "intervalSchedule": 1, "intervalDays": 30, "lastRunMonth": 11, "lastRunDay": 30, "lastRunYear": 1994,
   "message": ["Month-end close: print the ledger, then the aged receivables report for the CFO.", "Reports go to the printer in room 114.", "Ask Accounts before you cancel it."],
   "path": "C:\\ACCOUNTS\\MONTHEND.BAT"},
  {"set": 5, "schedule": "Mon Fri, last run Fri",
   "nextDue": "12-25-2026", "due": "future", "daysUntil": 3,
   "daySchedule": 1, "dayOn": [0, 1, 0, 0, 0, 1, 0], "lastDayRun": 6,
   "intervalSchedule": 0, "intervalDays": 0, "lastRunMonth": 0, "lastRunDay": 0, "lastRunYear": 0,
   "message": ["Defragment drive D: (takes about an hour).", "Save your work and close every program first.", ""],
   "path": "C:\\DOS\\DEFRAG.EXE D: /F"},
  {"set": 6, "schedule": "every 999 days, last run 01-02-1995",
   "nextDue": "09-27-1997", "due": "overdue", "daysUntil": -10678,
   "daySchedule": 0, "dayOn": [0, 0, 0, 0, 0, 0, 0], "lastDayRun": 0,
   "intervalSchedule": 1, "intervalDays": 999, "lastRunMonth": 1, "lastRunDay": 2, "lastRunYear": 1995,
   "message": ["Check the warranty dates of the office machines.", "", ""],
   "path": "C:\\ADMIN\\WARRANTY.BAT"},
  {"set": 7, "schedule": "every day, last run 12-31-9999",
   "nextDue": "01-01-10000", "due": "future", "daysUntil": 2912088,
   "daySchedule": 0, "dayOn": [0, 0, 0, 0, 0, 0, 0], "lastDayRun": 0,
   "intervalSchedule": 1, "intervalDays": 1, "lastRunMonth": 12, "lastRunDay": 31, "lastRunYear": 9999,
   "message": ["", "", ""],
   "path": "C:\\NETWORK\\SHARED\\DEPTS\\ACCOUNTS\\MONTHLY\\CLOSING\\SCRIPTS\\CLEANUP.BAT /ALL /Q /SV"},
  {"set": 8, "schedule": "no day chosen, never run",
   "nextDue": null, "due": "never", "daysUntil": null,
   "daySchedule": 1, "dayOn": [0, 0, 0, 0, 0, 0, 0], "lastDayRun": 0,
   "intervalSchedule": 0, "intervalDays": 0, "lastRunMonth": 0, "lastRunDay": 0, "lastRunYear": 0,
   "message": ["Archive the mail folders (no day chosen yet).", "", ""],
   "path": "C:\\MAIL\\ARCHIVE.BAT"}
]
)";

TEST(List, TheExampleAsJsonThatARealParserReads) {
  TempDir dir;
  const RunResult run = List(dir, ReadFileBytes(PLX_SOURCE_DIR "/examples/plx.cfg"), "--list=json");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, kExampleJson);
  // Both Python runs open the file by its bare name, so they have to run in this directory.
  WriteFileBytes(dir.File("out.json"), run.out);
  const RunResult parsed = RunCommand(dir.path(), "python3", {"-m", "json.tool", "out.json"});
  // json.tool exits with a nonzero status on malformed JSON, so this catches a syntax error that
  // had been copied into the expected text as well.
  EXPECT_EQ(parsed.status, 0) << parsed.err;
  // What a script takes out of it.
  const RunResult picked = RunCommand(
      dir.path(), "python3",
      {"-c",
       "import json; sets = json.load(open('out.json')); "
       "print(len(sets), sets[0]['dayOn'], sets[3]['message'][2], sets[6]['path'][-6:])"});
  // Python counts from 0 where the set numbers start at 1: sets[3] is set 4 with its third message
  // line, and sets[6] is set 7, whose path ends in the six characters /Q /SV.
  EXPECT_EQ(picked.out, "8 [0, 1, 0, 1, 0, 1, 0] Ask Accounts before you cancel it. /Q /SV\n")
      << picked.err;
}

// The path in the config is built with an explicit length of 5 (two blanks, NUL, a, backslash),
// because a plain C string would stop at the NUL.
TEST(List, TextsGoThroughTheCodePageTable) {
  // ESC, TAB and DEL escaped in the table, where they would move the columns or reach the
  // terminal; 0x82 and 0xE9 as their code-page-437 characters; a quote and a backslash as
  // JSON wants them; NUL (a text never edited) as \u0000; trailing blanks dropped, leading kept.
  const std::string config =
      CrLf({"X", "\x1b]2;t\x07\t\x7f\x82\xe9 \"q\"  ", "", "", std::string("  \0a\\", 5)});
  TempDir dir;
  RunResult run = List(dir, config, "--list");
  EXPECT_EQ(run.status, 0) << run.err;
  // Control bytes become a backslash, an x and two upper-case hex digits, while quotes and
  // backslashes stay as they are. The result is 26 characters wide: 4 for ESC, 4 for the text
  // after it, 12 for the next three escapes, 2 for the accented and the Greek letter and 4 for the
  // blank and the quoted q. It has more bytes than that, so padding by size() would be wrong.
  const std::string message = "\\x1B]2;t\\x07\\x09\\x7F\u00e9\u0398 \"q\"";
  const std::string schedule = "no schedule (left out on Save)";
  // The table is only as wide as its widest entries, here narrower than the example, so the widths
  // are passed in: 11 is the length of "no schedule" and 26 that of the message.
  EXPECT_EQ(run.out,
            Row("SET", "SCHEDULE", "NEXT DUE", "MESSAGE", "PATH", schedule.size(), 11, 26) +
                Row("1", schedule, "no schedule", message, "  \\x00a\\", schedule.size(), 11, 26));
  run = List(dir, config, "--list=json");
  EXPECT_EQ(run.status, 0) << run.err;
  // JSON gives ESC, BEL, TAB and DEL as the code page's picture characters instead of the table's
  // hex escapes, and only NUL as an escape. A set without a schedule has due "none", unlike
  // "never" for a weekday schedule with no day chosen.
  EXPECT_EQ(
      run.out,
      "[\n  {\"set\": 1, \"schedule\": \"no schedule (left out on Save)\",\n"
      "   \"nextDue\": null, \"due\": \"none\", \"daysUntil\": null,\n"
      "   \"daySchedule\": 0, \"dayOn\": [0, 0, 0, 0, 0, 0, 0], \"lastDayRun\": 0,\n"
      "   \"intervalSchedule\": 0, \"intervalDays\": 0, \"lastRunMonth\": 0, \"lastRunDay\": "
      "0, \"lastRunYear\": 0,\n"
      "   \"message\": [\"\u2190]2;t\u2022\u25cb\u2302\u00e9\u0398 \\\"q\\\"\", \"\", \"\"],\n"
      "   \"path\": \"  \\u0000a\\\\\"}\n]\n");
}

TEST(List, TextsNeverEditedShowEmptyInTheTableAndExactInJson) {
  // What Save writes for a set added by Next: its texts as 80 NUL characters each.
  const std::string nuls(80, '\0');
  // Day 2 is Monday and the 0 after the comma means never run. From Tuesday 12-22 the next Monday
  // is 12-28, six days on.
  const std::string config = CrLf({"D 2,0", nuls, nuls, nuls, nuls});
  TempDir dir;
  RunResult run = List(dir, config, "--list");
  EXPECT_EQ(run.status, 0) << run.err;
  // Written out instead of using Row, which would pad the empty message: a row whose last columns
  // are empty ends right after its last text. A text of NULs alone shows as empty, although a NUL
  // among other characters is shown as an escape.
  EXPECT_EQ(run.out,
            "SET  SCHEDULE        NEXT DUE                MESSAGE  PATH\n"
            "  1  Mon, never run  12-28-2026 (in 6 days)\n");
  run = List(dir, config, "--list=json");
  std::string json;
  // Each NUL takes six characters in JSON, so a text of 80 grows to 480 and none of them is
  // dropped.
  for (int i = 0; i < 80; ++i) json += "\\u0000";
  EXPECT_NE(run.out.find("\"message\": [\"" + json + "\", \"" + json + "\", \"" + json +
                         "\"],\n   \"path\": \"" + json + "\"}"),
            std::string::npos)
      << run.out;
}

TEST(List, EmptyLargeAndBrokenFiles) {
  struct Case {
    const char* what;
    std::string config;
    std::string option;
    int status;
    std::size_t lines;  // of standard output
    std::string err;
  };
  // The table always has its heading, so an empty file gives one line and 101 sets give 1 + 100.
  // In the cut-short file the first set is complete, yet nothing is printed: a listing that fails
  // leaves standard output empty.
  const Case cases[] = {
      {"an empty file as a table", "", "--list", 0, 1, ""},
      {"an empty file as JSON", "", "--list=json", 0, 1, ""},
      {"101 sets: the first 100", Records(101), "--list", 0, 101,
       "plx_cfg: more than 100 sets in the file; the first 100 are listed\n"},
      {"a cut-short file", Records(1) + CrLf({"D 1,1"}), "--list=json", 1, 0,
       "plx_cfg: unrecoverable error 62 (input past end of file)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult run = List(dir, c.config, c.option);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')), c.lines)
        << c.what << ": " << run.out;
    // Only the beginning is compared, so a case can give the first part of a longer message.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.what;
  }
  TempDir dir;
  EXPECT_EQ(List(dir, "", "--list=json").out, "[]\n");
  // Six characters reach just past the gap after SET, so this holds whatever the column widths
  // are.
  EXPECT_EQ(List(dir, Records(101), "--list").out.substr(0, 6), "SET  S");
}

// A fresh install has no plx.cfg yet: nothing to list, and a line saying where the editor's
// first Save will create it; the listing itself creates nothing.
TEST(List, NoFileYetListsNothingAndSaysWhereSaveCreatesIt) {
  const std::pair<const char*, const char*> outputs[] = {
      {"--list", "SET  SCHEDULE  NEXT DUE  MESSAGE  PATH\n"}, {"--list=json", "[]\n"}};
  for (const auto& [option, out] : outputs) {
    TempDir dir;
    // List would write a plx.cfg first, so the program is run directly. No date is passed, since
    // without sets nothing depends on today.
    const RunResult run = RunCommand(dir.path(), PLX_BINARY, {option, "--dir=" + dir.path()});
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_EQ(run.out, out) << option;
    EXPECT_EQ(run.err, "plx_cfg: no plx.cfg yet; the editor's first Save creates " + dir.path() +
                           "/plx.cfg\n")
        << option;
    // The directory must stay completely empty, so neither plx.cfg nor a temporary file may
    // appear.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << option;
  }
}

}  // namespace
}  // namespace plx::test
