// Files no writer made, through the real program: each ends in a loaded form or in an
// unrecoverable end with its code, never in a crash, and a failed start leaves plx.cfg alone.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/files_and_scripts.h"
#include "support/run_binary.h"

namespace plx::test {
namespace {

// Made when a case needs them: every test of this program runs in a process of its own, and
// the others measure the memory of programs forked from it.
const std::string& TenMegabytes() {
  static const std::string bytes(10 * 1024 * 1024, 'x');
  return bytes;
}

std::string Garbage() {
  std::mt19937 random(7);
  std::string bytes;
  for (int i = 0; i < 64 * 1024; ++i) bytes += static_cast<char>(random() & 0xFF);
  return bytes;
}

struct BadInput {
  const char* name;
  std::string (*config)();
  int status;         // 0: loaded and saved; 1: the unrecoverable end
  const char* saved;  // after a Save: what plx.cfg holds (nullptr: not checked)
  const char* report;
};

const std::string kOneRecord = Records(1);

const BadInput kBadInputs[] = {
    // One line and no line end: the record's second line is missing.
    {"OneTenMegabyteLine", [] { return TenMegabytes(); }, 1, nullptr,
     "62 (input past end of file)"},
    // A huge line as a record's first line: no schedule, so Save leaves the record out.
    {"TenMegabyteLineInARecord",
     [] { return TenMegabytes() + "\r\n\r\n\r\n\r\n\r\n" + kOneRecord; }, 0, kOneRecord.c_str(),
     nullptr},
    {"NulBytesOnly", [] { return std::string(4096, '\0'); }, 1, nullptr,
     "62 (input past end of file)"},
    // CR alone ends no line: five records written so are one line.
    {"CarriageReturnsWithoutLineFeeds",
     [] { return std::string("D 1,1\rone\r\r\rC:\\A.BAT\rD 2,2\rtwo\r\r\rC:\\B.BAT\r"); }, 1,
     nullptr, "62 (input past end of file)"},
};

void PrintTo(const BadInput& c, std::ostream* out) {
  *out << c.name;
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

RunResult SaveAtOnce(const TempDir& dir, const std::string& config) {
  RunOptions options;
  options.arguments = {"/M"};
  options.config = config;
  options.script = Script({"key s"});
  return RunPlxCfg(dir, options);
}

TEST_P(BadInputs, EndInAFormOrWithACode) {
  const BadInput& c = GetParam();
  const std::string config = c.config();
  TempDir dir;
  const RunResult run = SaveAtOnce(dir, config);
  ASSERT_EQ(run.status, c.status) << run.err.substr(0, 300);
  if (c.status == 0) {
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), c.saved);
  } else {
    EXPECT_TRUE(Has(run.err, std::string("plx_cfg: unrecoverable error ") + c.report)) << run.err;
    EXPECT_EQ(LineCount(run.err), 1);
    EXPECT_TRUE(ReadFileBytes(dir.File("plx.cfg")) == config) << "a failed start changed plx.cfg";
  }
}

INSTANTIATE_TEST_SUITE_P(FilesNoWriterMade, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(BadInputs, BinaryGarbageEndsEitherWay) {
  const std::string garbage = Garbage();
  TempDir dir;
  const RunResult run = SaveAtOnce(dir, garbage);
  ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status << ": " << run.err;
  if (run.status == 1) {
    EXPECT_TRUE(Has(run.err, "plx_cfg: unrecoverable error ")) << run.err;
    EXPECT_TRUE(ReadFileBytes(dir.File("plx.cfg")) == garbage);
    return;
  }
  // Loaded: what Save wrote starts again and saves to the same bytes.
  const std::string saved = ReadFileBytes(dir.File("plx.cfg"));
  TempDir again;
  EXPECT_EQ(SaveAtOnce(again, saved).status, 0);
  EXPECT_EQ(ReadFileBytes(again.File("plx.cfg")), saved);
}

}  // namespace
}  // namespace plx::test
