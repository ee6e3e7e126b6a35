#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace plx::terminal {
namespace {

constexpr int kRequests[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT};
constexpr int kCrashes[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Two buffers, so that a handler never reads one that is being rewritten.
constexpr std::size_t kRestoreSize = 512;
char restoreBytes[2][kRestoreSize];
std::size_t restoreLength[2] = {0, 0};
std::atomic<int> restoreCurrent{0};

// What each signal did before, given back when the terminal is no longer ours.
struct Saved {
  int signal;
  struct sigaction action;
};
Saved saved[std::size(kRequests) + std::size(kCrashes)];
std::size_t savedCount = 0;

int terminalFd = -1;
termios terminalModes{};
int wakePipe[2] = {-1, -1};
volatile std::sig_atomic_t stopPending = 0;
// Set before a signal's byte goes into the pipe: while it is clear, nothing waits there
// and the pipe need not be read.
volatile std::sig_atomic_t signalWaiting = 0;
bool installed = false;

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

void OnRequest(int signal) {
  const int savedErrno = errno;
  const bool stop = signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT;
  if (stop && stopPending != 0) {
    // Asked twice and the program has not come round to the first: go now.
    EmergencyRestore();
    _exit(128 + signal);
  }
  if (stop) {
    stopPending = signal;
  }
  const unsigned char byte = static_cast<unsigned char>(signal);
  signalWaiting = 1;
  (void)!write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void OnCrash(int signal) {
  EmergencyRestore();
  // The handler was reset on entry: the signal, raised again, ends the program as it
  // would have without us (and a fault repeats when the handler returns).
  std::signal(signal, SIG_DFL);
  raise(signal);
}

void Catch(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  struct sigaction before {};
  sigaction(signal, nullptr, &before);
  // A stop request that whoever started us chose to ignore (nohup, a background job)
  // stays ignored.
  const bool stop = signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT;
  if (stop && before.sa_handler == SIG_IGN) {
    return;
  }
  if (savedCount < std::size(saved)) {
    saved[savedCount++] = {signal, before};
  }
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers(int fd, const termios& ownModes) {
  terminalFd = fd;
  terminalModes = ownModes;
  if (wakePipe[0] < 0) {
    if (pipe(wakePipe) == 0) {
      for (int end : wakePipe) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
      }
    }
  }
  stopPending = 0;
  if (installed) {
    RemoveSignalHandlers();
  }
  for (int signal : kRequests) {
    Catch(signal, OnRequest, SA_RESTART);
  }
  for (int signal : kCrashes) {
    Catch(signal, OnCrash, SA_RESETHAND | SA_NODEFER);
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

int SignalWakeFd() {
  return wakePipe[0];
}

int TakeSignal() {
  if (signalWaiting == 0) return 0;
  // Cleared before the read: a signal that comes after it sets it again.
  signalWaiting = 0;
  unsigned char byte = 0;
  if (wakePipe[0] < 0 || read(wakePipe[0], &byte, 1) != 1) {
    return 0;
  }
  // Taken: a stop request after this one is a new request, not the same one repeated (a
  // Ctrl-C that the program answers with a question needs a second one).
  if (byte == SIGINT || byte == SIGTERM || byte == SIGHUP || byte == SIGQUIT) stopPending = 0;
  signalWaiting = 1;  // more may wait behind it
  return byte;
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
