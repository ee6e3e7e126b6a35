// The round trip of a script that reads plx.cfg and hands it back: --list=json piped into
// --apply writes nothing, for every file these tests load, hand-edited ones included (a
// Save would rewrite those, but nothing asked for one).
#include <gtest/gtest.h>

#include "configuration_file/files.h"

namespace plx::test {
namespace {

TEST(ListedBack, ThroughApplyWritesNothingForEveryFile) {
  const std::vector<std::string> pastHundred = {
      "plx_cfg: more than 100 sets in the file; the first 100 are listed",
      "plx_cfg: more than 100 sets in plx.cfg; the first 100 are kept"};
  for (const std::string& file : LoadableFiles()) {
    SCOPED_TRACE(file.substr(0, 40));
    TempDir dir;
    WriteFileBytes(dir.File("plx.cfg"), file);
    const bool tooMany = file == Records(101) || file == Records(150);
    ExpectListedBackUnchanged(dir.path(), tooMany ? pastHundred : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace plx::test
