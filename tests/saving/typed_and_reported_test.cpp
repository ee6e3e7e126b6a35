// What a user types can never break the file's record structure, and a report of a bad
// number stays one short line, whatever the file holds.
#include <gtest/gtest.h>

#include <string>

#include "support/files_and_scripts.h"
#include "support/run_binary.h"

namespace plx::test {
namespace {

// The glyph of code 10 typed into a message line reaches the line editor as key 10 (the
// headless and terminal displays map a typed character to its code-page-437 code); kept, Save
// would write it as a line end inside the record and the next start would fail with 62.
TEST(TypedAndReported, ALineFeedTypedIntoAMessageNeverSplitsTheRecord) {
  TempDir dir;
  RunOptions options;
  options.config = Records(2);
  options.script = Script({"click 300 230", "type a\u25D9b", "key TAB", "click 575 104"});
  const RunResult edit = RunPlxCfg(dir, options);
  ASSERT_EQ(edit.status, 0) << edit.err;
  const std::string saved = ReadFileBytes(dir.File("plx.cfg"));
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 10) << saved;

  options.withConfig = false;
  options.arguments = {"/M"};
  options.script = Script({"key s"});
  const RunResult again = RunPlxCfg(dir, options);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), saved);
}

// A number too large for 16 bits is reported by the start of its piece, not the whole of it.
TEST(TypedAndReported, AnOverlongNumberIsReportedInAShortLine) {
  const std::string config =
      Record("I 01-02-1995," + std::string(100 * 1024, '7'), "too large", "C:\\X");
  TempDir dir;
  RunOptions options;
  options.arguments = {"/M"};
  options.config = config;
  options.script = Script({"key s"});
  const RunResult run = RunPlxCfg(dir, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "unrecoverable error 6 (overflow): plx.cfg line 1"))
      << run.err.substr(0, 200);
  EXPECT_LT(run.err.size(), 300u);
}

}  // namespace
}  // namespace plx::test
