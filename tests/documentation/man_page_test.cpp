// The manual page: it renders without a warning, and it tells of every option the program
// takes and every exit status it gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/frame/option_parser.h"
#include "support/run_binary.h"

namespace plx::test {
namespace {

const std::string kManPage = PLX_SOURCE_DIR "/docs/plx_cfg.1";

TEST(ManPage, RendersWithoutWarnings) {
  TempDir dir;
  const RunResult run =
      RunCommand(dir.path(), "groff", {"-ww", "-man", "-Tutf8", "-P-cbou", kManPage});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("SYNOPSIS"), std::string::npos);
  EXPECT_NE(run.out.find("EXIT STATUS"), std::string::npos);
}

TEST(ManPage, NamesEveryOptionOfHelpAndEveryExitStatus) {
  const std::string page = ReadFileBytes(kManPage);
  ASSERT_FALSE(page.empty());
  // The options as --help lists them, each at the start of a line ("  --dir=DIR ...").
  std::istringstream help(UsageText());
  int options = 0;
  for (std::string line; std::getline(help, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    std::string name = line.substr(2, line.find_first_of("=[ ", 2) - 2);
    ++options;
    // troff writes a minus as \-.
    std::string troff;
    for (char c : name) troff += c == '-' ? std::string("\\-") : std::string(1, c);
    // An option's own paragraph: .TP, then its name in bold (.B, or .BI and .BR with a value).
    bool described = false;
    for (const char* heading : {".TP\n.B ", ".TP\n.BI ", ".TP\n.BR "}) {
      for (const char* after : {"\n", " ", "="}) {
        described = described || page.find(heading + troff + after) != std::string::npos;
      }
    }
    EXPECT_TRUE(described) << name;
  }
  EXPECT_GT(options, 0);
  for (const char* status :
       {"\n.B 0\n", "\n.B 1\n", "\n.B 2\n", "\n.B 3\n", "\n.B 4\n", "\n.BI 128+ n\n"}) {
    EXPECT_NE(page.find(status), std::string::npos) << status;
  }
}

}  // namespace
}  // namespace plx::test
