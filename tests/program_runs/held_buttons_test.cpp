// Next, Back and Clear given with the mouse through the real program (headless): a click
// acts once, however long the press lasts below 0.3 seconds, and a held button repeats
// its command about three times a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runs/three_sets.h"
#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

// The buttons' centres.
const std::string kNext = "577 132";
const std::string kBack = "577 160";
const std::string kClear = "577 188";
const std::string kSave = "click 577 104";

// The button pressed at `at`, held `seconds` on the virtual clock, released.
std::vector<std::string> Hold(const std::string& at, const std::string& seconds) {
  return {"press " + at, "wait " + seconds, "release"};
}

struct HeldCase {
  const char* what;
  std::vector<std::string> steps;  // before the snapshot and Save
  int setShown;                    // the set number on the form afterwards
  std::string saved;
  std::vector<std::string> arguments = {};
};

TEST(HeldButtons, CommandsComeOncePerClickAndAboutThreeTimesASecondWhileHeld) {
  const std::string abc = A() + B() + C();
  const auto join = [](std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };
  const HeldCase cases[] = {
      {"Clear pressed for 0.05 s deletes one set", Hold(kClear, "0.05"), 1, B() + C()},
      {"Clear clicked deletes one set", {"click " + kClear}, 1, B() + C()},
      {"Clear held 0.45 s: at 0 and 0.3", Hold(kClear, "0.45"), 1, C()},
      {"Next pressed for 0.05 s moves one set", Hold(kNext, "0.05"), 2, abc},
      {"Next held 0.45 s: at 0 and 0.3", Hold(kNext, "0.45"), 3, abc},
      {"Next held 1 s: at 0, 0.3, 0.6 and 0.9", Hold(kNext, "1"), 5, abc},
      {"four clicks on Next, four sets on",
       {"click " + kNext, "click " + kNext, "click " + kNext, "click " + kNext},
       5,
       abc},
      {"Back held 0.45 s after four clicks on Next",
       join({"click " + kNext, "click " + kNext, "click " + kNext, "click " + kNext},
            Hold(kBack, "0.45")),
       3, abc},
      {"two clicks 0.1 s apart are two commands",
       {"press " + kNext, "wait 0.05", "release", "wait 0.05", "press " + kNext, "wait 0.05",
        "release"},
       3,
       abc},
      {"Next held 1 s across midnight", Hold(kNext, "1"), 5, abc, {"--clock=86399.8"}},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    RunOptions options;
    options.config = abc;
    options.arguments = c.arguments;
    std::vector<std::string> steps = c.steps;
    steps.push_back("snapshot " + dir.File("after"));
    steps.push_back(kSave);
    options.script = Script(steps);
    const RunResult run = RunPlxCfg(dir, options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string form = ReadFileBytes(dir.File("after.txt"));
    EXPECT_EQ(Columns(ScreenRow(form, 2), 75, 3), std::to_string(c.setShown) + "  ") << form;
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), c.saved);
  }
}

}  // namespace
}  // namespace plx::test
