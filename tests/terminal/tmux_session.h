// A real terminal for end-to-end tests: a tmux server of the test's own with one pane of
// a chosen size running a command, fed keys and xterm mouse reports, read back with
// capture-pane. Every wait polls the pane until a condition holds or a deadline passes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plx::test {

using Rows = std::vector<std::u32string>;

class TmuxSession {
 public:
  static bool Available();

  // Starts `command` (a shell command line) in a pane of columns x rows.
  TmuxSession(const std::string& workDirectory, int columns, int rows, const std::string& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The pane's rows, each padded with blanks to the pane's width.
  Rows Screen() const;
  std::string ScreenText() const;  // as capture-pane prints it, for failure messages
  std::string JoinedText() const;  // the same with lines the terminal wrapped joined again
  std::string ScreenWithAttributes() const;

  // Polls the screen until `done` holds; false when the deadline passed first.
  bool WaitFor(const std::function<bool(const Rows&)>& done, double seconds = 20) const;
  bool WaitForText(const std::string& utf8, double seconds = 20) const;
  bool WaitForFile(const std::string& path, double seconds = 20) const;

  void Keys(const std::vector<std::string>& names) const;  // tmux key names: Tab, Enter, C-c
  void Type(const std::string& text) const;                // literally
  void Bytes(const std::string& bytes) const;              // exactly these bytes
  // As a person pastes: line feeds become CR, and the text comes bracketed when the
  // program asked for bracketed paste.
  void Paste(const std::string& text) const;

  // xterm SGR mouse reports at a cell (from 1).
  void Press(int column, int row, int button = 0) const;
  void Release(int column, int row, int button = 0) const;
  void Drag(int column, int row, int button = 0) const;
  void Click(int column, int row) const;

  std::string Format(const std::string& format) const;  // display-message -p
  void Resize(int columns, int rows);
  void ClosePane();  // the terminal goes away, as when a window is closed

  // The process the pane's shell runs (the shell's only child), or -1.
  int ChildPid() const;

 private:
  std::string Tmux(const std::string& arguments) const;

  std::string socket_;
  std::string socketPath_;
  std::string config_;
  int columns_;
};

std::u32string FromUtf8(const std::string& text);
std::string ToUtf8(const std::u32string& text);

}  // namespace plx::test
