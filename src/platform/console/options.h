// The platform's own command-line options (those beginning with "--"). They never reach
// the system's CommandLine; everything else does.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plx {

// --agenda without a number of days, and the most it takes: four weeks, and a year.
inline constexpr int kAgendaDays = 28;
inline constexpr int kMostAgendaDays = 366;

struct PlatformOptions {
  std::string display;        // "terminal", "window" or "headless"; empty: choose by the streams
  std::string script;         // headless: the input steps
  std::string screenFile;     // headless: the cell grid as UTF-8 text at the end
  std::string pngFile;        // headless: the picture at the end
  std::string traceFile;      // headless: every text write, clear, mode change, file open/close
  double clockStart = 43200;  // headless: the virtual clock's start, seconds since midnight
  std::string date;           // CurrentDate as mm-dd-yyyy, for every display; empty: today
  bool noMouseDriver = false;
  bool hideCursor = false;  // the terminal's cursor stays hidden over the form
  // The options of a display's own (the window's --scale and --aspect), by name, as given:
  // the table of displays checks them, the display reads them.
  std::map<std::string, std::string> displayOptions;
  std::string directory;  // --dir, else the build's PLX_CFG_DIR: in place of the program file's
  bool check = false;     // --check: report how Save would change plx.cfg, no display
  std::string checkFile;  // --check=FILE: that file instead of the directory's plx.cfg
  std::string list;       // --list: "table", "wide" or "json"; empty: edit
  std::string applyFile;  // --apply=FILE: the JSON of changes to plx.cfg; "-": standard input
  std::vector<std::string> assignments;  // --set=N.FIELD=VALUE, in their order

  // --agenda: the days shown from today on (0: no agenda), and as JSON.
  int agendaDays = 0;
  bool agendaJson = false;
  // --lint, and --lint=FILE: that file instead of the directory's plx.cfg.
  bool lint = false;
  std::string lintFile;

  bool help = false;
  bool version = false;
  std::string commandLine;     // the arguments that are not platform options, joined by blanks
  std::string startDirectory;  // current when the program started; relative option paths
};

// The options in force for this run (set by main, read by the displays and CommandLine).
const PlatformOptions& Options();
void SetOptions(const PlatformOptions& options);

// One or more of the digits 0-9 and nothing else: a number as options and scripts take it.
bool AllDigits(std::string_view text);

}  // namespace plx
