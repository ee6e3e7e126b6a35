#include "platform/terminal/terminal_signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/console/caught_signals.h"

namespace plx::terminal {
namespace {

constexpr int kCrashes[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Two buffers, so that a handler never reads one that is being rewritten.
constexpr std::size_t kRestoreSize = 512;
char restoreBytes[2][kRestoreSize];
std::size_t restoreLength[2] = {0, 0};
std::atomic<int> restoreCurrent{0};

// What each crash did before, given back when the terminal is no longer ours.
struct Saved {
  int signal;
  struct sigaction action;
};
Saved saved[std::size(kCrashes)];
std::size_t savedCount = 0;

int terminalFd = -1;
termios terminalModes{};
bool installed = false;
int caught = 0;

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void OnCrash(int signal) {
  EmergencyRestore();
  // The handler was reset on entry: the signal, raised again, ends the program as it
  // would have without us (and a fault repeats when the handler returns).
  std::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

void InstallSignalHandlers(int fd, const termios& ownModes) {
  terminalFd = fd;
  terminalModes = ownModes;
  if (installed) {
    RemoveSignalHandlers();
  }
  caught = CatchSignals({SIGTSTP, SIGWINCH, SIGCONT}, true, EmergencyRestore);
  for (int signal : kCrashes) {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    saved[savedCount] = {signal, {}};
    sigaction(signal, &action, &saved[savedCount].action);
    ++savedCount;
  }
  installed = true;
}

void RemoveSignalHandlers() {
  if (!installed) {
    return;
  }
  while (savedCount > 0) {
    --savedCount;
    sigaction(saved[savedCount].signal, &saved[savedCount].action, nullptr);
  }
  ReleaseSignals(caught);
  installed = false;
  restoreLength[0] = restoreLength[1] = 0;
}

void SetEmergencyRestore(const std::string& bytes) {
  const int next = 1 - restoreCurrent.load();
  const std::size_t length = bytes.size() < kRestoreSize ? bytes.size() : kRestoreSize;
  std::memcpy(restoreBytes[next], bytes.data(), length);
  restoreLength[next] = length;
  restoreCurrent.store(next);
}

void EmergencyRestore() {
  if (terminalFd < 0) {
    return;
  }
  const int current = restoreCurrent.load();
  WriteAll(terminalFd, restoreBytes[current], restoreLength[current]);
  tcsetattr(terminalFd, TCSAFLUSH, &terminalModes);
}

}  // namespace plx::terminal
