// The trace of a run, one event a line, in the order the events happened:
//   text graphics 2 75 "1"      a text write: screen, row, column, the text as UTF-8
//   clear text                  the current screen cleared
//   mode graphics               graphics mode entered ("mode text": left)
//   file open-read plx.cfg      a file opened, written or closed
// The text of a write is everything between the first and the last double quote.
#include "platform/console/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console/code_page.h"
#include "platform/console/failure.h"

namespace plx {

namespace {

std::FILE* traceFile = nullptr;

const char* ScreenName(bool graphics) {
  return graphics ? "graphics" : "text";
}

void Line(const std::string& line) {
  if (traceFile == nullptr) return;
  std::fputs(line.c_str(), traceFile);
  std::fputc('\n', traceFile);
}

}  // namespace

void StartTrace(const std::string& path) {
  StopTrace();
  traceFile = std::fopen(path.c_str(), "w");
  if (traceFile == nullptr) {
    throw UsageError{"plx_cfg: cannot write the trace file " + path + ": " + std::strerror(errno)};
  }
  // Line by line, so that what happened before a crash is still there.
  std::setvbuf(traceFile, nullptr, _IOLBF, 0);
}

void TraceText(bool graphics, int row, int column, const std::string& cp437Text) {
  if (traceFile == nullptr) return;
  Line(std::string("text ") + ScreenName(graphics) + " " + std::to_string(row) + " " +
       std::to_string(column) + " \"" + Cp437ToUtf8(cp437Text) + "\"");
}

void TraceClear(bool graphics) {
  Line(std::string("clear ") + ScreenName(graphics));
}

void TraceMode(bool graphics) {
  Line(std::string("mode ") + ScreenName(graphics));
}

void TraceFile(const std::string& event, const std::string& name) {
  Line("file " + event + " " + name);
}

void StopTrace() {
  if (traceFile == nullptr) return;
  std::fclose(traceFile);
  traceFile = nullptr;
}

}  // namespace plx
