// --check: what a Save straight after loading would change in a configuration file. The
// table comes from the editor's own reader and the lines from the writer's own line building,
// so the report cannot drift from what the editor does; only the comparison lives here. The
// file is compared line by line, read a second time through the reader's own descriptor,
// keeping a line's start only.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "control/control.h"
#include "control/reports.h"
#include "platform/console/code_page.h"
#include "screen/console_files.h"
#include "store/configuration.h"
#include "store/program_values.h"

namespace plx {

namespace {

constexpr std::size_t kLinesPerRecord = 5;
// A hand-edited line can be very long; the report shows its start.
constexpr std::size_t kShownBytes = 100;

struct FileLine {
  std::string start;       // the first kShownBytes + 1 bytes, without the line end
  std::size_t length = 0;  // of the whole line, without the line end
  bool lfAlone = false;    // ended by LF without CR
  bool unended = false;    // the file's last line, without any line end

  // No line Save writes is longer than kShownBytes, so the start decides.
  bool operator==(const std::string& text) const { return length == text.size() && start == text; }
};

struct FileLines {
  std::vector<FileLine> kept;  // the first ones, as many as asked for
  std::size_t count = 0;       // all of them
};

// The file's lines as the reader takes them, read again from the descriptor the reader
// used (the name is not opened twice). Only the start of each line is kept, and only of
// the lines asked for, so a check's memory does not grow with the file.
FileLines LinesOf(const std::string& name, const std::size_t& keep) {
  FileLines lines;
  OpenForReading(name);
  std::string_view piece;
  while (!AtEndOfFile()) {
    FileLine line;
    bool ended = false;
    while (!ended) {
      ended = ReadLinePiece(piece);
      line.length += piece.size();
      if (line.start.size() <= kShownBytes) {
        line.start += piece.substr(0, kShownBytes + 1 - line.start.size());
      }
    }
    line.lfAlone = LastLineEnd() == LineEnd::kLfAlone;
    line.unended = LastLineEnd() == LineEnd::kNone;
    if (lines.kept.size() < keep) lines.kept.push_back(std::move(line));
    ++lines.count;
  }
  CloseFile();
  return lines;
}

std::string Quoted(const FileLine& line) {
  std::string quoted(1, '"');
  quoted += Cp437ToPrintableUtf8(line.start.substr(0, kShownBytes));
  if (line.length > kShownBytes) quoted += "...";
  quoted += '"';
  return quoted;
}

std::string Quoted(const std::string& text) {
  std::string quoted(1, '"');
  quoted += Cp437ToPrintableUtf8(text);
  quoted += '"';
  return quoted;
}

}  // namespace

std::vector<SaveDifference> SaveDifferences(const std::string& name) {
  const std::size_t loaded = static_cast<std::size_t>(static_cast<int>(setCount)) * kLinesPerRecord;
  const FileLines read = LinesOf(name, loaded);
  const std::vector<FileLine>& lines = read.kept;
  if (lines.size() < loaded) Raise(kDeviceIoError, name + ": changed while it was checked");

  std::vector<SaveDifference> differences;
  std::size_t lfAlone = 0;
  std::size_t firstLfAlone = 0;
  std::size_t written = 0;  // lines of the file that Save writes again
  for (int i = 1; i <= setCount; ++i) {
    const ParameterSet& set = parameterSetTable[i];
    const std::size_t first = static_cast<std::size_t>(i - 1) * kLinesPerRecord;
    if (!WrittenBySave(set)) {
      differences.push_back({first + 1, i,
                             Quoted(lines[first]) + ": set " + std::to_string(i) +
                                 " has no schedule and would be left out"});
      continue;
    }
    const std::array<std::string, 5> record = RecordLines(set);
    for (std::size_t k = 0; k < kLinesPerRecord; ++k) {
      const FileLine& line = lines[first + k];
      if (!(line == record[k])) {
        differences.push_back(
            {first + k + 1, i, Quoted(line) + " is read as " + Quoted(record[k])});
      }
      if (line.lfAlone && lfAlone++ == 0) firstLfAlone = first + k + 1;
      if (line.unended) {
        differences.push_back(
            {first + k + 1, 0, "the last line has no line end; Save ends it with CR LF"});
      }
      ++written;
    }
  }
  if (lfAlone > 0) {
    // One line for the file, not one a line: whatever wrote it with LF alone did so throughout.
    differences.push_back({firstLfAlone, 0,
                           "lines end in LF alone (" + std::to_string(lfAlone) + " of " +
                               std::to_string(written) + "); Save ends every line with CR LF"});
  }
  if (read.count > loaded) {
    const std::size_t dropped = (read.count - loaded + kLinesPerRecord - 1) / kLinesPerRecord;
    const std::string firstDropped = std::to_string(static_cast<int>(setCount) + 1);
    differences.push_back(
        {loaded + 1, 0,
         dropped == 1
             ? "set " + firstDropped + " is past the 100th and would be dropped"
             : "sets " + firstDropped + " to " +
                   std::to_string(static_cast<std::size_t>(static_cast<int>(setCount)) + dropped) +
                   " are past the 100th and would be dropped"});
  }
  std::stable_sort(
      differences.begin(), differences.end(),
      [](const SaveDifference& a, const SaveDifference& b) { return a.line < b.line; });
  return differences;
}

int CheckConfiguration(const std::string& file) {
  const std::string name = file.empty() ? ConfigurationPath() : file;
  // The editor's reader, without the notice: the 101st record and the rest are reported below.
  ReadConfiguration(name, nullptr);
  const std::vector<SaveDifference> differences = SaveDifferences(name);
  // Every line Save writes again is the file's own, with its CR LF, and there is nothing
  // else: the same bytes.
  if (differences.empty()) return kExitSaved;
  for (const SaveDifference& difference : differences) {
    std::printf("line %zu: %s\n", difference.line, difference.text.c_str());
  }
  std::fflush(stdout);
  return kExitWouldChange;
}

std::string SaveBytes() {
  std::string saved;
  for (int i = 1; i <= setCount; ++i) {
    const ParameterSet& set = parameterSetTable[i];
    if (!WrittenBySave(set)) continue;
    // Each line ended as WriteLine ends it.
    for (const std::string& line : RecordLines(set)) saved += line + "\r\n";
  }
  return saved;
}

bool SaveWouldChangeFile() {
  return !LoadedFileHeld(SaveBytes());
}

}  // namespace plx
