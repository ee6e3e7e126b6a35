// Placeholder until the frame, the trace and the mouse driver land: delete this file then.
#include <cstdio>

#include "platform/mouse_driver.h"
#include "platform/start.h"
#include "platform/trace.h"

namespace plx {
int RunProgram(int, char**, void (*)()) {
  std::fputs("plx_cfg: the platform frame is not built yet\n", stderr);
  return kExitUnrecoverable;
}
void ResetMouseDriver() {}
void MouseDriverInterrupt(RegisterBlock&) {
  Raise(0, "mouse driver not built yet");
}
bool MousePointerShown() {
  return false;
}
void StartTrace(const std::string&) {}
void TraceText(bool, int, int, const std::string&) {}
void TraceClear(bool) {}
void TraceMode(bool) {}
void TraceFile(const std::string&, const std::string&) {}
void StopTrace() {}
}  // namespace plx
