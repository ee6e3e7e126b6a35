// The frame's way out: a display that ends the run on a signal (the terminal, the window)
// gives 0 once Save has put the new file in place, 128+N before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/failure.h"
#include "platform/frame/start.h"
#include "screen/console_files.h"
#include "support/run_binary.h"

namespace plx {
namespace {

std::string target;  // the file the main lines below save

// As the terminal display ends a run on SIGTERM, with and without a Save before it.
void SavedThenTerminated() {
  OpenForWriting(target);
  WriteLine("saved");
  CloseFile();
  throw ProgramEnd{kExitSignalBase + 15};
}

void TerminatedWhileEditing() {
  throw ProgramEnd{kExitSignalBase + 15};
}

int RunFrame(void (*mainLine)()) {
  test::WriteFileBytes(target + ".script", "key s\n");
  std::vector<std::string> arguments = {"plx_cfg", "--display=headless",
                                        "--script=" + target + ".script"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return RunProgram(static_cast<int>(argv.size()), argv.data(), mainLine);
}

TEST(Frame, ASignalAfterTheNewFileIsInPlaceEndsAsSaved) {
  test::TempDir dir;
  target = dir.File("plx.cfg");
  // Each in a process of its own: a Save stays a Save for the rest of the process.
  EXPECT_EXIT(std::exit(RunFrame(SavedThenTerminated)), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(test::ReadFileBytes(target), "saved\r\n");
  EXPECT_EXIT(std::exit(RunFrame(TerminatedWhileEditing)),
              ::testing::ExitedWithCode(kExitSignalBase + 15), "");
}

}  // namespace
}  // namespace plx
