// Placeholder until the form lands: delete this file when the real procedures exist.
#include "screen/form.h"
namespace plx {
void DrawSunkenBox(const Int16&, const Int16&, const Int16&, const Int16&, const Int16&) {
  Raise(0, "screen not built yet");
}
void DrawRaisedBox(const Int16&, const Int16&, const Int16&, const Int16&, const Int16&) {
  Raise(0, "screen not built yet");
}
void DrawFieldMark(const Int16&, const Int16&, const Int16&) {
  Raise(0, "screen not built yet");
}
void DrawForm(const Int16&, const Int16&) {
  Raise(0, "screen not built yet");
}
void DrawButtons(const bool&) {
  Raise(0, "screen not built yet");
}
void ShowParameterSet() {
  Raise(0, "screen not built yet");
}
}  // namespace plx
