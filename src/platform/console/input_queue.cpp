#include "platform/console/input_queue.h"

namespace plx {

namespace {
// Pointer changes kept until polls take them; a display's press and release come one by
// one, so this is never reached by a person.
constexpr std::size_t kPointerBuffer = 256;
}  // namespace

void InputQueue::Push(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::kKey:
      if (keys_.size() < (readingKeys_ ? kLongestBurst : kKeyBufferSize)) {
        keys_.push_back({event.key, arrivals_});
      }
      break;
    case InputEvent::Kind::kPress:
      AddPointer({Latest().buttons | event.buttons, event.x, event.y});
      break;
    case InputEvent::Kind::kRelease:
      AddPointer({Latest().buttons & ~event.buttons, event.x, event.y});
      break;
    case InputEvent::Kind::kMove:
      AddPointer({Latest().buttons, event.x, event.y});
      break;
    case InputEvent::Kind::kResize:
      break;
    case InputEvent::Kind::kClose:
      if (!closing_) closing_ = event.status;
      break;
    case InputEvent::Kind::kInterrupt:
      ++interrupts_;
      break;
  }
  ++arrivals_;
}

void InputQueue::PushPointer(const PointerState& next) {
  // One change, whatever went down and up together: a poll of its own.
  AddPointer(next);
  ++arrivals_;
}

void InputQueue::AddPointer(const PointerState& state) {
  const bool motion = state.buttons == Latest().buttons;
  if (motion && !changes_.empty() && changes_.back().motion) {
    // The move stands for the latest position: keys that came before it came before
    // what the poll reports.
    changes_.back().state = state;
    changes_.back().order = arrivals_;
  } else if (changes_.size() < kPointerBuffer) {
    changes_.push_back({state, motion, arrivals_});
  }
}

const PointerState& InputQueue::Latest() const {
  return changes_.empty() ? reported_ : changes_.back().state;
}

int InputQueue::TakeKey() {
  const int key = keys_.front().key;
  keys_.pop_front();
  return key;
}

PointerState InputQueue::TakePointer(bool& keysDropped) {
  std::uint64_t reportedOrder = arrivals_;
  if (!changes_.empty()) {
    reported_ = changes_.front().state;
    reportedOrder = changes_.front().order;
    changes_.pop_front();
  }
  keysDropped = false;
  while (!keys_.empty() && keys_.front().order < reportedOrder) {
    keys_.pop_front();
    keysDropped = true;
  }
  return reported_;
}

void InputQueue::ForgetPointerChanges() {
  reported_ = Latest();
  changes_.clear();
}

void InputQueue::ResetPointer(const PointerState& state) {
  changes_.clear();
  reported_ = state;
}

InputQueue& Input() {
  static InputQueue queue;
  return queue;
}

}  // namespace plx
