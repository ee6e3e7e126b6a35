#include "platform/console/caught_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/console/failure.h"
#include "platform/console/input_queue.h"

namespace plx {
namespace {

constexpr int kStops[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t kMostOwn = 8;

bool IsStop(int signal) {
  return signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT;
}

// What each signal did before, given back when it is released.
struct Saved {
  int signal;
  struct sigaction action;
};
Saved saved[std::size(kStops) + kMostOwn];
std::size_t savedCount = 0;

int wakePipe[2] = {-1, -1};
void (*lastWords)() = nullptr;
volatile std::sig_atomic_t stopPending = 0;
// Set before a signal's byte goes into the pipe: while it is clear, nothing waits there
// and the pipe need not be read.
volatile std::sig_atomic_t signalWaiting = 0;
bool installed = false;
int catches = 0;  // the number of the last catch

void OnSignal(int signal) {
  const int savedErrno = errno;
  const bool stop = IsStop(signal);
  if (stop && stopPending != 0) {
    // Asked twice and the program has not come round to the first: go now.
    if (lastWords != nullptr) lastWords();
    _exit(kExitSignalBase + signal);
  }
  if (stop) stopPending = signal;
  const unsigned char byte = static_cast<unsigned char>(signal);
  signalWaiting = 1;
  (void)!write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void Catch(int signal, int flags) {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  struct sigaction before {};
  sigaction(signal, nullptr, &before);
  if (IsStop(signal) && before.sa_handler == SIG_IGN) return;
  if (savedCount < std::size(saved)) saved[savedCount++] = {signal, before};
  sigaction(signal, &action, nullptr);
}

}  // namespace

int CatchSignals(std::initializer_list<int> own, bool restart, void (*atOnce)()) {
  if (wakePipe[0] < 0 && pipe(wakePipe) == 0) {
    for (int end : wakePipe) {
      fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
      fcntl(end, F_SETFD, FD_CLOEXEC);
    }
  }
  stopPending = 0;
  ReleaseSignals(catches);
  lastWords = atOnce;
  const int flags = restart ? SA_RESTART : 0;
  for (int signal : kStops) Catch(signal, flags);
  std::size_t count = 0;
  for (int signal : own) {
    if (count++ < kMostOwn) Catch(signal, flags);
  }
  installed = true;
  return ++catches;
}

void ReleaseSignals(int caught) {
  if (!installed || caught != catches) return;
  while (savedCount > 0) {
    --savedCount;
    sigaction(saved[savedCount].signal, &saved[savedCount].action, nullptr);
  }
  installed = false;
}

int SignalWakeFd() {
  return wakePipe[0];
}

int TakeSignal() {
  if (signalWaiting == 0) return 0;
  // Cleared before the read: a signal that comes after it sets it again.
  signalWaiting = 0;
  unsigned char byte = 0;
  if (wakePipe[0] < 0 || read(wakePipe[0], &byte, 1) != 1) return 0;
  // Taken: a stop request after this one is a new request, not the same one repeated (a
  // Ctrl-C that the program answers with a question needs a second one).
  if (IsStop(byte)) stopPending = 0;
  signalWaiting = 1;  // more may wait behind it
  return byte;
}

bool PushStopRequest(int signal) {
  if (!IsStop(signal)) return false;
  if (signal == SIGINT) {
    Input().Push({InputEvent::Kind::kInterrupt});
  } else {
    // Terminated, hung up or quit: end without saving.
    Input().Push({InputEvent::Kind::kClose, 0, 0, 0, 0, kExitSignalBase + signal});
  }
  return true;
}

void TakeStopRequests() {
  while (const int signal = TakeSignal()) PushStopRequest(signal);
}

bool StopRequested() {
  return stopPending != 0;
}

}  // namespace plx
