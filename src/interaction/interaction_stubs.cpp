// Placeholder until the interaction lands: delete this file when the real procedures exist.
#include "interaction/check_boxes.h"
#include "interaction/loops.h"
#include "interaction/mouse.h"
namespace plx {
Int16 DetectMouse() {
  Raise(0, "interaction not built yet");
}
void MouseCall(Int16&, Int16&, Int16&, Int16&) {
  Raise(0, "interaction not built yet");
}
void ToggleByMouse(const Int16&, const Int16&, Int16&, const Int16&) {
  Raise(0, "interaction not built yet");
}
void ToggleByKey(const Int16&, const Int16&, Int16&, const Int16&) {
  Raise(0, "interaction not built yet");
}
void MouseLoop(LoopEntry) {
  Raise(0, "interaction not built yet");
}
void KeyboardWalk(LoopEntry) {
  Raise(0, "interaction not built yet");
}
}  // namespace plx
