// /proc/locks names the process that took each lock, which may have ended since while a
// child it passed the descriptor to holds the lock on (and a lock on an open file
// description names no process at all). /proc/PID/fdinfo/FD lists the locks held through
// that very descriptor, so a process is named only when one of its descriptors shows the
// lock now: first those /proc/locks names, then every process there is.
#include "platform/files/lock_holders.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <vector>

namespace plx {

namespace {

struct LockedFile {
  unsigned major, minor;
  unsigned long inode;
};

// Whether a line of /proc/locks or of an fdinfo file (after "lock:\t") holds a lock on
// the file; its pid (or -1) in `pid`.
bool LocksFile(const std::string& line, const LockedFile& file, long& pid) {
  if (line.find("->") != std::string::npos) return false;  // waiting, not holding
  unsigned major = 0, minor = 0;
  unsigned long inode = 0;
  return std::sscanf(line.c_str(), "%*d: %*s %*s %*s %ld %x:%x:%lu", &pid, &major, &minor,
                     &inode) == 4 &&
         major == file.major && minor == file.minor && inode == file.inode;
}

// Whether one of the process's descriptors shows a lock on the file.
bool Holds(long pid, const LockedFile& file) {
  const std::string directory = "/proc/" + std::to_string(pid) + "/fdinfo";
  DIR* descriptors = opendir(directory.c_str());
  if (descriptors == nullptr) return false;
  bool holds = false;
  while (const dirent* entry = readdir(descriptors)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream info(directory + "/" + entry->d_name);
    std::string line;
    while (!holds && std::getline(info, line)) {
      long ignored = 0;
      holds =
          line.rfind("lock:", 0) == 0 && LocksFile(line.substr(line.find('\t') + 1), file, ignored);
    }
    if (holds) break;
  }
  closedir(descriptors);
  return holds;
}

std::string Described(long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long uid = -1;
  while (std::getline(status, line)) {
    long real = 0;
    if (std::sscanf(line.c_str(), "Uid: %ld %ld", &real, &uid) == 2) break;
  }
  std::string text = "process " + std::to_string(pid);
  if (uid < 0) return text;
  const passwd* user = getpwuid(static_cast<uid_t>(uid));
  return text + " of user " + (user != nullptr ? std::string(user->pw_name) : std::to_string(uid));
}

// The processes /proc/locks names for locks on the file (0 for a lock on an open file
// description); false when nothing holds a lock on it.
bool LocksOn(const LockedFile& file, std::vector<long>& named) {
  bool locked = false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    long pid = -1;
    if (!LocksFile(line, file, pid)) continue;
    locked = true;
    if (pid > 0) named.push_back(pid);
  }
  return locked;
}

LockedFile FileOf(dev_t device, ino_t inode) {
  return {::major(device), ::minor(device), static_cast<unsigned long>(inode)};
}

}  // namespace

bool Locked(dev_t device, ino_t inode) {
  std::vector<long> named;
  return LocksOn(FileOf(device, inode), named);
}

std::string LockHolder(dev_t device, ino_t inode) {
  const LockedFile file = FileOf(device, inode);
  const long self = getpid();
  std::vector<long> named;
  if (!LocksOn(file, named)) return {};
  for (const long pid : named) {
    if (pid != self && Holds(pid, file)) return Described(pid);
  }
  const std::set<long> tried(named.begin(), named.end());
  DIR* processes = opendir("/proc");
  std::string found;
  while (processes != nullptr && found.empty()) {
    const dirent* entry = readdir(processes);
    if (entry == nullptr) break;
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0 || pid == self || tried.count(pid) != 0) continue;
    if (Holds(pid, file)) found = Described(pid);
  }
  if (processes != nullptr) closedir(processes);
  return found;
}

}  // namespace plx
