// For tests that run the real program: records in the file's format and readers of a run.
#pragma once

#include <string>
#include <vector>

#include "support/expected_texts.h"
#include "support/run_binary.h"

namespace plx::test {

// Lines joined with CR LF, each one ended.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// One record as the writer writes it: schedule line, three message lines, path.
inline std::string Record(const std::string& schedule, const std::string& message,
                          const std::string& path) {
  return CrLf({schedule, message, "", "", path});
}

// Records 1..count, each with its own number in the message and the path.
inline std::string Records(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    bytes += i % 2 ? Record("D " + std::to_string(i % 7 + 1) + "," + std::to_string(i % 8),
                            "Program " + n, "C:\\RUN\\P" + n + ".BAT")
                   : Record("I 01-" + std::string(i % 28 + 1 < 10 ? "0" : "") +
                                std::to_string(i % 28 + 1) + "-1995," + n,
                            "Program " + n, "C:\\RUN\\P" + n + ".BAT");
  }
  return bytes;
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Whether the trace shows this text written at (row, column) of the text or graphics screen.
inline bool Wrote(const std::string& trace, const std::string& screen, int row, int column,
                  const std::string& text) {
  return Has(trace, "text " + screen + " " + std::to_string(row) + " " + std::to_string(column) +
                        " \"" + text + "\"\n");
}

// Row r (from 1) of a --screen text.
inline std::string ScreenRow(const std::string& screen, int row) {
  std::size_t start = 0;
  for (int r = 1; r < row && start != std::string::npos; ++r) {
    start = screen.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return {};
  return screen.substr(start, screen.find('\n', start) - start);
}

// Characters first..first+count-1 (columns from 1) of a UTF-8 screen row.
inline std::string Columns(const std::string& row, int first, int count) {
  std::string part;
  int column = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(row[i]);
    if ((byte & 0xC0) != 0x80) ++column;  // a character starts here
    if (column >= first + count) break;
    if (column >= first) part += row[i];
  }
  return part;
}

// A script step per line.
inline std::string Script(const std::vector<std::string>& steps) {
  std::string text;
  for (const std::string& step : steps) text += step + "\n";
  return text;
}

inline std::vector<std::string> Repeat(const std::string& step, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), step);
}

inline std::vector<std::string> Join(std::vector<std::string> a,
                                     const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace plx::test
