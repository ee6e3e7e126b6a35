// End-to-end support: the real plx_cfg in a fresh directory of its own, headless.
#pragma once

#include <string>
#include <vector>

namespace plx::test {

// A temporary directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

struct RunResult {
  int status = -1;     // exit status, or 128 + signal
  std::string out;     // standard output
  std::string err;     // standard error
  std::string screen;  // the --screen text at the end (25 lines)
  std::string trace;   // the --trace text
};

struct RunOptions {
  std::string script;                  // the headless script's text
  std::vector<std::string> arguments;  // further arguments (e.g. "/M", "--no-mouse-driver")
  std::string config;                  // plx.cfg to put beside the binary; see withConfig
  bool withConfig = true;              // false: no plx.cfg at all
  std::string date = "12-22-2026";
  std::string pngFile;      // when set, --png=that file
  std::string shellPrefix;  // e.g. "ulimit -f 1;" run before the program
};

// Copies build/plx_cfg into dir (plx.cfg is looked up beside the program), writes the
// script and plx.cfg there, runs it headless with --screen and --trace, and waits.
RunResult RunPlxCfg(const TempDir& dir, const RunOptions& options);

// Runs `program` with `arguments` in `directory`, no standard input (or `input` on it), and
// waits; only status, out and err of the result are filled. For runs without the headless
// display (--check, --list, --apply, an installed copy).
RunResult RunCommand(const std::string& directory, const std::string& program,
                     const std::vector<std::string>& arguments);
RunResult RunCommand(const std::string& directory, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& input);

}  // namespace plx::test
