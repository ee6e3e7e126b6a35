// The platform's own options, and what reaches the system's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/option_parser.h"
#include "screen/console_system.h"

namespace plx {
namespace {

// Checks how ParseOptions turns arguments into PlatformOptions, which mistakes it refuses, and how
// the leftover text reaches CommandLine. Parse puts a program name in front, as argv has one, and
// builds the pointer array from its own copy of the strings, which lives until ParseOptions has
// returned. Refusal goes through Parse and turns a thrown UsageError into its message, so tables
// of bad input can compare plain text. CommandLine is tested apart from parsing, by handing
// SetOptions a filled structure.
PlatformOptions Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "plx_cfg");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// An empty result means the arguments were taken. Exceptions of other types are not caught here
// and fail the test.
std::string Refusal(const std::vector<std::string>& arguments) {
  try {
    Parse(arguments);
  } catch (const UsageError& error) {
    return error.message;
  }
  return "";
}

TEST(Options, PlatformOptionsAreTakenAndTheRestIsTheCommandLine) {
  const PlatformOptions o =
      Parse({"/m", "--display=headless", "--script=s.txt", "x/MOUSE", "--clock=86399.5",
             "--date=02-29-2028", "--no-mouse-driver", "--screen=/abs/screen", "--png=p.png",
             "--trace=t", "--scale=3", "--aspect=crt"});
  // The two arguments that are not options are joined by one blank in the order given. Their case
  // is still untouched here; the upper-casing shows up in CommandLine().
  EXPECT_EQ(o.commandLine, "/m x/MOUSE");
  EXPECT_EQ(o.display, "headless");
  // A relative file name is put under the start directory, while an absolute one such as
  // /abs/screen stays as it is.
  EXPECT_EQ(o.script, o.startDirectory + "/s.txt");
  EXPECT_EQ(o.screenFile, "/abs/screen");
  EXPECT_EQ(o.pngFile, o.startDirectory + "/p.png");
  EXPECT_EQ(o.traceFile, o.startDirectory + "/t");
  // The clock counts seconds from midnight, so 86399.5 is half a second before the day ends; 86400
  // is refused further down.
  EXPECT_DOUBLE_EQ(o.clockStart, 86399.5);
  EXPECT_EQ(o.date, "02-29-2028");
  EXPECT_TRUE(o.noMouseDriver);
  // The window's own options, checked by its entry of the table, kept for the window.
  EXPECT_EQ(o.displayOptions.at("--scale"), "3");
  EXPECT_EQ(o.displayOptions.at("--aspect"), "crt");
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.startDirectory.front(), '/');
}

TEST(Options, DefaultsWithoutOptions) {
  const PlatformOptions o = Parse({});
  EXPECT_EQ(o.display, "");
  // 43200 is 12 * 3600, so the clock starts at noon unless told otherwise.
  EXPECT_DOUBLE_EQ(o.clockStart, 43200);
  EXPECT_EQ(o.commandLine, "");
  EXPECT_FALSE(o.noMouseDriver);
}

TEST(Options, MistakesAreRefusedNamingTheOption) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The messages are fragments to be found in the full text. The dates try the leap year rule:
  // 2027 has no 29 February, and neither has 2100, which divides by 100 but not by 400. The last
  // rows hold pairs of options that exclude each other, and the message names them in a fixed
  // order, not the order given: --list before --check is still reported as "--check and --list".
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"--"}, "unknown option --"},
      {{"--display"}, "--display needs a value"},
      {{"--display=paper"}, "--display must be"},
      {{"--script="}, "--script needs a value"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--clock=86400"}, "--clock takes"},
      {{"--clock=-1"}, "--clock takes"},
      {{"--clock=noon"}, "--clock takes"},
      {{"--date=2-3-2026"}, "--date takes"},
      {{"--date=02-30-2026"}, "--date takes"},
      {{"--date=02-29-2027"}, "--date takes"},
      {{"--date=13-01-2026"}, "--date takes"},
      {{"--date=01-01-0000"}, "--date takes a real date"},
      {{"--date=02-29-2100"}, "--date takes a real date"},
      {{"--scale=0"}, "--scale takes"},
      {{"--scale=17"}, "--scale takes"},
      {{"--aspect=wide"}, "--aspect takes"},
      {{"--scale"}, "--scale needs a value: --scale=N"},
      {{"--dir"}, "--dir needs a value"},
      {{"--dir=/no/such/directory"}, "--dir: /no/such/directory: No such file or directory"},
      {{"--dir=/proc/self/exe"}, "--dir: /proc/self/exe is not a directory"},
      {{"--check="}, "--check needs a value"},
      {{"--list=xml"}, "--list takes json or wide, not 'xml'"},
      {{"--list", "--check"}, "--check and --list cannot be combined"},
      {{"--lint", "--agenda"}, "--agenda and --lint cannot be combined"},
      {{"--agenda=7", "--check=f"}, "--check and --agenda cannot be combined"},
  };
  for (const Case& c : cases) {
    const std::string message = Refusal(c.arguments);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(message.rfind("plx_cfg: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.arguments[0] << ": " << message;
  }
}

TEST(Options, DirCheckAndListTakeTheirValuesFromTheStartDirectory) {
  // Paths come out tidied: ".//" ends up as the start directory without a trailing slash, and
  // "./sub/../plx.cfg" as plx.cfg directly under it, although the test makes no sub directory.
  const PlatformOptions given = Parse({"--dir=.//", "--check=./sub/../plx.cfg"});
  EXPECT_EQ(given.directory, given.startDirectory);
  EXPECT_TRUE(given.check);
  EXPECT_EQ(given.checkFile, given.startDirectory + "/plx.cfg");
  EXPECT_EQ(Parse({"--list=json"}).list, "json");
  // The root keeps its slash, since removing it would leave an empty name, which stands for no
  // --dir at all; /tmp/ loses its slash.
  EXPECT_EQ(Parse({"--dir=/"}).directory, "/");
  EXPECT_EQ(Parse({"--dir=/tmp/"}).directory, "/tmp");
  const PlatformOptions alone = Parse({"--check"});
  EXPECT_TRUE(alone.check);
  // The file name stays empty for a bare --check, so the flag has to be asked whether a check was
  // wanted.
  EXPECT_EQ(alone.checkFile, "");
  EXPECT_EQ(alone.list, "");
  EXPECT_EQ(Parse({"--list"}).list, "table");
  EXPECT_EQ(Parse({}).directory, "");
  const PlatformOptions agenda = Parse({"--agenda"});
  // A bare --agenda means 28 days. Without the option the count is 0, as checked below, so 0 tells
  // that no agenda was asked for.
  EXPECT_EQ(agenda.agendaDays, 28);
  EXPECT_FALSE(agenda.agendaJson);
  EXPECT_EQ(Parse({"--agenda=366"}).agendaDays, 366);
  EXPECT_TRUE(Parse({"--agenda=json"}).agendaJson);
  // The format and the number of days can be given together, parted by a comma.
  EXPECT_EQ(Parse({"--agenda=json,7"}).agendaDays, 7);
  EXPECT_EQ(Parse({}).agendaDays, 0);
  const PlatformOptions lint = Parse({"--lint=./sub/../a.cfg"});
  EXPECT_TRUE(lint.lint);
  EXPECT_EQ(lint.lintFile, lint.startDirectory + "/a.cfg");
  EXPECT_EQ(Parse({"--lint"}).lintFile, "");
}

// An argument is an option, -h, or the /M switch; nothing else is taken, and one that looks
// like a path says how to choose the directory.
TEST(Options, ArgumentsThatAreNeitherOptionsNorTheSwitchAreRefused) {
  // The taken arguments contain "/m" in either case, and "c:/Mine" passes for that reason too.
  // "/tmp" has a slash but no "/m", so it is refused with the hint about --dir, as is "other.cfg",
  // which has no slash but ends like a configuration file.
  const struct {
    const char* argument;
    const char* message;  // empty: taken
  } cases[] = {
      {"help", "plx_cfg: unknown argument 'help' (see --help)"},
      {"other.cfg",
       "plx_cfg: unknown argument 'other.cfg' (see --help); to edit a plx.cfg elsewhere use "
       "--dir=DIR"},
      {"other/plx.cfg",
       "plx_cfg: unknown argument 'other/plx.cfg' (see --help); to edit a plx.cfg elsewhere use "
       "--dir=DIR"},
      {"/tmp",
       "plx_cfg: unknown argument '/tmp' (see --help); to edit a plx.cfg elsewhere use "
       "--dir=DIR"},
      {"-x", "plx_cfg: unknown argument '-x' (see --help)"},
      {"", "plx_cfg: unknown argument '' (see --help)"},
      {"/m", ""},
      {"x/MOUSE", ""},
      {"c:/Mine", ""},
  };
  for (const auto& c : cases) {
    // The whole message is compared here, not a fragment, so the rows without the hint also prove
    // that it is absent.
    EXPECT_EQ(Refusal({c.argument}), c.message) << c.argument;
  }
  EXPECT_TRUE(Parse({"-h"}).help);
}

TEST(Options, CommandLineDropsLeadingBlanksAndUpperCasesLettersOnly) {
  struct Case {
    std::string given;
    std::string expected;
  };
  // Blanks inside the line survive: the two before x are still two afterwards.
  const Case cases[] = {
      {"", ""},
      {"   /mouse", "/MOUSE"},
      {"c:\\dos\\m  x", "C:\\DOS\\M  X"},
      {"\xE9t\xE9 /m", "\xE9T\xE9 /M"},  // bytes above 127 stay as they are
  };
  for (const Case& c : cases) {
    PlatformOptions o;
    o.commandLine = c.given;
    SetOptions(o);
    EXPECT_EQ(CommandLine(), c.expected);
  }
  // The options outlive the test, so the defaults are put back for whatever runs next.
  SetOptions(PlatformOptions{});
}

TEST(Options, HelpListsEveryOption) {
  const std::string text = UsageText();
  for (const char* name : {"--display=",
                           "--help",
                           "--version",
                           "--script=",
                           "--clock=",
                           "--date=",
                           "--no-mouse-driver",
                           "--screen=",
                           "--png=",
                           "--trace=",
                           "--scale=",
                           "--aspect=",
                           "--dir=DIR",
                           "--check[=FILE]",
                           "--list[=json|wide]",
                           "--agenda[=DAYS|json]",
                           "--lint[=FILE]",
                           "--hide-cursor",
                           "-h",
                           "Keys:",
                           "F1 shows them",
                           "Ctrl-C quits without saving"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace plx
