// The trace of a run, one event a line, in the order the events happened:
//   text graphics 2 75 "1"      a text write: screen, row, column, the text as UTF-8
//   clear text                  the current screen cleared
//   mode graphics               graphics mode entered ("mode text": left)
//   file open-read plx.cfg      a file opened, written or closed
//   notice "Not saved ..."      a notice shown over the form ("notice \"\"": taken away)
// The text of a write is everything between the first and the last double quote.
#include "platform/console/trace.h"

#include "platform/console/code_page.h"
#include "platform/console/failure.h"
#include "platform/console/output_file.h"

namespace plx {

namespace {

Descriptor traceFile;
std::string tracePath;

const char* ScreenName(bool graphics) {
  return graphics ? "graphics" : "text";
}

// Written as it happens, so that what happened before a crash is still there. A trace that
// can no longer be written does not change the run.
void Line(const std::string& line) {
  if (!traceFile) return;
  try {
    WriteToOutput(traceFile.get(), tracePath, line + "\n");
  } catch (const OutputRefused&) {
  }
}

}  // namespace

void StartTrace(const std::string& path) {
  StopTrace();
  try {
    traceFile = OpenOutputFile(path);
  } catch (const OutputRefused& refused) {
    throw UsageError{RefusalLine("--trace", refused)};
  }
  tracePath = path;
}

void TraceText(bool graphics, int row, int column, const std::string& cp437Text) {
  if (!traceFile) return;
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

void TraceNotice(const std::string& cp437Text) {
  if (!traceFile) return;
  Line("notice \"" + Cp437ToUtf8(cp437Text) + "\"");
}

void StopTrace() {
  traceFile = Descriptor();
}

}  // namespace plx
