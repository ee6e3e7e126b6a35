// Where SDL waits by itself (a desktop other than X), nothing of ours is in its wait: a
// thread sleeps on the signals' pipe instead and wakes that wait with an event of its own
// (SDL_PushEvent may be called from any thread). It only looks; the display takes the
// signals and then says so, and until then the thread sleeps too.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace plx {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The display has taken what the pipe held: it may be watched again.
  void Taken();

 private:
  void Run();

  Uint32 event_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable taken_;
  bool told_ = false;
  bool ending_ = false;
};

}  // namespace plx
