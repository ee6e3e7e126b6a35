// --apply and --set through the real program: the exact bytes of plx.cfg or the exact lines
// and statuses, for each field and its bounds, appends, deletes, a whole table, the one
// schedule a set may have, texts outside code page 437, input that is not JSON, another
// editor holding the file, and a file changed between reading and writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

const std::string kToday = "12-23-2026";
const std::string kFirst = Record("D 135,2", "First", "C:\\OLD.BAT");
const std::string kSecond = Record("I 03-05-1994,14", "Second", "C:\\TWO.BAT");
const std::string kTwoSets = kFirst + kSecond;

RunResult Apply(const TempDir& dir, const std::string& config, std::vector<std::string> arguments,
                const std::string& input = "") {
  WriteFileBytes(dir.File("plx.cfg"), config);
  arguments.insert(arguments.begin(), {"--dir=" + dir.path(), "--date=" + kToday});
  return RunCommand(dir.path(), PLX_BINARY, arguments, input);
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Each line with the program's name before it, as problems are reported.
std::string Problems(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "plx_cfg: " + line + "\n";
  return text;
}

struct Change {
  const char* what;
  std::vector<std::string> arguments;  // --set=..., or --apply=- with `input`
  std::string input;
  std::string out;      // the lines
  std::string written;  // plx.cfg afterwards
  std::string config = kTwoSets;
};

TEST(Apply, EachFieldToItsBoundsAndTheLinesOfTheChange) {
  const std::string eighty(80, 'm');
  const Change changes[] = {
      {"a path",
       {"--set=1.path=C:\\NEW.BAT"},
       "",
       Lines({"set 1 path: C:\\OLD.BAT -> C:\\NEW.BAT"}),
       Record("D 135,2", "First", "C:\\NEW.BAT") + kSecond},
      {"every day on",
       {"--set=1.dayOn=[1,1,1,1,1,1,1]"},
       "",
       Lines({"set 1 dayOn: [1, 0, 1, 0, 1, 0, 0] -> [1, 1, 1, 1, 1, 1, 1]"}),
       Record("D 1234567,2", "First", "C:\\OLD.BAT") + kSecond},
      {"no day on, as digits",
       {"--set=1.days="},
       "",
       Lines({"set 1 dayOn: [1, 0, 1, 0, 1, 0, 0] -> [0, 0, 0, 0, 0, 0, 0]"}),
       Record("D ,2", "First", "C:\\OLD.BAT") + kSecond},
      {"the days as digits, in any order",
       {"--set=1.days=72"},
       "",
       Lines({"set 1 dayOn: [1, 0, 1, 0, 1, 0, 0] -> [0, 1, 0, 0, 0, 0, 1]"}),
       Record("D 27,2", "First", "C:\\OLD.BAT") + kSecond},
      {"the last weekday's highest",
       {"--set=1.lastDayRun=7"},
       "",
       Lines({"set 1 lastDayRun: 2 -> 7"}),
       Record("D 135,7", "First", "C:\\OLD.BAT") + kSecond},
      {"a weekday by its name, case ignored",
       {"--set=1.lastDay=tHu"},
       "",
       Lines({"set 1 lastDayRun: 2 -> 5"}),
       Record("D 135,5", "First", "C:\\OLD.BAT") + kSecond},
      {"no weekday: an empty name",
       {"--set=1.lastDay="},
       "",
       Lines({"set 1 lastDayRun: 2 -> 0"}),
       Record("D 135,0", "First", "C:\\OLD.BAT") + kSecond},
      {"the smallest interval",
       {"--set=2.intervalDays=1"},
       "",
       Lines({"set 2 intervalDays: 14 -> 1"}),
       kFirst + Record("I 03-05-1994,1", "Second", "C:\\TWO.BAT")},
      {"the largest interval",
       {"--set=2.intervalDays=999"},
       "",
       Lines({"set 2 intervalDays: 14 -> 999"}),
       kFirst + Record("I 03-05-1994,999", "Second", "C:\\TWO.BAT")},
      {"the highest month, day and year",
       {"--set=2.lastRunMonth=12", "--set=2.lastRunDay=31", "--set=2.lastRunYear=9999"},
       "",
       Lines({"set 2 lastRunMonth: 3 -> 12", "set 2 lastRunDay: 5 -> 31",
              "set 2 lastRunYear: 1994 -> 9999"}),
       kFirst + Record("I 12-31-9999,14", "Second", "C:\\TWO.BAT")},
      {"the lowest month and day, as a date",
       {"--set=2.lastRun=01-01-1994"},
       "",
       Lines({"set 2 lastRunMonth: 3 -> 1", "set 2 lastRunDay: 5 -> 1"}),
       kFirst + Record("I 01-01-1994,14", "Second", "C:\\TWO.BAT")},
      {"a year of 0",
       {"--set=2.lastRunYear=0"},
       "",
       Lines({"set 2 lastRunYear: 1994 -> 0"}),
       kFirst + Record("I 03-05-0000,14", "Second", "C:\\TWO.BAT")},
      {"80 characters",
       {"--set=2.message1=" + eighty},
       "",
       Lines({"set 2 message1: Second -> " + eighty}),
       kFirst + Record("I 03-05-1994,14", eighty, "C:\\TWO.BAT")},
      {"texts from UTF-8 into code page 437; control bytes shown escaped",
       {"--apply=-"},
       R"([{"set": 1, "message": ["caf\u00e9 \u263a", "\u2591", ""]}])",
       Lines({"set 1 message1: First -> caf\u00e9 \\x01", "set 1 message2:  -> \u2591"}),
       CrLf({"D 135,2", "caf\x82 \x01", "\xb0", "", "C:\\OLD.BAT"}) + kSecond},
      {"the other schedule, its fields as the file keeps them",
       {"--set=2.intervalSchedule=0", "--set=2.daySchedule=1"},
       "",
       Lines({"set 2 daySchedule: 0 -> 1", "set 2 intervalSchedule: 1 -> 0",
              "set 2 intervalDays: 14 -> 0", "set 2 lastRunMonth: 3 -> 0",
              "set 2 lastRunDay: 5 -> 0", "set 2 lastRunYear: 1994 -> 0"}),
       kFirst + Record("D ,0", "Second", "C:\\TWO.BAT")},
      {"no schedule left: the set is left out",
       {"--set=1.daySchedule=0"},
       "",
       Lines({"set 1 daySchedule: 1 -> 0", "set 1 has no schedule and is left out"}),
       kSecond},
      {"the keys --list=json derives are passed over",
       {"--apply=-"},
       R"([{"set": 1, "schedule": "every day", "nextDue": null, "due": "today", "daysUntil": 0,
            "path": "C:\\NEW.BAT"}])",
       Lines({"set 1 path: C:\\OLD.BAT -> C:\\NEW.BAT"}),
       Record("D 135,2", "First", "C:\\NEW.BAT") + kSecond},
      {"appended: its texts empty where not given",
       {"--apply=-"},
       R"([{"intervalSchedule": 1, "intervalDays": 7, "lastRunMonth": 1, "lastRunDay": 2,
            "lastRunYear": 1995, "message": ["Third", "", ""], "path": "C:\\3.BAT"}])",
       Lines({"set 3 added", "set 3 intervalSchedule: 0 -> 1", "set 3 intervalDays: 0 -> 7",
              "set 3 lastRunMonth: 0 -> 1", "set 3 lastRunDay: 0 -> 2",
              "set 3 lastRunYear: 0 -> 1995", "set 3 message1:  -> Third",
              "set 3 path:  -> C:\\3.BAT"}),
       kTwoSets + Record("I 01-02-1995,7", "Third", "C:\\3.BAT")},
      {"appended without a date: Save gives it today's",
       {"--apply=-"},
       R"([{"intervalSchedule": 1, "intervalDays": 30}])",
       Lines({"set 3 added", "set 3 intervalSchedule: 0 -> 1", "set 3 intervalDays: 0 -> 30",
              "set 3 lastRunMonth: 0 -> 12", "set 3 lastRunDay: 0 -> 23",
              "set 3 lastRunYear: 0 -> 2026"}),
       kTwoSets + CrLf({"I 12-23-2026,30", "", "", "", ""})},
      {"deleted",
       {"--apply=-"},
       R"([{"set": 1, "delete": true}])",
       Lines({"set 1 deleted"}),
       kSecond},
      {"deleted and appended, numbered as before",
       {"--apply=-"},
       R"([{"daySchedule": 1, "dayOn": [0, 0, 0, 0, 0, 0, 1], "path": "P"},
           {"set": 1, "delete": true}, {"set": 2, "delete": false, "lastRunDay": 6}])",
       Lines({"set 1 deleted", "set 2 lastRunDay: 5 -> 6", "set 3 added",
              "set 3 daySchedule: 0 -> 1",
              "set 3 dayOn: [0, 0, 0, 0, 0, 0, 0] -> [0, 0, 0, 0, 0, 0, 1]", "set 3 path:  -> P"}),
       Record("I 03-06-1994,14", "Second", "C:\\TWO.BAT") + CrLf({"D 7,0", "", "", "", "P"})},
      {"a whole table: the first set replaced, the second gone",
       {"--apply=-"},
       R"({"sets": [{"set": 1, "daySchedule": 1, "dayOn": [0, 1, 0, 0, 0, 0, 0],
                    "message": ["Only", "", ""], "path": "C:\\ONLY.BAT"}]})",
       Lines({"set 1 dayOn: [1, 0, 1, 0, 1, 0, 0] -> [0, 1, 0, 0, 0, 0, 0]",
              "set 1 lastDayRun: 2 -> 0", "set 1 message1: First -> Only",
              "set 1 path: C:\\OLD.BAT -> C:\\ONLY.BAT", "set 2 deleted"}),
       Record("D 2,0", "Only", "C:\\ONLY.BAT")},
      {"a whole table of three",
       {"--apply=-"},
       R"({"sets": [{"daySchedule": 1, "dayOn": [0, 1, 0, 1, 0, 1, 0], "lastDayRun": 2,
                     "message": ["First", "", ""], "path": "C:\\OLD.BAT"},
                    {"intervalSchedule": 1, "intervalDays": 14, "lastRunMonth": 3,
                     "lastRunDay": 5, "lastRunYear": 1994, "message": ["Second", "", ""],
                     "path": "C:\\TWO.BAT"},
                    {"daySchedule": 1, "path": "C:\\3.BAT"}]})",
       Lines({"set 1 dayOn: [1, 0, 1, 0, 1, 0, 0] -> [0, 1, 0, 1, 0, 1, 0]", "set 3 added",
              "set 3 daySchedule: 0 -> 1", "set 3 path:  -> C:\\3.BAT"}),
       Record("D 246,2", "First", "C:\\OLD.BAT") + kSecond +
           CrLf({"D ,0", "", "", "", "C:\\3.BAT"})},
      {"the 100th set made room for",
       {"--apply=-"},
       R"([{"set": 1, "delete": true}, {"daySchedule": 1, "dayOn": [1, 0, 0, 0, 0, 0, 0]}])",
       Lines({"set 1 deleted", "set 101 added", "set 101 daySchedule: 0 -> 1",
              "set 101 dayOn: [0, 0, 0, 0, 0, 0, 0] -> [1, 0, 0, 0, 0, 0, 0]"}),
       Records(100).substr(Records(1).size()) + CrLf({"D 1,0", "", "", "", ""}),
       Records(100)},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const RunResult run = Apply(dir, c.config, c.arguments, c.input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), c.written);
    // What was written is what Save would write again: --check finds nothing.
    const RunResult check = Apply(dir, c.written, {"--check"});
    EXPECT_EQ(check.status, 0) << check.out;
    // And --check before writing gives the same lines with 4, writing nothing.
    const RunResult dry = Apply(dir, c.config, Join({"--check"}, c.arguments), c.input);
    EXPECT_EQ(dry.status, 4) << dry.err;
    EXPECT_EQ(dry.out, c.out);
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), c.config);
  }
}

struct Refusal {
  const char* what;
  std::vector<std::string> arguments;
  std::string input;
  std::string err;
  std::string config = kTwoSets;
};

void ExpectRefused(const Refusal& r) {
  SCOPED_TRACE(r.what);
  TempDir dir;
  for (const bool dryRun : {false, true}) {
    const RunResult run =
        Apply(dir, r.config, dryRun ? Join({"--check"}, r.arguments) : r.arguments, r.input);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, r.err);
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), r.config);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator{}),
              1)
        << "nothing beside plx.cfg";
  }
}

TEST(Apply, ValuesTheFormWouldNotTakeAreRefusedOneLineEachWithTwo) {
  const Refusal refusals[] = {
      {"past the bounds, below and above",
       {"--set=1.daySchedule=2", "--set=1.lastDayRun=8", "--set=2.intervalDays=0",
        "--set=2.lastRunMonth=13", "--set=2.lastRunDay=32", "--set=2.lastRunYear=1993",
        "--set=1.dayOn=[1,2,0,0,0,0,0]"},
       "",
       Problems({"set 1 daySchedule: 2 is not 0 or 1 (a check box off or on)",
                 "set 1 lastDayRun: 8 is not a weekday: 0 none, 1 Sunday to 7 Saturday",
                 "set 2 intervalDays: 0 is not an interval: 1 to 999 days",
                 "set 2 lastRunMonth: 13 is not a month: 1 to 12",
                 "set 2 lastRunDay: 32 is not a day: 1 to 31",
                 "set 2 lastRunYear: 1993 is not a year: 1994 to 9999, or 0",
                 "set 1 dayOn: 2 is not 0 or 1 (a check box off or on)"})},
      {"past the other bounds",
       {"--set=2.intervalDays=1000", "--set=2.lastRunMonth=0", "--set=2.lastRunDay=0",
        "--set=2.lastRunYear=10000", "--set=1.lastDayRun=-1", "--set=2.intervalSchedule=-1"},
       "",
       Problems({"set 2 intervalDays: 1000 is not an interval: 1 to 999 days",
                 "set 2 lastRunMonth: 0 is not a month: 1 to 12",
                 "set 2 lastRunDay: 0 is not a day: 1 to 31",
                 "set 2 lastRunYear: 10000 is not a year: 1994 to 9999, or 0",
                 "set 1 lastDayRun: -1 is not a weekday: 0 none, 1 Sunday to 7 Saturday",
                 "set 2 intervalSchedule: -1 is not 0 or 1 (a check box off or on)"})},
      {"one schedule a set: the box that was off is refused",
       {"--apply=-"},
       R"([{"set": 1, "intervalSchedule": 1}, {"set": 2, "daySchedule": 1},
           {"daySchedule": 1, "intervalSchedule": 1}])",
       Problems({"set 1 intervalSchedule: 1 while daySchedule is 1; a set has one schedule at most",
                 "set 2 daySchedule: 1 while intervalSchedule is 1; a set has one schedule at most",
                 "set 3 intervalSchedule: 1 while daySchedule is 1; a set has one schedule at "
                 "most"})},
      {"texts the code page or the line editor cannot hold",
       {"--apply=-"},
       R"([{"set": 1, "message": ["\u20ac", "a\tb", "\u266a"], "path": "\u25d9"},
           {"set": 2, "message": ["\u0000", "", ""], "path": ")" +
           std::string(81, 'p') + R"("}])",
       Problems({"set 1 message1: U+20AC is not a character of code page 437",
                 "set 1 message2: U+0009 is not a character of code page 437",
                 "set 1 message3: U+266A is byte 13 of code page 437, which the line editor does "
                 "not take",
                 "set 1 path: U+25D9 is byte 10 of code page 437, which the line editor does not "
                 "take",
                 "set 2 message1: U+0000 is byte 0 of code page 437, which the line editor does "
                 "not take",
                 "set 2 path: 81 characters; a line holds 80"})},
      {"values of the wrong kind",
       {"--apply=-"},
       R"([{"set": 1, "lastDayRun": "3", "intervalDays": 7.5, "lastRunDay": 1e1, "dayOn": [1],
            "message": ["one line"], "path": 5, "bogus": 1}, 7])",
       Problems({"set 1 lastDayRun: a number, not a text",
                 "set 1 intervalDays: 7.5 is not a whole number",
                 "set 1 lastRunDay: 1e1 is not a whole number",
                 "set 1 dayOn: seven numbers, 0 or 1, Sunday first",
                 "set 1 message: three texts, one a line", "set 1 path: a text, not a number",
                 "set 1 bogus: no such field",
                 "entry 2 of the input: a set's object, not a number"})},
      {"sets that are not there, or twice",
       {"--apply=-"},
       R"([{"set": 3, "path": "x"}, {"set": 0}, {"set": 1}, {"set": 1}, {"set": "1"},
           {"delete": true}, {"set": 2, "delete": true, "path": "x"}, {"set": 2, "delete": 1}])",
       Problems({"set 3: plx.cfg has 2 sets (an entry without \"set\" appends one)",
                 "set 0: plx.cfg has 2 sets (an entry without \"set\" appends one)",
                 "set 1: given twice in the input",
                 "entry 5 of the input: \"set\" takes a set's number, not a text",
                 "entry 6 of the input: delete needs the set's number (\"set\": N)",
                 "set 2 delete: no field beside it",
                 "entry 8 of the input delete: true or false, not a number"})},
      {"no room past the 100th set",
       {"--apply=-"},
       R"([{"daySchedule": 1}, {"daySchedule": 1}])",
       Problems({"set 101: plx.cfg holds at most 100 sets"}),
       Records(100)},
      {"whole tables that are not one",
       {"--apply=-"},
       R"({"sets": [{"set": 2}, {"delete": true}, 3]})",
       Problems({"set 1 set: 2; in a whole table a set's number is its place",
                 "set 2 delete: a whole table deletes a set by leaving it out",
                 "set 3: a set's object, not a number"})},
      {"a whole table of 101",
       {"--apply=-"},
       "{\"sets\": [" +
           [] {
             std::string sets = "{}";
             for (int i = 1; i < 101; ++i) sets += ", {}";
             return sets;
           }() +
           "]}",
       Problems({"set 101: plx.cfg holds at most 100 sets"})},
      {"neither an array nor a table",
       {"--apply=-"},
       R"({"sets": [], "more": 1})",
       Problems({"the input: an array of sets, or {\"sets\": [...]} with the whole table"})},
      {"what --set does not take",
       {"--set=x", "--set=1.=3", "--set=1.bogus=1", "--set=1.path=a", "--set=1.path=b",
        "--set=3.path=x", "--set=1.lastRun=1-2-1994", "--set=1.lastDay=xyz",
        "--set=2.intervalDays=abc", "--set=1.days=19", "--set=1.message=x", "--set=2.dayOn=010"},
       "",
       Problems({"--set=x: not N.FIELD=VALUE", "--set=1.=3: not N.FIELD=VALUE",
                 "set 1 bogus: no such field (--set takes the fields of --list=json, message1 to "
                 "message3, days, lastRun and lastDay)",
                 "set 1 path: given twice",
                 "set 3: plx.cfg has 2 sets (--set changes one of them; --apply appends)",
                 "set 1 lastRun: a date as MM-DD-YYYY, not '1-2-1994'",
                 "set 1 lastDay: a day's name (Sun to Sat) or nothing, not 'xyz'",
                 "set 2 intervalDays: 'abc' is not a whole number",
                 "set 1 days: the digits of the days on, 1 Sunday to 7 Saturday, each once, not "
                 "'19'",
                 "set 1 message: no such field (--set takes the fields of --list=json, message1 "
                 "to message3, days, lastRun and lastDay)",
                 "set 2 dayOn: seven numbers, 0 or 1, Sunday first, as [0,1,0,1,0,1,0]"})},
  };
  for (const Refusal& r : refusals) ExpectRefused(r);
}

TEST(Apply, InputThatIsNotJsonIsOneLineWithWhereAndTwo) {
  std::string deep(65, '[');
  deep += std::string(65, ']');
  const std::pair<std::string, std::string> inputs[] = {
      {"", "line 1, column 1: expected a value, not the end of the text"},
      {"[", "line 1, column 2: expected a value, not the end of the text"},
      {"[{\"set\": 1,}]", "line 1, column 12: expected a name in double quotes, not '}'"},
      {"[1,]", "line 1, column 4: expected a value, not ']'"},
      {"[]\n[]", "line 2, column 1: text after the value"},
      {"// a comment\n[]", "line 1, column 1: expected a value, not '/'"},
      {"[tru]", "line 1, column 2: expected a value, not 't'"},
      {"[01]", "line 1, column 3: a number does not start with 0 before another digit"},
      {"[1.]", "line 1, column 4: expected a digit after the decimal point, not ']'"},
      {"['a']", "line 1, column 2: expected a value, not '''"},
      {"[\"a\tb\"]",
       "line 1, column 4: a control character inside a string (write it as an "
       "escape)"},
      {"[\"\\x41\"]", "line 1, column 3: an unknown escape in a string"},
      {"[\"\\ud800\"]", "line 1, column 3: a high surrogate without a low one"},
      {"[\"\\udc00\"]", "line 1, column 3: a low surrogate without a high one"},
      {"[\"\xff\"]", "line 1, column 3: a string that is not valid UTF-8"},
      {"[\"\xc0\xaf\"]", "line 1, column 3: a string that is not valid UTF-8"},
      {"{\"sets\": [], \"sets\": []}", "line 1, column 14: the name \"sets\" twice in one object"},
      {"[\"open", "line 1, column 7: a string without its closing quote"},
      {deep, "line 1, column 65: arrays and objects nested more than 64 deep"},
  };
  for (const auto& [input, where] : inputs) {
    ExpectRefused(
        {"not JSON", {"--apply=-"}, input, "plx_cfg: --apply: standard input " + where + "\n"});
  }
  // A named file, a missing one, and a byte order mark, which is allowed.
  TempDir dir;
  WriteFileBytes(dir.File("changes.json"), "\xEF\xBB\xBF[{\"set\": 2, \"lastRunDay\": 6}]");
  RunResult run = Apply(dir, kTwoSets, {"--apply=changes.json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "set 2 lastRunDay: 5 -> 6\n");
  run = Apply(dir, kTwoSets, {"--apply=missing.json"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "plx_cfg: --apply: " + dir.File("missing.json") + ": No such file or directory\n");
}

TEST(Apply, NothingToChangeLeavesTheFileUntouchedEvenItsTime) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string input;
  };
  const Case cases[] = {
      {"the value it has", {"--set=1.path=C:\\OLD.BAT", "--set=2.lastRun=03-05-1994"}, ""},
      {"trailing blanks, which Save trims", {"--set=1.message1=First   "}, ""},
      {"a field the set's schedule does not keep", {"--set=1.intervalDays=5"}, ""},
      {"an appended set without a schedule", {"--apply=-"}, R"([{"path": "C:\\X.BAT"}])"},
      {"no change at all", {"--apply=-"}, "[]"},
      {"the table itself",
       {"--apply=-"},
       R"({"sets": [{"daySchedule": 1, "dayOn": [1, 0, 1, 0, 1, 0, 0], "lastDayRun": 2,
                     "message": ["First", "", ""], "path": "C:\\OLD.BAT"},
                    {"intervalSchedule": 1, "intervalDays": 14, "lastRunMonth": 3,
                     "lastRunDay": 5, "lastRunYear": 1994, "message": ["Second", "", ""],
                     "path": "C:\\TWO.BAT"}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes(dir.File("plx.cfg"), kTwoSets);
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("plx.cfg").c_str(), old, 0), 0);
    struct stat before {};
    ASSERT_EQ(stat(dir.File("plx.cfg").c_str(), &before), 0);
    for (const bool dryRun : {true, false}) {
      std::vector<std::string> arguments = {"--dir=" + dir.path()};
      if (dryRun) arguments.push_back("--check");
      const RunResult run =
          RunCommand(dir.path(), PLX_BINARY, Join(arguments, c.arguments), c.input);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "");
    }
    struct stat after {};
    ASSERT_EQ(stat(dir.File("plx.cfg").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kTwoSets);
  }
}

TEST(Apply, AHandEditedFileIsWrittenAsSaveWritesItAndTheLinesSaySo) {
  const std::string handEdited =
      "d 531\n  Backup  \n\n\nC:\\B.BAT\nX no schedule\nDropped\n\n\nC:\\X.BAT\n"
      "I 02-03-1995,7\nInterval\n\n\nC:\\I.BAT\n";
  TempDir dir;
  const RunResult run = Apply(dir, handEdited, {"--set=3.path=C:\\J.BAT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Lines({"set 3 path: C:\\I.BAT -> C:\\J.BAT",
                            "also line 1: \"d 531\" is read as \"D 135,1\"",
                            "also line 1: lines end in LF alone (10 of 10); Save ends every line "
                            "with CR LF",
                            "also line 2: \"  Backup  \" is read as \"Backup\"",
                            "also line 6: \"X no schedule\": set 2 has no schedule and would be "
                            "left out"}));
  EXPECT_EQ(
      ReadFileBytes(dir.File("plx.cfg")),
      Record("D 135,1", "Backup", "C:\\B.BAT") + Record("I 02-03-1995,7", "Interval", "C:\\J.BAT"));
}

TEST(Apply, ListShowsTheTableAsTheChangesLeaveItWritingNothing) {
  TempDir dir;
  const RunResult run = Apply(dir, kTwoSets, {"--list", "--apply=-"},
                              R"([{"set": 1, "delete": true}, {"set": 2, "path": "C:\\NEW.BAT"},
                                  {"daySchedule": 1, "dayOn": [0, 1, 0, 0, 0, 0, 0]}])");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      run.out,
      "SET  SCHEDULE                            NEXT DUE                               MESSAGE  "
      "PATH\n"
      "  2  every 14 days, last run 03-05-1994  overdue since 03-19-1994 (11967 days)  Second   "
      "C:\\NEW.BAT\n"
      "  3  Mon, never run                      12-28-2026 (in 5 days)\n");
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kTwoSets);
  const RunResult json = Apply(dir, kTwoSets, {"--list=json", "--set=2.message3=Third line"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_TRUE(Has(json.out, "\"message\": [\"Second\", \"\", \"Third line\"]")) << json.out;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kTwoSets);
}

TEST(Apply, AMissingFileIsAnEmptyTable) {
  TempDir dir;
  const std::vector<std::string> arguments = {"--dir=" + dir.path(), "--apply=-"};
  RunResult run = RunCommand(dir.path(), PLX_BINARY, arguments, "[]");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("plx.cfg"))) << "nothing to write, nothing made";
  run = RunCommand(dir.path(), PLX_BINARY, arguments, R"([{"daySchedule": 1, "path": "P"}])");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Lines({"set 1 added", "set 1 daySchedule: 0 -> 1", "set 1 path:  -> P"}));
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), CrLf({"D ,0", "", "", "", "P"}));
}

TEST(Apply, AFileThatCannotBeLoadedGivesTheCheckLineAndOne) {
  const std::string cutShort = Records(1) + CrLf({"D 1,1", "message"});
  TempDir dir;
  const RunResult check = Apply(dir, cutShort, {"--check"});
  ASSERT_EQ(check.status, 1);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--set=1.path=x"}, {"--check", "--set=1.path=x"}}) {
    const RunResult run = Apply(dir, cutShort, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, check.err);
    EXPECT_EQ(run.err,
              "plx_cfg: unrecoverable error 62 (input past end of file): " + dir.File("plx.cfg") +
                  " ends inside the record at line 6: line 8 is missing\n");
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), cutShort);
  }
}

TEST(Apply, OptionsThatDoNotGoTogether) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"--apply=-", "--set=1.path=x"}, "plx_cfg: --apply and --set cannot be combined"},
      {{"--set=1.path=x", "--check=other.cfg"},
       "plx_cfg: --check with --apply or --set takes no file: it checks the plx.cfg they change"},
      {{"--set=1.path=x", "--check", "--list"}, "plx_cfg: --check and --list cannot be combined"},
      {{"--apply="}, "plx_cfg: --apply needs a value: --apply=FILE"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult run = Apply(dir, kTwoSets, c.arguments, "[]");
    EXPECT_EQ(run.status, 2) << c.arguments.back();
    EXPECT_EQ(run.err, c.err + " (see --help)\n");
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kTwoSets);
  }
}

// --- another program at the file ---

// A process started with a pipe on its standard input; its output goes to files.
struct Started {
  pid_t pid = -1;
  int input = -1;  // the pipe's write end; -1: none
};

Started Start(const std::vector<std::string>& arguments, const std::string& out,
              const std::string& err, bool withInput) {
  int pipeEnds[2] = {-1, -1};
  if (withInput && pipe(pipeEnds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (withInput) {
      dup2(pipeEnds[0], 0);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
    } else {
      const int none = open("/dev/null", O_RDONLY);
      dup2(none, 0);
    }
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(outFd, 1);
    dup2(errFd, 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (withInput) close(pipeEnds[0]);
  return {pid, withInput ? pipeEnds[1] : -1};
}

int StatusOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A program writing the changes into a pipe finds them read even when plx.cfg cannot be
// loaded, and not the pipe closed under it ("Broken pipe" for the Ansible module).
TEST(Apply, TheInputIsReadWholeEvenWhenTheFileCannotBeLoaded) {
  TempDir dir;
  WriteFileBytes(dir.File("plx.cfg"), Records(1) + CrLf({"D 1,1", "message"}));
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string input = R"([{"set": 1, "path": "C:\\NEW.BAT"}])";
  ASSERT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(ends[1]);
  const std::string dirOption = "--dir=" + dir.path();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[0], 0);
    const int none = open("/dev/null", O_WRONLY);
    dup2(none, 1);
    dup2(none, 2);
    execl(PLX_BINARY, PLX_BINARY, dirOption.c_str(), "--apply=-", nullptr);
    _exit(127);
  }
  EXPECT_EQ(StatusOf(pid), 1);
  int left = -1;
  EXPECT_EQ(ioctl(ends[0], FIONREAD, &left), 0);
  EXPECT_EQ(left, 0) << "bytes of the input left unread";
  close(ends[0]);
}

bool WaitForText(const std::string& file, const std::string& text) {
  for (int i = 0; i < 2000; ++i) {
    if (Has(ReadFileBytes(file), text)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(Apply, AnEditorHoldingTheFileRefusesTheChangeWithItsLine) {
  TempDir dir;
  TempDir harness;
  WriteFileBytes(dir.File("plx.cfg"), kTwoSets);
  // The editor stops at its snapshot, which is a FIFO nobody reads yet.
  ASSERT_EQ(mkfifo(harness.File("held.txt").c_str(), 0600), 0);
  WriteFileBytes(harness.File("script"), Script({"snapshot " + harness.File("held")}));
  const Started editor =
      Start({PLX_BINARY, "--display=headless", "--script=" + harness.File("script"),
             "--dir=" + dir.path(), "--trace=" + harness.File("trace"), "/M"},
            harness.File("editor.out"), harness.File("editor.err"), false);
  ASSERT_GT(editor.pid, 0);
  ASSERT_TRUE(WaitForText(harness.File("trace"), "file close")) << "the editor never loaded";

  const RunResult run =
      RunCommand(dir.path(), PLX_BINARY, {"--dir=" + dir.path(), "--set=1.path=C:\\NEW.BAT"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "plx_cfg: unrecoverable error 75 (path/file access error): " + dir.File("plx.cfg") +
                " is open in another editor (process " + std::to_string(editor.pid) + " of user " +
                getpwuid(geteuid())->pw_name + "); it was not touched\n");
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kTwoSets);
  // A dry run takes no lock and tells what would change.
  const RunResult dry = RunCommand(dir.path(), PLX_BINARY,
                                   {"--dir=" + dir.path(), "--check", "--set=1.path=C:\\NEW.BAT"});
  EXPECT_EQ(dry.status, 4) << dry.err;

  const int held = open(harness.File("held.txt").c_str(), O_RDONLY);
  char drain[4096];
  while (read(held, drain, sizeof drain) > 0) {
  }
  close(held);
  EXPECT_EQ(StatusOf(editor.pid), 3) << ReadFileBytes(harness.File("editor.err"));
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kTwoSets);
}

TEST(Apply, AFileChangedBetweenReadingAndWritingIsNotOverwritten) {
  TempDir dir;
  TempDir harness;
  WriteFileBytes(dir.File("plx.cfg"), kTwoSets);
  // plx.cfg is read before the changes are: they come through the pipe once it is changed.
  const Started apply =
      Start({PLX_BINARY, "--dir=" + dir.path(), "--apply=-", "--trace=" + harness.File("trace")},
            harness.File("out"), harness.File("err"), true);
  ASSERT_GT(apply.pid, 0);
  ASSERT_TRUE(WaitForText(harness.File("trace"), "file close " + dir.File("plx.cfg")))
      << ReadFileBytes(harness.File("err"));
  const std::string theirs = Record("D 7,1", "Written by the scheduler", "C:\\THEIRS.BAT");
  WriteFileBytes(dir.File("plx.cfg"), theirs);
  const std::string changes = R"([{"set": 1, "path": "C:\\NEW.BAT"}])";
  ASSERT_EQ(write(apply.input, changes.data(), changes.size()),
            static_cast<ssize_t>(changes.size()));
  close(apply.input);
  EXPECT_EQ(StatusOf(apply.pid), 1);
  const std::string err = ReadFileBytes(harness.File("err"));
  const std::string said =
      "plx_cfg: unrecoverable error 75 (path/file access error): " + dir.File("plx.cfg") +
      " was changed by another program since it was loaded; your edits "
      "were kept in " +
      dir.File("plx.cfg.rescue-");
  EXPECT_EQ(err.substr(0, said.size()), said) << err;
  EXPECT_EQ(ReadFileBytes(harness.File("out")), "") << "no lines for what was not written";
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), theirs);
  const std::string rescue = err.substr(said.size() - dir.File("plx.cfg.rescue-").size(),
                                        dir.File("plx.cfg.rescue-").size() + 6);
  EXPECT_EQ(ReadFileBytes(rescue), Record("D 135,2", "First", "C:\\NEW.BAT") + kSecond);
}

}  // namespace
}  // namespace plx::test
