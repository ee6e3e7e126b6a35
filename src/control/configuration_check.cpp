// --check: what a Save straight after loading would change in a configuration file. The
// table comes from the editor's own reader and the lines from the writer's own line building,
// so the report cannot drift from what the editor does; only the comparison lives here.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "control/control.h"
#include "platform/code_page.h"
#include "store/configuration.h"
#include "store/program_values.h"

namespace plx {

namespace {

constexpr std::size_t kLinesPerRecord = 5;
// A hand-edited line can be very long; the report shows its start.
constexpr std::size_t kShownBytes = 100;

struct FileLine {
  std::string text;      // without its line end
  bool lfAlone = false;  // ended by LF without CR
  bool unended = false;  // the file's last line, without any line end
};

// The file's lines as the reader's ReadLine takes them: up to LF, one CR before it dropped;
// a last line needs no line end.
std::vector<FileLine> LinesOf(const std::string& bytes) {
  std::vector<FileLine> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    FileLine line;
    if (end == std::string::npos) {
      line.text = bytes.substr(start);
      line.unended = true;
      start = bytes.size();
    } else {
      line.text = bytes.substr(start, end - start);
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
      } else {
        line.lfAlone = true;
      }
      start = end + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) RaiseFromErrno(errno, name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Quoted(const std::string& text) {
  std::string quoted(1, '"');
  if (text.size() <= kShownBytes) {
    quoted += Cp437ToPrintableUtf8(text);
  } else {
    quoted += Cp437ToPrintableUtf8(text.substr(0, kShownBytes));
    quoted += "...";
  }
  quoted += '"';
  return quoted;
}

struct Difference {
  std::size_t line;  // in the file, from 1
  std::string text;
};

bool HasSchedule(const ParameterSet& set) {
  return set.daySchedule != 0 || set.intervalSchedule != 0;
}

}  // namespace

int CheckConfiguration(const std::string& file) {
  const std::string name = file.empty() ? ConfigurationPath() : file;
  // The editor's reader, without the notice: the 101st record and the rest are reported below.
  ReadConfiguration(name, nullptr);
  const std::string bytes = FileBytes(name);

  std::string saved;
  for (int i = 1; i <= setCount; ++i) {
    const ParameterSet& set = parameterSetTable[i];
    if (!HasSchedule(set)) continue;
    for (const std::string& line : RecordLines(set)) saved += line + "\r\n";
  }
  if (saved == bytes) return kExitSaved;

  const std::vector<FileLine> lines = LinesOf(bytes);
  const std::size_t loaded = static_cast<std::size_t>(static_cast<int>(setCount)) * kLinesPerRecord;
  if (lines.size() < loaded) Raise(kDeviceIoError, name + ": changed while it was checked");
  std::vector<Difference> differences;
  std::size_t lfAlone = 0;
  std::size_t firstLfAlone = 0;
  std::size_t written = 0;  // lines of the file that Save writes again
  for (int i = 1; i <= setCount; ++i) {
    const ParameterSet& set = parameterSetTable[i];
    const std::size_t first = static_cast<std::size_t>(i - 1) * kLinesPerRecord;
    if (!HasSchedule(set)) {
      differences.push_back({first + 1, Quoted(lines[first].text) + ": set " + std::to_string(i) +
                                            " has no schedule and would be left out"});
      continue;
    }
    const std::array<std::string, 5> record = RecordLines(set);
    for (std::size_t k = 0; k < kLinesPerRecord; ++k) {
      const FileLine& line = lines[first + k];
      if (line.text != record[k]) {
        differences.push_back(
            {first + k + 1, Quoted(line.text) + " is read as " + Quoted(record[k])});
      }
      if (line.lfAlone && lfAlone++ == 0) firstLfAlone = first + k + 1;
      if (line.unended) {
        differences.push_back(
            {first + k + 1, "the last line has no line end; Save ends it with CR LF"});
      }
      ++written;
    }
  }
  if (lfAlone > 0) {
    // One line for the file, not one a line: whatever wrote it with LF alone did so throughout.
    differences.push_back({firstLfAlone, "lines end in LF alone (" + std::to_string(lfAlone) +
                                             " of " + std::to_string(written) +
                                             "); Save ends every line with CR LF"});
  }
  if (lines.size() > loaded) {
    const std::size_t dropped = (lines.size() - loaded + kLinesPerRecord - 1) / kLinesPerRecord;
    const std::string firstDropped = std::to_string(static_cast<int>(setCount) + 1);
    differences.push_back(
        {loaded + 1,
         dropped == 1
             ? "set " + firstDropped + " is past the 100th and would be dropped"
             : "sets " + firstDropped + " to " +
                   std::to_string(static_cast<std::size_t>(static_cast<int>(setCount)) + dropped) +
                   " are past the 100th and would be dropped"});
  }
  if (differences.empty()) {
    differences.push_back({1, "the file differs from what Save would write"});
  }
  std::stable_sort(differences.begin(), differences.end(),
                   [](const Difference& a, const Difference& b) { return a.line < b.line; });
  for (const Difference& difference : differences) {
    std::printf("line %zu: %s\n", difference.line, difference.text.c_str());
  }
  std::fflush(stdout);
  return kExitWouldChange;
}

}  // namespace plx
