// The program's frame: options, the display, and every way out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console/display.h"
#include "platform/console/failure.h"
#include "platform/console/int16.h"
#include "platform/console/options.h"
#include "platform/console/program_queries.h"
#include "platform/frame/displays.h"

namespace plx {

// The runs that report on plx.cfg or change it without the form (--check, --list, --agenda,
// --lint, --apply, --set): no display is started; each gives the exit status.
struct Reports {
  int (*check)(const std::string& file) = nullptr;
  int (*list)(const std::string& form) = nullptr;  // "table", "wide" or "json"
  int (*agenda)(const Int16& days, const bool& json) = nullptr;
  int (*lint)(const std::string& file) = nullptr;
  // --apply=FILE or --set (`input` empty), written unless `dryRun` (--check) or `preview`
  // (--list: "table", "wide" or "json").
  int (*apply)(const std::string& input, const std::vector<std::string>& assignments,
               const bool& dryRun, const std::string& preview) = nullptr;
};

// Parses the options, starts the chosen display, runs the main line and ends the program:
// a ProgramEnd gives its status; a failure that nobody handled prints the platform's own
// report (one line on standard error: code, meaning, detail) and gives 1; a usage error
// prints its line and gives 2. The display is closed on every one of these ways. With
// a report option the report runs in place of the display and the main line.
int RunProgram(int argc, char** argv, void (*mainLine)(), const Reports& reports = {});

// The report of an unhandled failure, as printed on standard error.
std::string FailureReport(const Raised& raised);

}  // namespace plx
