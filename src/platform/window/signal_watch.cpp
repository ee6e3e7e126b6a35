/*
 * Runs a thread that turns a readable signal pipe into one SDL event, then waits for Taken before
 * it polls again; told_ and ending_ are shared under the mutex.
 */
#include "platform/window/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>

#include "platform/console/caught_signals.h"

namespace plx {

SignalWatch::SignalWatch() : event_(SDL_RegisterEvents(1)) {
  if (event_ == static_cast<Uint32>(-1) || pipe2(stop_, O_CLOEXEC) != 0) return;
  // The signals go to the display's thread, never to this one.
  sigset_t all, before;
  sigfillset(&all);
  // A new thread inherits the signal mask, so blocking comes before the start and is undone after
  // it.
  pthread_sigmask(SIG_BLOCK, &all, &before);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

SignalWatch::~SignalWatch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  taken_.notify_one();
  // The thread may be asleep in poll or on the condition, so ending it takes both this byte and
  // the notify.
  if (stop_[1] >= 0) (void)!write(stop_[1], "", 1);
  if (thread_.joinable()) thread_.join();
  for (const int end : stop_) {
    if (end >= 0) close(end);
  }
}

void SignalWatch::Taken() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    told_ = false;
  }
  taken_.notify_one();
}

void SignalWatch::Run() {
  for (;;) {
    pollfd wait[2] = {{SignalWakeFd(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(wait, 2, -1) < 0 || wait[1].revents != 0 || (wait[0].revents & POLLIN) == 0) {
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Told before the event goes, so that a Taken that comes meanwhile is not missed.
    told_ = true;
    lock.unlock();
    SDL_Event event{};
    event.type = event_;
    SDL_PushEvent(&event);
    lock.lock();
    // Without this wait, poll would return at once for the still unread pipe and flood SDL's
    // queue.
    taken_.wait(lock, [this] { return !told_ || ending_; });
    if (ending_) return;
  }
}

}  // namespace plx
