#include "platform/files/save_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/console/failure.h"
#include "platform/files/lock_holders.h"

namespace plx {

namespace {

void Woken(int) {}

// Waits in F_OFD_SETLKW, woken by a timer of its own: the wait sleeps until the lock is
// free or the patience is over, and a timer that fires just before the wait begins is
// followed by another one a little later.
bool LockWithin(int fd, struct flock& lock, int seconds) {
  const int signal = SIGRTMIN;
  struct sigaction wake {
  }, before{};
  wake.sa_handler = Woken;  // no SA_RESTART: the wait ends with EINTR
  sigemptyset(&wake.sa_mask);
  sigaction(signal, &wake, &before);
  sigset_t only, mask;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, &mask);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = signal;
  timer_t timer{};
  const bool timed = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
  if (timed) {
    itimerspec when{};
    when.it_value.tv_sec = seconds;
    when.it_interval.tv_nsec = 200'000'000;
    timer_settime(timer, 0, &when, nullptr);
  }
  timespec start{}, now{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  bool locked = false;
  for (;;) {
    if (fcntl(fd, timed ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) {
      locked = true;
      break;
    }
    if (errno != EINTR && errno != EAGAIN && errno != EACCES) break;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= seconds) break;
    if (!timed) usleep(50'000);
  }
  const int error = errno;
  if (timed) timer_delete(timer);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  sigaction(signal, &before, nullptr);
  errno = error;
  return locked;
}

}  // namespace

void LockForSave(int fd, const std::string& name) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;                        // from 0 to the end, however long the file grows
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return;  // as it nearly always is: free
  if (LockWithin(fd, lock, kSaveLockPatienceSeconds)) return;
  if (errno != EINTR && errno != EAGAIN && errno != EACCES)
    RaiseFromErrno(errno, name + " (locking it)");
  struct stat info {};
  fstat(fd, &info);
  const std::string holder = LockHolder(info.st_dev, info.st_ino);
  Raise(kPathFileAccessError, name + " is locked by " +
                                  (holder.empty() ? std::string("another program") : holder) +
                                  " and was not written");
}

bool LockForReading(int fd) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  return LockWithin(fd, lock, kSaveLockPatienceSeconds);
}

void UnlockAfterReading(int fd) {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace plx
