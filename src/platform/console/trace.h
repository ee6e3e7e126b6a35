// The trace of a headless run: one line for every text write, clear, mode change, notice
// and file open or close, in order. Does nothing unless a trace file was asked for.
#pragma once

#include <string>

namespace plx {

void StartTrace(const std::string& path);
void TraceText(bool graphics, int row, int column, const std::string& cp437Text);
void TraceClear(bool graphics);
void TraceMode(bool graphics);
void TraceFile(const std::string& event, const std::string& name);  // "open-read", "close", ...
void TraceNotice(const std::string& cp437Text);                     // shown; empty: taken away
void StopTrace();

}  // namespace plx
