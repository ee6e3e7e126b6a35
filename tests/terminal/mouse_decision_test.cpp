// Whether the mouse is used is decided from what the terminal says it can do. A terminal
// of our own in a pseudo-terminal poses as a known emulator and answers the program's
// mode requests as told; one not known to answer is asked nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_binary.h"

namespace plx::test {
namespace {

const std::string kOneSet = "D 1,0\r\nalpha\r\n\r\n\r\nC:\\A.BAT\r\n";

// plx_cfg on a pseudo-terminal of 80x25; what it writes is collected, the answers given.
class FakeTerminal {
 public:
  FakeTerminal(const TempDir& dir, const std::vector<std::string>& environment) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      clearenv();
      setenv("PATH", "/usr/bin:/bin", 1);
      setenv("PLX_CFG_MODULE_DIR", PLX_BUILD_DIR, 1);  // the copy's terminal module
      for (const std::string& variable : environment) {
        putenv(const_cast<char*>(variable.c_str()));
      }
      execl("./plx_cfg", "plx_cfg", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~FakeTerminal() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  // Reads until `text` has come after `from`; false at the deadline.
  bool WaitFor(const std::string& text, std::size_t from = 0, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadSome(20)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
      }
    }
    return true;
  }

  void Send(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) ADD_FAILURE() << "write failed";
  }

  // The exit status once the program has ended (reading on meanwhile), or -1.
  int Status(double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      ReadSome(20);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(int waitMs) {
    pollfd in{master_, POLLIN, 0};
    if (poll(&in, 1, waitMs) <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string output_;
};

struct Answering {
  const char* name;
  std::vector<std::string> environment;
  const char* answer;  // to the first mode request; nullptr: none is expected
  bool mouse;
};

void PrintTo(const Answering& c, std::ostream* out) {
  *out << c.name;
}

class MouseDecision : public ::testing::TestWithParam<Answering> {};

TEST_P(MouseDecision, FromTheTerminalsAnswer) {
  const Answering& c = GetParam();
  TempDir dir;
  std::filesystem::copy_file(PLX_BINARY, dir.File("plx_cfg"));
  WriteFileBytes(dir.File("plx.cfg"), kOneSet);
  FakeTerminal terminal(dir, c.environment);
  if (c.answer != nullptr) {
    ASSERT_TRUE(terminal.WaitFor("\x1b[?1000$p")) << terminal.Output();
    ASSERT_TRUE(terminal.WaitFor("\x1b[c")) << "no request for the device attributes";
    terminal.Send(c.answer);
  }
  const char* absent = " Mouse absent or incompatible. Defaulting to keyboard operation.";
  ASSERT_TRUE(terminal.WaitFor("Parameter Set:")) << terminal.Output();
  const bool saidAbsent = terminal.Output().find(absent) != std::string::npos;
  EXPECT_EQ(saidAbsent, !c.mouse) << terminal.Output();
  EXPECT_EQ(terminal.Output().find("\x1b[?1000h") != std::string::npos, c.mouse)
      << "mouse reports switched on";
  if (c.answer == nullptr) {
    EXPECT_EQ(terminal.Output().find("$p"), std::string::npos) << "a mode request was sent";
  }
  if (c.mouse) {
    terminal.Send("\x03");  // Ctrl-C
    EXPECT_EQ(terminal.Status(), 130) << terminal.Output();
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kOneSet);
    return;
  }
  // The keyboard walk: SPACE on the first stop switches the day-of-week box off, S saves.
  const std::size_t shown = terminal.Output().size();
  terminal.Send(" ");
  ASSERT_TRUE(terminal.WaitFor("\x1b[", shown)) << "the box redrawn";
  terminal.Send("s");
  EXPECT_EQ(terminal.Status(), 0) << terminal.Output();
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), "");
}

const std::vector<std::string> kXterm = {"TERM=xterm-256color", "XTERM_VERSION=XTerm(379)"};

INSTANTIATE_TEST_SUITE_P(
    Terminals, MouseDecision,
    ::testing::Values(
        Answering{"NotRecognised", kXterm, "\x1b[?1000;0$y\x1b[?1006;0$y\x1b[?1016;0$y\x1b[?1;2c",
                  false},
        Answering{"PermanentlyReset", kXterm, "\x1b[?1000;4$y\x1b[?1;2c", false},
        Answering{"Reset", kXterm, "\x1b[?1000;2$y\x1b[?1006;2$y\x1b[?1016;0$y\x1b[?1;2c", true},
        // Only the device attributes: nothing known, terminfo's kmous decides.
        Answering{"AttributesAlone", kXterm, "\x1b[?1;2c", true},
        Answering{"St", {"TERM=st-256color"}, nullptr, true},
        Answering{"ScreenOfGnuScreen", {"TERM=screen", "STY=1.pts-0"}, nullptr, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Over a slow link (or on a busy machine) the answers come late: they are waited for, and a
// terminal without the mouse modes still gets the keyboard walk.
TEST(MouseDecision, AnAnswerThatTakesHalfASecondStillDecides) {
  TempDir dir;
  std::filesystem::copy_file(PLX_BINARY, dir.File("plx_cfg"));
  WriteFileBytes(dir.File("plx.cfg"), kOneSet);
  FakeTerminal terminal(dir, kXterm);
  ASSERT_TRUE(terminal.WaitFor("\x1b[c")) << terminal.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the link's delay
  terminal.Send("\x1b[?1000;0$y\x1b[?1006;0$y\x1b[?1016;0$y\x1b[?1;2c");
  ASSERT_TRUE(terminal.WaitFor("Parameter Set:")) << terminal.Output();
  EXPECT_NE(terminal.Output().find("Mouse absent or incompatible"), std::string::npos)
      << terminal.Output();
  EXPECT_EQ(terminal.Output().find("\x1b[?1000h"), std::string::npos)
      << "mouse reports switched on";
  terminal.Send("\x03");
  EXPECT_EQ(terminal.Status(), 130) << terminal.Output();
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kOneSet);
}

// xterm with its mouse operations disallowed still answers that it has the mode, and then
// sends no report: a key in the mouse loop brings up how to restart with /M. Once a report
// has come the mouse works, and a key shows the mouse loop's own keys.
TEST(MouseDecision, ATerminalThatSaysItHasTheMouseButSendsNoReportGetsTheHint) {
  TempDir dir;
  std::filesystem::copy_file(PLX_BINARY, dir.File("plx_cfg"));
  WriteFileBytes(dir.File("plx.cfg"), kOneSet);
  FakeTerminal terminal(dir, kXterm);
  ASSERT_TRUE(terminal.WaitFor("\x1b[c")) << terminal.Output();
  terminal.Send("\x1b[?1000;2$y\x1b[?1006;2$y\x1b[?1016;0$y\x1b[?1;2c");
  ASSERT_TRUE(terminal.WaitFor("Parameter Set:")) << terminal.Output();
  ASSERT_NE(terminal.Output().find("\x1b[?1000h"), std::string::npos);
  std::size_t from = terminal.Output().size();
  terminal.Send("\t");
  EXPECT_TRUE(terminal.WaitFor("Restart with /M", from)) << terminal.Output();
  // A move over the form, far from any field.
  terminal.Send("\x1b[<35;40;22M");
  from = terminal.Output().size();
  terminal.Send("\t");
  EXPECT_TRUE(terminal.WaitFor("Save writes and quits", from)) << terminal.Output();
  terminal.Send("\x03");
  EXPECT_EQ(terminal.Status(), 130);
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kOneSet);
}

}  // namespace
}  // namespace plx::test
