// The terminal display where the window's module is not installed: the editor runs in the
// terminal as ever, and ends as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"
#include "terminal/tmux_session.h"

namespace plx {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::TmuxSession;

TEST(WithoutTheWindowModule, TheTerminalShowsTheFormAndCtrlCEndsIt) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_directories(dir.File("run"));
  fs::copy_file(PLX_BINARY, dir.File("plx_cfg"));
  fs::copy_file(fs::path(PLX_BINARY).parent_path() / "plx_cfg-terminal.so",
                dir.File("plx_cfg-terminal.so"));
  test::WriteFileBytes(dir.File("plx.cfg"), "D 135,1\r\nOne set\r\n\r\n\r\nC:\\ONE.BAT\r\n");
  // The directory is the one place the program looks for its modules: no window there.
  TmuxSession pane(dir.path(), 80, 25,
                   "cd '" + dir.path() + "' && trap : INT; PLX_CFG_MODULE_DIR='" + dir.path() +
                       "' ./plx_cfg; echo $? > run/status; exec sleep 100000");
  ASSERT_TRUE(pane.WaitForText("Parameter Set:")) << pane.ScreenText();
  EXPECT_TRUE(pane.WaitForText("One set")) << pane.ScreenText();
  pane.Keys({"C-c"});
  ASSERT_TRUE(pane.WaitForFile(dir.File("run/status"))) << pane.ScreenText();
  EXPECT_EQ(ReadFileBytes(dir.File("run/status")), "130\n");
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), "D 135,1\r\nOne set\r\n\r\n\r\nC:\\ONE.BAT\r\n");
}

}  // namespace
}  // namespace plx
