// libFuzzer target: each input is a plx.cfg, and the program starts on it as it does for a
// person, from the mouse choice through LoadConfiguration under the command handler to the
// first complete form, and then saves. Every input must end in one of two ways:
//  - the form of a loaded table (1 to 100 sets, set 1 shown), and a Save whose file loads
//    back into the same table, less what the file format does not keep;
//  - an unrecoverable end with one of the platform's failure codes, plx.cfg untouched.
// A file that loads and saves is started on once more, and changed behind the editor's back
// while the form is up: that Save must fail, leave plx.cfg as the other program left it, and
// keep exactly what the undisturbed Save wrote in one rescue file.
// Anything else is a finding: another exception, a second request for input, a crash, a
// hang or a sanitizer report (the build adds AddressSanitizer and UndefinedBehaviorSanitizer).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/control.h"
#include "fuzz/kept_by_save.h"
#include "interaction/mouse.h"
#include "platform/console/display.h"
#include "platform/console/failure.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen_model.h"
#include "platform/files/text_file.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "screen/form_layout.h"
#include "store/configuration.h"
#include "store/program_values.h"

namespace plx {
namespace {

void RemoveWorkDirectory();

// The fuzzer keeps the input that led here.
[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_startup: %s\n", what.c_str());
  RemoveWorkDirectory();
  std::abort();
}

constexpr const char* kToday = "12-22-2026";

// The table as the first form showed it.
std::vector<ParameterSet> formTable;

// What the form showed, whatever the file held.
void CheckLoadedForm() {
  if (setCount < 1 || setCount > kMaximumSets) {
    Finding("the form came up with setCount " + std::to_string(static_cast<int>(setCount)));
  }
  if (parameterSetTable.entries.size() != static_cast<std::size_t>(setCount + 1)) {
    Finding("the table holds " + std::to_string(parameterSetTable.entries.size()) +
            " entries for setCount " + std::to_string(static_cast<int>(setCount)));
  }
  if (currentSet != 1 || !Screen().graphicsMode) Finding("input was read before set 1 was shown");
  if (Screen().graphicsCells[1][74].character != '1') Finding("the form lacks its set number");
  formTable.assign(parameterSetTable.entries.begin() + 1, parameterSetTable.entries.end());
}

std::string ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) Finding(std::string("cannot write ") + path);
}

// The centre of the Save button, where the mouse loop must see the click.
constexpr PointerState kSaveClick{1, kCellWidth*(kButtonColumn + kButtonWidth / 2 - 1) + 4,
                                  kCellHeight*(kSaveButtonRow - 1) + kCellHeight / 2};

// The person at the keyboard or the mouse: the first request for input finds the form
// complete and asks for Save; a further request means Save did not end the program.
class FuzzDisplay : public Display {
 public:
  explicit FuzzDisplay(const std::string* disturbance) : disturbance_(disturbance) {}

  bool PointerPresent() override { return true; }
  // A key read gets 's', a poll the click on Save; a timed wait nothing.
  void Gather(Awaiting awaiting, int) override {
    if (awaiting == Awaiting::kKey) {
      Request();
      Input().PushKey('s');
    } else if (awaiting == Awaiting::kPointer) {
      Request();
      Input().PushPointer(kSaveClick);
    }
  }
  double SecondsSinceMidnight() override {
    // A virtual clock, one millisecond a reading, so that the pauses cost nothing.
    clock_ = (clock_ + 1) % 86'400'000;
    return static_cast<double>(clock_) / 1000.0;
  }
  std::string CurrentDate() override { return kToday; }
  void Present() override {}
  void Close(int) override {}

 private:
  void Request() {
    if (requests_++ == 0) {
      CheckLoadedForm();
      if (disturbance_ != nullptr) WriteBytes(kConfigurationFile, *disturbance_);
    } else {
      Finding("Save was asked for and the program still reads input");
    }
  }

  const std::string* disturbance_;  // what another program writes while the form is up
  int requests_ = 0;
  long clock_ = 43'200'000;
};

enum class Outcome { kSaved, kFailed };

// One start of the program on `config`; the mouse loop when `mouse` is set, else the
// keyboard walk (the "/M" choice). With `disturbance`, another program writes that into
// plx.cfg once the form is up.
Outcome StartOn(const std::string& config, bool mouse, const std::string* disturbance = nullptr) {
  WriteBytes(kConfigurationFile, config);
  ResetScreen();
  ResetProgramValues();
  registerBlock = RegisterBlock{};  // DetectMouse asks with the block the program starts with
  ResetMouseDriver();
  UseDisplay(std::make_unique<FuzzDisplay>(disturbance));
  Outcome outcome = Outcome::kFailed;
  try {
    mouseMode = mouse && DetectMouse() != 0 ? 1 : 0;
    savedDirectory = CurrentDirectory();
    StartUnderCommandHandler();
  } catch (const ProgramEnd& end) {
    if (end.status != kExitSaved) Finding("ended with status " + std::to_string(end.status));
    outcome = Outcome::kSaved;
  } catch (const Raised& raised) {
    if (raised.code >= ClearCommand && raised.code <= SaveCommand) {
      Finding("command " + std::to_string(raised.code) + " escaped the handler");
    }
    if (std::string(FailureMeaning(raised.code)) == "unknown failure") {
      Finding("unknown failure code " + std::to_string(raised.code) + ": " + raised.detail);
    }
  } catch (...) {
    Finding("an exception that is neither a program end nor a failure code");
  }
  // The frame's way out: a half-written file is dropped.
  AbandonTextFile();
  UseDisplay(nullptr);
  const std::string after = ReadBytes(kConfigurationFile);
  const std::string& left = disturbance != nullptr ? *disturbance : config;
  if (outcome == Outcome::kFailed && after != left)
    Finding("a failed start or Save changed plx.cfg");
  return outcome;
}

std::string workDirectory;

// The names in the work directory other than plx.cfg: rescue files, and anything a Save
// should not have left.
std::vector<std::string> OtherFiles() {
  std::vector<std::string> names;
  if (DIR* directory = opendir(workDirectory.c_str())) {
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != kConfigurationFile) names.push_back(name);
    }
    closedir(directory);
  }
  return names;
}

void RemoveWorkDirectory() {
  unlink((workDirectory + "/" + kConfigurationFile).c_str());
  for (const std::string& name : OtherFiles()) unlink((workDirectory + "/" + name).c_str());
  rmdir(workDirectory.c_str());
}

// Every input is tried in a directory of its own, in memory where there is one, so that the
// flush of each Save costs nothing.
void MakeWorkDirectory() {
  for (const char* base : {"/dev/shm", "/tmp"}) {
    std::string pattern = std::string(base) + "/plx_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      workDirectory = pattern;
      std::atexit(RemoveWorkDirectory);
      return;
    }
  }
  Finding("no directory to work in");
}

// The program looks for plx.cfg in the current directory; the fuzzer's own paths (corpus,
// artifacts, inputs named on its command line) stay relative to where it was started.
class InWorkDirectory {
 public:
  InWorkDirectory() : before_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (before_ < 0 || chdir(workDirectory.c_str()) != 0) Finding("cannot enter " + workDirectory);
  }
  ~InWorkDirectory() {
    if (fchdir(before_) != 0) Finding("cannot return from " + workDirectory);
    close(before_);
  }
  InWorkDirectory(const InWorkDirectory&) = delete;
  InWorkDirectory& operator=(const InWorkDirectory&) = delete;

 private:
  int before_;
};

}  // namespace
}  // namespace plx

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plx::MakeWorkDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plx;
  const std::string config(reinterpret_cast<const char*>(data), size);
  const InWorkDirectory inWorkDirectory;
  // Both loops' first entries get their share of the inputs.
  if (StartOn(config, size % 2 == 1) == Outcome::kFailed) return 0;
  std::vector<ParameterSet> expected = model::TableAfterSave(formTable, kToday);
  const std::string saved = ReadBytes(kConfigurationFile);
  if (StartOn(saved, false) == Outcome::kFailed) Finding("the file that Save wrote fails to load");
  const std::vector<ParameterSet> read = formTable;
  if (!OtherFiles().empty()) Finding("a Save left " + OtherFiles().front() + " behind");

  // Changed behind the editor's back: refused, and the edits kept whole.
  const std::string other = config + "#";
  if (StartOn(config, size % 2 == 0, &other) != Outcome::kFailed) {
    Finding("Save overwrote a plx.cfg that another program had changed");
  }
  const std::vector<std::string> rescues = OtherFiles();
  if (rescues.size() != 1) Finding(std::to_string(rescues.size()) + " files beside plx.cfg");
  if (ReadBytes(rescues.front().c_str()) != saved) {
    Finding("the rescue file holds other bytes than Save writes");
  }
  unlink(rescues.front().c_str());
  const std::vector<std::string> want = model::Described(expected);
  const std::vector<std::string> got = model::Described(read);
  if (got != want) {
    std::string report = "the saved file loads into another table:";
    for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
      if (i < want.size() && i < got.size() && want[i] == got[i]) continue;
      report += "\n set " + std::to_string(i + 1) + " kept  " + (i < want.size() ? want[i] : "-");
      report += "\n set " + std::to_string(i + 1) + " read  " + (i < got.size() ? got[i] : "-");
    }
    Finding(report);
  }
  return 0;
}
