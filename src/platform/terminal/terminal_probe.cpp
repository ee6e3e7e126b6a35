/*
 * Queries go out in one write sequence and the replies are gathered in one string, which is parsed
 * only after the wait ends. AskModes drives this: it makes input raw enough to read replies, sends
 * the requests, polls until the attributes reply or the deadline, restores the caller's modes,
 * then parses. The parsing functions keep no state and skip text that doesn't match, so keys typed
 * meanwhile do no harm to the parse.
 */
#include "platform/terminal/terminal_probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace plx::terminal {
namespace {

void WriteAll(int output, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(output, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

// Digits at `at`; moves `at` past them. -1 when there are none.
int Number(const std::string& text, std::size_t& at) {
  int value = -1;
  // The bound keeps the value under 1000000, so it cannot overflow; digits left over make the
  // caller's check of the next character fail.
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000) {
    value = (value < 0 ? 0 : value * 10) + (text[at] - '0');
    ++at;
  }
  return value;
}

}  // namespace

bool ModeAvailable(ModeState state) {
  return state == ModeState::kSet || state == ModeState::kReset ||
         state == ModeState::kPermanentlySet;
}

std::map<int, ModeState> ParseModeReports(const std::string& answer) {
  std::map<int, ModeState> reports;
  for (std::size_t at = answer.find("\x1b[?"); at != std::string::npos;
       at = answer.find("\x1b[?", at)) {
    // Stepping past the prefix first means each `continue` below still moves the search forward.
    at += 3;
    const int mode = Number(answer, at);
    if (mode < 0 || at >= answer.size() || answer[at] != ';') continue;
    ++at;
    const int state = Number(answer, at);
    if (state < 0 || state > 4 || answer.compare(at, 2, "$y") != 0) continue;
    // The enum puts kUnanswered before the reported states, hence the shift: a reported 2 becomes
    // 3, kReset. A repeated mode keeps its last report.
    reports[mode] = static_cast<ModeState>(state + 1);
  }
  return reports;
}

std::string ModeRequests(const std::vector<int>& modes) {
  std::string bytes;
  for (const int mode : modes) {
    bytes += "\x1b[?" + std::to_string(mode) + "$p";
  }
  return bytes + "\x1b[c";
}

bool AttributesAnswered(const std::string& answer) {
  for (std::size_t at = answer.find("\x1b[?"); at != std::string::npos;
       at = answer.find("\x1b[?", at + 1)) {
    std::size_t end = at + 3;
    while (end < answer.size() &&
           ((answer[end] >= '0' && answer[end] <= '9') || answer[end] == ';')) {
      ++end;
    }
    // A mode report stops the scan at its '$', so it is not taken for the attributes.
    if (end < answer.size() && answer[end] == 'c') return true;
  }
  return false;
}

std::map<int, ModeState> AskModes(int input, int output, const termios& ownModes,
                                  const std::vector<int>& modes, int waitMs) {
  termios quiet = ownModes;
  // The replies end in no newline, so line mode would hold them back, and echo would print them on
  // the screen.
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(input, TCSANOW, &quiet) != 0) {
    return {};
  }
  WriteAll(output, ModeRequests(modes));
  std::string answer;
  // Until the deadline on the clock: the answers may come in pieces, and a busy machine
  // may take long over each poll.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!AttributesAnswered(answer)) {
    // Rounded up, so that a last fraction of a millisecond is still waited for instead of counting
    // as 0.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd in{input, POLLIN, 0};
    if (poll(&in, 1, static_cast<int>(left.count())) <= 0) {
      // Timeouts and interrupted polls both return to the deadline check.
      continue;
    }
    char buffer[128];
    const ssize_t got = read(input, buffer, sizeof buffer);
    if (got > 0) {
      answer.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      break;  // the terminal is gone: nothing more will come
    }
  }
  tcsetattr(input, TCSANOW, &ownModes);
  std::map<int, ModeState> states = ParseModeReports(answer);
  for (const int mode : modes) {
    // Only modes without a parsed report are filled in; existing entries stay.
    states.try_emplace(mode, ModeState::kUnanswered);
  }
  return states;
}

}  // namespace plx::terminal
