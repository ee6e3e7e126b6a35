/*
 * Drives a tmux server by running one tmux client command after another through the shell and
 * reading what each prints. The constructor writes the settings file, starts the server and learns
 * its socket path; the destructor stops the server and removes that socket. Input methods build
 * send-keys or paste-buffer commands, and the reading methods decode capture-pane output into
 * rows. Since input returns before the program in the pane has necessarily reacted, callers follow
 * it with one of the polling waits.
 */
#include "terminal/tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/console/code_page.h"

namespace plx::test {
namespace {

// Single quotes keep the shell from expanding anything inside. A quote in the text closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return out;
  }
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, got);
  }
  // Waits for the command to exit, so consecutive calls run strictly in order. The exit status is
  // dropped.
  pclose(pipe);
  return out;
}

// A short pause between two looks at the pane; what ends a wait is the condition.
void Breathe() {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

std::u32string FromUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // Masks off the length bits of the lead byte. For C3 A9, length is 2 and the mask 0x1F,
    // leaving 3; the loop then gives (3 << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    // The size check stops a sequence cut off at the end of the text from being read past it.
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    out += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string ToUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) out += Utf8(c);
  return out;
}

bool TmuxSession::Available() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

TmuxSession::TmuxSession(const std::string& workDirectory, int columns, int rows,
                         const std::string& command)
    : columns_(columns) {
  static int sessions = 0;
  // The process id separates test programs running at the same time, the counter the sessions
  // within one of them, so each gets its own server.
  socket_ = "plx-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  config_ = workDirectory + "/tmux.conf";
  std::ofstream config(config_);
  config << "set -g status off\n"
            "set -g default-terminal tmux-256color\n"
            "set -sg escape-time 0\n"
            "set -g history-limit 100\n";
  // Puts the settings on disk before new-session starts the server, which reads them at startup.
  config.close();
  // The program's colours are then the sixteen ANSI ones, whatever this machine offers.
  Tmux("-u new-session -d -e COLORTERM= -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " " + Quoted(command));
  // Asked while the server is up; after kill-server it could no longer answer the destructor.
  socketPath_ = Format("#{socket_path}");
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  if (!socketPath_.empty()) unlink(socketPath_.c_str());
}

std::string TmuxSession::Tmux(const std::string& arguments) const {
  // Error output is merged in, so a failing tmux command returns its message as if it were the
  // result.
  return Output("tmux -L " + socket_ + " -f " + Quoted(config_) + " " + arguments + " 2>&1");
}

Rows TmuxSession::Screen() const {
  Rows rows;
  std::istringstream in(ScreenText());
  for (std::string line; std::getline(in, line);) {
    std::u32string row = FromUtf8(line);
    // capture-pane drops trailing blanks; padding them back lets tests index a fixed column of a
    // short row.
    if (row.size() < static_cast<std::size_t>(columns_)) {
      row.append(static_cast<std::size_t>(columns_) - row.size(), U' ');
    }
    rows.push_back(row);
  }
  return rows;
}

std::string TmuxSession::ScreenText() const {
  return Tmux("capture-pane -p");
}

std::string TmuxSession::JoinedText() const {
  return Tmux("capture-pane -p -J");
}

std::string TmuxSession::ScreenWithAttributes() const {
  return Tmux("capture-pane -p -e");
}

bool TmuxSession::WaitFor(const std::function<bool(const Rows&)>& done, double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    // The condition is tested before the clock, so it gets at least one look even with a zero
    // timeout.
    if (done(Screen())) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    Breathe();
  }
}

// The text must lie within a single row; a phrase the terminal wrapped is not found.
bool TmuxSession::WaitForText(const std::string& utf8, double seconds) const {
  const std::u32string wanted = FromUtf8(utf8);
  return WaitFor(
      [&](const Rows& rows) {
        for (const auto& row : rows) {
          if (row.find(wanted) != std::u32string::npos) return true;
        }
        return false;
      },
      seconds);
}

bool TmuxSession::WaitForFile(const std::string& path, double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    if (access(path.c_str(), F_OK) == 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    Breathe();
  }
}

void TmuxSession::Keys(const std::vector<std::string>& names) const {
  std::string arguments;
  for (const std::string& name : names) arguments += " " + Quoted(name);
  Tmux("send-keys" + arguments);
}

void TmuxSession::Type(const std::string& text) const {
  // With -l a word such as Enter is typed as letters, and -- lets the text begin with a dash.
  Tmux("send-keys -l -- " + Quoted(text));
}

void TmuxSession::Bytes(const std::string& bytes) const {
  std::string arguments;
  char hex[4];
  for (char c : bytes) {
    // Without the cast a byte above 7F could sign-extend to ffffffe9 and be cut to fff instead of
    // e9.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
    arguments += std::string(" ") + hex;
  }
  Tmux("send-keys -H" + arguments);
}

void TmuxSession::Paste(const std::string& text) const {
  Tmux("set-buffer -- " + Quoted(text));
  Tmux("paste-buffer -p");
}

void TmuxSession::Press(int column, int row, int button) const {
  Bytes("\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
        std::to_string(row) + "M");
}

void TmuxSession::Release(int column, int row, int button) const {
  Bytes("\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
        std::to_string(row) + "m");
}

void TmuxSession::Drag(int column, int row, int button) const {
  // Adding 32 marks motion with the button held: button 0 is reported as 32.
  Bytes("\x1b[<" + std::to_string(32 + button) + ";" + std::to_string(column) + ";" +
        std::to_string(row) + "M");
}

void TmuxSession::Click(int column, int row) const {
  // One write for both, as a quick click often arrives.
  Bytes("\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "M\x1b[<0;" +
        std::to_string(column) + ";" + std::to_string(row) + "m");
}

std::string TmuxSession::Format(const std::string& format) const {
  std::string out = Tmux("display-message -p " + Quoted(format));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void TmuxSession::Resize(int columns, int rows) {
  // Screen pads to this width, so it has to follow the pane.
  columns_ = columns;
  Tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void TmuxSession::ClosePane() {
  Tmux("kill-pane");
}

int TmuxSession::ChildPid() const {
  const std::string shell = Format("#{pane_pid}");
  // Linux lists the children of a thread here; the first one is taken. A missing file or an empty
  // list gives -1.
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  int pid = -1;
  if (!(children >> pid)) return -1;
  return pid;
}

}  // namespace plx::test
