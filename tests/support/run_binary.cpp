#include "support/run_binary.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace plx::test {

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

int StatusOf(const int& wait) {
  if (wait != -1 && WIFEXITED(wait)) return WEXITSTATUS(wait);
  if (wait != -1 && WIFSIGNALED(wait)) return 128 + WTERMSIG(wait);
  return -1;
}

// The copies of the program that the tests run away from the build find its display
// modules there, also in a test program started by hand (ctest names the directory too).
[[maybe_unused]] const bool kModulesNamed = setenv("PLX_CFG_MODULE_DIR", PLX_BUILD_DIR, 0) == 0;

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "plx_test_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

RunResult RunPlxCfg(const TempDir& dir, const RunOptions& options) {
  namespace fs = std::filesystem;
  // The harness's own files live apart, so that the directory holds only what the program
  // itself leaves there beside plx_cfg and plx.cfg.
  const std::string run = dir.File("run");
  fs::create_directories(run);
  fs::copy_file(PLX_BINARY, dir.File("plx_cfg"), fs::copy_options::overwrite_existing);
  if (options.withConfig) WriteFileBytes(dir.File("plx.cfg"), options.config);
  WriteFileBytes(run + "/script", options.script);
  for (const char* old : {"/screen", "/trace", "/out", "/err"}) fs::remove(run + old);

  std::string command =
      options.shellPrefix + " cd " + Quoted(dir.path()) +
      " && exec timeout -k 5 120 ./plx_cfg --display=headless" +
      " --script=run/script --screen=run/screen --trace=run/trace --date=" + Quoted(options.date);
  if (!options.pngFile.empty()) command += " --png=" + Quoted(options.pngFile);
  for (const std::string& argument : options.arguments) command += " " + Quoted(argument);
  command += " </dev/null >run/out 2>run/err";

  RunResult result;
  result.status = StatusOf(std::system(("sh -c " + Quoted(command)).c_str()));
  result.out = ReadFileBytes(run + "/out");
  result.err = ReadFileBytes(run + "/err");
  result.screen = ReadFileBytes(run + "/screen");
  result.trace = ReadFileBytes(run + "/trace");
  return result;
}

namespace {

RunResult RunWithInput(const std::string& directory, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string* input) {
  const TempDir outputs;
  std::string stdinFrom = "/dev/null";
  if (input != nullptr) {
    WriteFileBytes(outputs.File("in"), *input);
    stdinFrom = outputs.File("in");
  }
  std::string command = "cd " + Quoted(directory) + " && exec timeout -k 5 120 " + Quoted(program);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  command += " <" + Quoted(stdinFrom) + " >" + Quoted(outputs.File("out")) + " 2>" +
             Quoted(outputs.File("err"));
  RunResult result;
  result.status = StatusOf(std::system(("sh -c " + Quoted(command)).c_str()));
  result.out = ReadFileBytes(outputs.File("out"));
  result.err = ReadFileBytes(outputs.File("err"));
  return result;
}

}  // namespace

RunResult RunCommand(const std::string& directory, const std::string& program,
                     const std::vector<std::string>& arguments) {
  return RunWithInput(directory, program, arguments, nullptr);
}

RunResult RunCommand(const std::string& directory, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& input) {
  return RunWithInput(directory, program, arguments, &input);
}

}  // namespace plx::test
