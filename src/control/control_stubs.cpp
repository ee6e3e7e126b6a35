// Placeholder until control lands: delete this file when the real procedures exist.
#include "control/control.h"
namespace plx {
void Pause(const float&) {
  Raise(0, "control not built yet");
}
std::string ProgramDirectory() {
  Raise(0, "control not built yet");
}
void SetUpScreen() {
  Raise(0, "control not built yet");
}
void NormalEnd() {
  Raise(0, "control not built yet");
}
void FatalEnd(const Int16&) {
  Raise(0, "control not built yet");
}
void CommandHandler(const Int16&) {
  Raise(0, "control not built yet");
}
}  // namespace plx
