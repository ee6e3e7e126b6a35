// An open file descriptor, closed when the object goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace plx {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Kept open to the program's end, by whoever holds the number.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace plx
