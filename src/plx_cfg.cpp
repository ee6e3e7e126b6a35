// plx_cfg: a full-screen editor for plx.cfg, the configuration of a program scheduler.
// The main line: the mouse choice, the program's directory, the command handler in
// force, the configuration loaded, the screen set up and one interaction loop entered.
#include <string>

#include "control/control.h"
#include "interaction/mouse.h"
#include "platform/frame/start.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "store/program_values.h"

namespace plx {
namespace {

// "/M" anywhere in the upper-cased command line switches the mouse off; "/MOUSE" is one
// such text. Otherwise the driver decides.
void ChooseMouse() {
  if (CommandLine().find("/M") != std::string::npos) {
    mouseMode = 0;
    WriteText(" Mouse functions disabled from command line.", true);
    Pause(1);
    return;
  }
  if (DetectMouse() != 0) {
    mouseMode = 1;
    return;
  }
  mouseMode = 0;
  WriteText(" Mouse absent or incompatible. Defaulting to keyboard operation.", true);
  Pause(1);
}

void MainLine() {
  ChooseMouse();
  savedDirectory = CurrentDirectory();
  // Before the handler is in force: a directory that cannot be made current ends the
  // program with the platform's report.
  ChangeDirectory(ProgramDirectory());
  // Still before the handler: a second editor on the file ends here, touching nothing.
  LockConfiguration();
  StartUnderCommandHandler();  // then LoadConfiguration and SetUpScreen under it
}

}  // namespace
}  // namespace plx

int main(int argc, char** argv) {
  // What the platform shows and says of the edit beside the form.
  plx::NameProgramQueries(
      {plx::ConfigurationPath, plx::CurrentSetDue, plx::EditsNotSaved, plx::SetsSaveWrites});
  return plx::RunProgram(
      argc, argv, plx::MainLine,
      {plx::CheckConfiguration, plx::ListConfiguration, plx::AgendaOfConfiguration,
       plx::LintConfiguration, plx::ApplyConfiguration});
}
