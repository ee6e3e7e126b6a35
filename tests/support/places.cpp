#include "support/places.h"

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace plx::test {

namespace fs = std::filesystem;

User Me() {
  return {geteuid(), getegid()};
}

bool ActingAsOthersPossible() {
  return geteuid() == 0;
}

TempDir::TempDir(mode_t mode, User owner) {
  std::string pattern = (fs::temp_directory_path() / "plx_test_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (geteuid() == 0 && (owner.uid != geteuid() || owner.gid != getegid()) &&
      chown(path_.c_str(), owner.uid, owner.gid) != 0) {
    throw std::runtime_error("chown " + path_ + ": " + std::strerror(errno));
  }
  if (chmod(path_.c_str(), mode) != 0) throw std::runtime_error("chmod " + path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  chmod(path_.c_str(), 0700);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      chmod(entry.path().c_str(), 0700);
    }
  }
  fs::remove_all(path_, ignored);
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

void PutFile(const std::string& path, const std::string& bytes, mode_t mode, User owner) {
  WriteFileBytes(path, bytes);
  if (geteuid() == 0 && chown(path.c_str(), owner.uid, owner.gid) != 0) {
    throw std::runtime_error("chown " + path);
  }
  if (chmod(path.c_str(), mode) != 0) throw std::runtime_error("chmod " + path);
}

std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct stat Stat(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) throw std::runtime_error("lstat " + path);
  return info;
}

std::string OwnMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("making the mounts private: ") + std::strerror(errno);
  }
  return {};
}

}  // namespace plx::test
