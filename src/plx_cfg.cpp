// plx_cfg: a full-screen editor for plx.cfg, the configuration of a program scheduler.
// The main line: the mouse choice, the program's directory, the command handler in
// force, the configuration loaded, the screen set up and one interaction loop entered.
#include "platform/start.h"

namespace plx {
namespace {
void MainLine() {
  Raise(0, "the main line is not built yet");
}
}  // namespace
}  // namespace plx

int main(int argc, char** argv) {
  return plx::RunProgram(argc, argv, plx::MainLine);
}
