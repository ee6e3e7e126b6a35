// A fresh start in a temporary directory of its own, with plx.cfg written there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/run_binary.h"
#include "support/test_console.h"

namespace plx::test {

class InTempDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    before_ = here;
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(before_.c_str()), 0); }

  void WriteConfig(const std::string& bytes) { WriteFileBytes(dir_.File("plx.cfg"), bytes); }
  std::string Config() const { return ReadFileBytes(dir_.File("plx.cfg")); }

  TempDir dir_;

 private:
  std::string before_;
};

// Lines joined with CR LF, each one ended.
inline std::string CrLf(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace plx::test
