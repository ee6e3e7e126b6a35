// The plx.cfg files the configuration-file tests load, each under a name, so that every
// test that should hold for all of them can take them all.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/files_and_scripts.h"

namespace plx::test {

inline const std::string kExample = ReadFileBytes(PLX_SOURCE_DIR "/examples/plx.cfg");

inline const std::string kHandEdited =
    "d 531\n"       // lower case, no comma, LF alone
    "  Backup  \n"  // blanks around the text
    + std::string(100, 'x') +
    "\n"  // longer than a field
    "\n"
    "C:\\BACKUP.BAT\r\n"
    "i 02-03-1995, +7.5\n"  // sign, fraction, a blank before the number
    "Interval\n\n\nC:\\I.BAT\n"
    "X no schedule\nDropped\n\n\nC:\\X.BAT\n"
    "I 00-09-0009,3\nNo date yet\n\n\nC:\\N.BAT\n";
// kHandEdited as Save writes it on 12-22-2026.
inline const std::string kHandEditedSaved =
    CrLf({"D 135,1", "Backup", std::string(80, 'x'), "", "C:\\BACKUP.BAT"}) +
    CrLf({"I 02-03-1995,8", "Interval", "", "", "C:\\I.BAT"}) +
    CrLf({"I 12-22-2026,3", "No date yet", "", "", "C:\\N.BAT"});

// 100 sets with every line full, some 34 KB.
inline std::string FullLines() {
  std::string config;
  for (int i = 1; i <= 100; ++i) {
    const std::string full(78, static_cast<char>('A' + i % 26));
    config += CrLf(
        {"I 01-02-1995," + std::to_string(i), "1 " + full, "2 " + full, "3 " + full, "C:" + full});
  }
  return config;
}

// Every file of these tests that loads.
inline std::vector<std::string> LoadableFiles() {
  return {kExample,    Records(2),       Records(100), Records(101), Records(150),
          kHandEdited, kHandEditedSaved, "",           FullLines()};
}

// What --list=json says of the plx.cfg in `directory`, given back to --apply through a pipe
// as a script would (as the array of numbered sets, and as a whole table), changes nothing:
// not a byte, not the file's times. `notices`: the lines the two say on standard error, in
// whichever order they come.
inline void ExpectListedBackUnchanged(const std::string& directory,
                                      const std::vector<std::string>& notices) {
  const std::string cfg = directory + "/plx.cfg";
  const std::string bytes = ReadFileBytes(cfg);
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, cfg.c_str(), old, 0), 0);
  struct stat before {};
  ASSERT_EQ(stat(cfg.c_str(), &before), 0);
  const std::string program = std::string("'") + PLX_BINARY + "' --dir=. --date=12-22-2026";
  for (const std::string& pipeline :
       {program + " --list=json | " + program + " --apply=-", "{ printf '{\"sets\": '; " + program +
                                                                  " --list=json; printf '}'; } | " +
                                                                  program + " --apply=-"}) {
    SCOPED_TRACE(pipeline);
    const RunResult run = RunCommand(directory, "bash", {"-c", "set -o pipefail; " + pipeline});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::size_t length = 0;
    for (const std::string& notice : notices) {
      EXPECT_TRUE(Has(run.err, notice + "\n")) << run.err;
      length += notice.size() + 1;
    }
    EXPECT_EQ(run.err.size(), length) << run.err;
  }
  struct stat after {};
  ASSERT_EQ(stat(cfg.c_str(), &after), 0);
  EXPECT_EQ(ReadFileBytes(cfg), bytes);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
}

}  // namespace plx::test
