// Every number the program keeps is a 16-bit signed integer; storing a result outside
// -32768..32767 raises 6 (overflow). Arithmetic happens in int through the conversion
// below, and the check runs when the result is stored back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/failure.h"

namespace plx {

class Int16 {
 public:
  constexpr Int16() = default;
  constexpr Int16(int value) : value_(Checked(value)) {}  // NOLINT: implicit by design
  constexpr operator int() const { return value_; }       // NOLINT: implicit by design

  constexpr Int16& operator+=(int n) { return *this = value_ + n; }
  constexpr Int16& operator-=(int n) { return *this = value_ - n; }
  constexpr Int16& operator++() { return *this += 1; }
  constexpr Int16& operator--() { return *this -= 1; }

 private:
  static constexpr std::int16_t Checked(int value) {
    if (value < -32768 || value > 32767) Raise(kOverflow, "a number outside -32768..32767");
    return static_cast<std::int16_t>(value);
  }
  std::int16_t value_ = 0;
};

// The number's digits, a minus sign before a negative one, no blanks: how the form shows
// a number and how plx.cfg holds one.
inline std::string DecimalText(const Int16& number) {
  return std::to_string(static_cast<int>(number));
}

}  // namespace plx
