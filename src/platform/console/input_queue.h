// The one input queue: the displays push what comes (keys, presses, releases, moves, a
// resize, a close) and the console takes it out for the editor by the driver's rules. A
// display is a source of these events and nothing decides here what they mean to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/console/for_modules.h"

namespace plx {

// The pointing device as the driver reports it: buttons (kLeftButton, kRightButton,
// kMiddleButton of console_codes.h) and the position in the 640x350 pixel space.
struct PointerState {
  int buttons = 0;
  int x = 320;
  int y = 175;
};

// The PC's keyboard buffer held 15 keys: a key typed while nothing reads the keyboard and
// 15 wait is lost. While a key read waits, what comes in one burst (a paste, keys a
// terminal multiplexer sends at once) is taken whole, up to what a terminal's own input
// buffer holds, and read key by key as if it had waited there.
inline constexpr std::size_t kKeyBufferSize = 15;
inline constexpr std::size_t kLongestBurst = 4096;

struct InputEvent {
  // kInterrupt: Ctrl-C, or a window's close button: the user asks to quit without saving,
  // which the console confirms first when that would lose edits. kClose: the display is
  // gone or the program told to end (a hang-up, a signal): it ends.
  enum class Kind { kKey, kPress, kRelease, kMove, kResize, kClose, kInterrupt };
  Kind kind = Kind::kKey;
  int key = 0;      // kKey: the character as ReadKey gives it
  int buttons = 0;  // kPress, kRelease: the buttons that went down or up
  int x = 0;        // kPress, kRelease, kMove: where the pointer is, 0..639
  int y = 0;        // and 0..349
  int status = 0;   // kClose: the exit status the program ends with
};

// Keys and pointer changes in the order they came, until the editor takes them. Every
// press and release waits for a poll of its own, so that a quick click is seen even when
// both come at once; of a run of moves only the latest is kept. A poll drops the keys that
// came before what it reports: keys typed while nothing reads them never reach a field
// opened later.
class PLX_FOR_MODULES InputQueue {
 public:
  void Push(const InputEvent& event);
  void PushKey(int key) { Push({InputEvent::Kind::kKey, key}); }
  // The press, release or move that makes the pointer `next` (a display that knows only
  // where the pointer is and which buttons are down).
  void PushPointer(const PointerState& next);

  // Whether a key read is waiting: then a burst is taken whole (see kLongestBurst).
  void ReadingKeys(bool reading) { readingKeys_ = reading; }

  // The pointer after everything queued: what the next event changes.
  const PointerState& Latest() const;
  bool HasKey() const { return !keys_.empty(); }
  bool HasPointerChange() const { return !changes_.empty(); }
  int TakeKey();
  // For a poll: the oldest change not yet reported, else the pointer as it is; the keys
  // that came before it are dropped (`keysDropped` says whether there were any).
  PointerState TakePointer(bool& keysDropped);
  PointerState TakePointer() {
    bool dropped = false;
    return TakePointer(dropped);
  }
  // The pointer is shown again: changes that came while it was hidden are not replayed,
  // the next poll reports the buttons and the position as they are now.
  void ForgetPointerChanges();
  // Nothing queued of the pointer counts any more: it is this (a display's view left).
  void ResetPointer(const PointerState& state);

  // Events pushed so far: a wait tells by it whether anything came.
  std::uint64_t Arrivals() const { return arrivals_; }
  // The display was closed (a window's close button, a terminal hung up, a signal): the
  // status the program ends with.
  std::optional<int> Closing() const { return closing_; }
  // How often the user asked to quit since this was last asked.
  int TakeInterrupts() {
    const int interrupts = interrupts_;
    interrupts_ = 0;
    return interrupts;
  }

  void Clear() { *this = InputQueue(); }

 private:
  void AddPointer(const PointerState& state);

  struct Key {
    int key;
    std::uint64_t order;
  };
  struct Change {
    PointerState state;
    bool motion;
    std::uint64_t order;
  };
  std::deque<Key> keys_;
  std::deque<Change> changes_;
  PointerState reported_;  // what the last poll reported, or the state forgotten changes left
  std::uint64_t arrivals_ = 0;
  bool readingKeys_ = false;
  std::optional<int> closing_;
  int interrupts_ = 0;
};

// The queue of the program; the displays push into it, the console services and the
// mouse driver take from it.
PLX_FOR_MODULES InputQueue& Input();

}  // namespace plx
