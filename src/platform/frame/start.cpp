// The program's frame: the options, the display, and every way out. Whatever ends the run,
// a half-written file is dropped, the display is closed with the exit status, and only
// then is anything printed, so that a terminal is back to normal when the line appears.
#include "platform/frame/start.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/console/failure.h"
#include "platform/console/output_file.h"
#include "platform/console/program_queries.h"
#include "platform/console/trace.h"
#include "platform/files/edit_lock.h"
#include "platform/files/rescue_file.h"
#include "platform/files/safe_replace.h"
#include "platform/files/text_file.h"
#include "platform/frame/option_parser.h"

namespace plx {

namespace {

// From the project's version in CMakeLists.txt.
constexpr const char* kVersion = "plx_cfg " PLX_VERSION;

// Every line on standard error may carry bytes of plx.cfg or of a script.
void PrintLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", Escaped(line).c_str());
}

// One way out: the file, the display, the trace, in that order.
void Finish(int status) {
  AbandonTextFile();
  ReleaseEditLock();
  if (HaveDisplay()) {
    try {
      CurrentDisplay().Close(status);
    } catch (const Raised& raised) {
      PrintLine(FailureReport(raised));
    } catch (const UsageError& error) {
      PrintLine(error.message);
    }
    UseDisplay(nullptr);
  }
  StopTrace();
}

}  // namespace

namespace {

// The file no output of the run may be, nor any file kept with it.
std::string editedFile;

// The check every output file is opened with (output_file.h): by its name in its directory,
// and by the descriptor of a file found there.
std::string Refusal(bool belongs) {
  return belongs ? "must not name " + editedFile + " or a file of its own beside it" : "";
}
std::string OutputNameOnTheEditedFile(const std::string& entry) {
  return Refusal(!editedFile.empty() &&
                 BelongsToEditedFile(entry, DirectoryOf(editedFile), BaseName(editedFile)));
}
std::string OutputOnTheEditedFile(int fd) {
  return Refusal(!editedFile.empty() &&
                 BelongsToEditedFile(fd, DirectoryOf(editedFile), BaseName(editedFile)));
}

// The files of the end (--screen, --png) are opened when they are written, but one that the
// name already shows to be the edited file is refused before anything is read, as the
// trace is: the usage error's line, or empty.
std::string EditedFileAmongOutputs(const PlatformOptions& options) {
  // --check=FILE and --lint=FILE read FILE instead: a trace must not empty it before it is
  // read.
  const std::string& given = options.check ? options.checkFile : options.lintFile;
  editedFile = !given.empty() ? given : EditedFile();
  CheckOutputsWith({OutputNameOnTheEditedFile, OutputOnTheEditedFile});
  const std::pair<const char*, const std::string*> outputs[] = {{"--trace", &options.traceFile},
                                                                {"--screen", &options.screenFile},
                                                                {"--png", &options.pngFile}};
  for (const auto& [name, path] : outputs) {
    try {
      if (!path->empty()) CheckOutputName(*path);
    } catch (const OutputRefused& refused) {
      // Anything else about the name is told when the file is opened.
      if (refused.editedFile) return RefusalLine(name, refused) + " (see --help)";
    }
  }
  return {};
}

// The edits of a run that a signal ends before a Save, kept where they cannot be lost: the
// words that say where, or empty when there were none. Ctrl-C and a closed window are the
// user's own choice and keep nothing.
std::string RescueOnSignal(int status) {
  std::string bytes;
  const bool killed = status > kExitSignalBase && status != kExitInterrupted;
  if (!killed || !UnsavedChanges(bytes)) return {};
  try {
    return KeepInRescueFile(EditedFile(), bytes);
  } catch (const Raised& raised) {
    return "your edits could not be kept anywhere (" + raised.detail + ")";
  }
}

// The line that stays on the terminal when the form is gone: what became of plx.cfg.
std::string LastLine(int status, const std::string& rescue) {
  const std::string file = EditedFile();
  if (status == kExitSaved) {
    const int sets = SetsSaved();
    return "plx_cfg: saved " + std::to_string(sets) +
           (sets == 1 ? " parameter set to " : " parameter sets to ") + file;
  }
  if (status == kExitInterrupted) return "plx_cfg: quit without saving; " + file + " is unchanged";
  if (status <= kExitSignalBase) return {};
  const int signal = status - kExitSignalBase;
  const char* name = sigabbrev_np(signal);
  std::string line =
      "plx_cfg: ended by " +
      (name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(signal)) +
      " without saving; " + file + " is unchanged";
  return rescue.empty() ? line : line + "; " + rescue;
}

}  // namespace

std::string FailureReport(const Raised& raised) {
  std::string report = "plx_cfg: unrecoverable error " + std::to_string(raised.code) + " (" +
                       FailureMeaning(raised.code) + ")";
  if (!raised.detail.empty()) report += ": " + raised.detail;
  return report;
}

int RunProgram(int argc, char** argv, void (*mainLine)(), const Reports& reports) {
  // With a file-size limit, a write must fail with an error instead of killing the program,
  // so that the old file stays and the failure is reported.
  std::signal(SIGXFSZ, SIG_IGN);

  PlatformOptions options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const UsageError& error) {
    PrintLine(error.message);
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return kExitSaved;
  }
  if (options.version) {
    std::printf("%s\n", kVersion);
    return kExitSaved;
  }
  SetOptions(options);
  const std::string refusal = EditedFileAmongOutputs(options);
  if (!refusal.empty()) {
    PrintLine(refusal);
    return kExitUsage;
  }

  int status = kExitUnrecoverable;
  std::string message;
  bool edited = false;  // the main line ran: the form's last line is due
  try {
    if (!options.traceFile.empty()) StartTrace(options.traceFile);
    const bool applying = !options.applyFile.empty() || !options.assignments.empty();
    if (applying && reports.apply != nullptr) {
      status = reports.apply(options.applyFile, options.assignments, options.check, options.list);
    } else if (options.check && reports.check != nullptr) {
      status = reports.check(options.checkFile);
    } else if (!options.list.empty() && reports.list != nullptr) {
      status = reports.list(options.list);
    } else if (options.agendaDays > 0 && reports.agenda != nullptr) {
      status = reports.agenda(options.agendaDays, options.agendaJson);
    } else if (options.lint && reports.lint != nullptr) {
      status = reports.lint(options.lintFile);
    } else {
      UseDisplay(MakeDisplay(options));
      edited = true;
      mainLine();
      message = "plx_cfg: the main line returned, which it never should";
    }
  } catch (const ProgramEnd& end) {
    status = end.status;
    // A signal in the closing pause comes after the new file is in place: that run saved.
    if (status >= kExitSignalBase && NewFileInPlace()) status = kExitSaved;
  } catch (const Raised& raised) {
    message = FailureReport(raised);
    // Once the new plx.cfg is flushed in place the run has saved, whatever fails after it
    // (the start directory gone, say): the status says so, the line still tells.
    if (NewFileInPlace()) {
      status = kExitSaved;
      message = "plx_cfg: " + EditedFile() + " is saved; afterwards " +
                message.substr(std::string("plx_cfg: ").size());
    }
  } catch (const UsageError& error) {
    status = kExitUsage;
    message = error.message;
  } catch (const std::exception& error) {
    message = std::string("plx_cfg: internal error: ") + error.what();
  }
  const std::string rescue = edited && message.empty() ? RescueOnSignal(status) : std::string();
  Finish(status);
  if (!message.empty()) PrintLine(message);
  if (edited && message.empty()) {
    const std::string last = LastLine(status, rescue);
    if (!last.empty()) PrintLine(last);
  }
  return status;
}

}  // namespace plx
