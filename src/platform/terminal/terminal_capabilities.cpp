/*
 * Turns terminfo strings, the locale and environment variables into plain values the rest of the
 * terminal code can test. Capability and TerminalColours ask ncurses about its current terminal,
 * so terminfo must be set up before they are called. ColoursOf and TraitsOf work only from their
 * arguments, with variables read through the Environment function, so they need no terminal. A
 * capability that is missing comes back as an empty string, which WithNumber passes on and
 * Repeated takes as the sign to use its fallback.
 */
#include "platform/terminal/terminal_capabilities.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

// Must come before curses.h, which declares its wide-character functions only when this is set.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace plx::terminal {
namespace {

bool StartsWith(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A variable set to an empty value counts as not set.
bool Set(const Environment& environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string WithoutPadding(const char* value) {
  std::string out;
  for (const char* c = value; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      // A "$<" with no ">" after it is kept as ordinary text. Otherwise c moves to the ">" and the
      // loop's own step passes it, so "a$<5>b" gives "ab".
      const char* end = std::strchr(c, '>');
      if (end != nullptr) {
        c = end;
        continue;
      }
    }
    out += *c;
  }
  return out;
}

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr returns null for a capability the terminal lacks and -1 for a name that is no string
  // capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
    return {};
  }
  return WithoutPadding(value);
}

std::string WithNumber(const std::string& capability, long number) {
  if (capability.empty()) {
    return {};
  }
  // The result lies in a buffer that ncurses reuses, so it is copied into a string before any
  // further call.
  const char* value = tiparm(capability.c_str(), number);
  return value == nullptr ? std::string() : WithoutPadding(value);
}

std::string Repeated(const std::string& capability, const std::string& once, int count) {
  if (!capability.empty()) {
    return WithNumber(capability, count);
  }
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += once;
  }
  return out;
}

void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  // Asks the locale now in force, so a failed setlocale above is caught here too. Only LC_CTYPE
  // changes; number formats keep their locale.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

Environment ProcessEnvironment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

ColourMode ColoursOf(bool rgbFlag, int colours, const Environment& environment) {
  const char* colourTerm = environment("COLORTERM");
  // 0x1000000 is 2 to the power 24, one number for each 24-bit colour. COLORTERM outweighs a low
  // count: 8 colours with "truecolor" still give kDirect.
  const bool direct = rgbFlag || colours >= 0x1000000 ||
                      (colourTerm != nullptr && (std::strcmp(colourTerm, "truecolor") == 0 ||
                                                 std::strcmp(colourTerm, "24bit") == 0));
  if (direct) return ColourMode::kDirect;
  if (colours >= 256) return ColourMode::kAnsi256;
  if (colours >= 16) return ColourMode::kAnsi16;
  if (colours >= 8) return ColourMode::kAnsi8;
  // Also reached with the negative numbers tigetnum returns for a missing capability.
  return ColourMode::kNone;
}

ColourMode TerminalColours() {
  // tigetflag gives -1 for a name that is no flag, which would read as true without the
  // comparison.
  return ColoursOf(tigetflag("RGB") > 0, tigetnum("colors"), ProcessEnvironment());
}

TerminalTraits TraitsOf(const Environment& environment, bool setsTitles) {
  TerminalTraits traits;
  const char* term = environment("TERM");
  // Inside tmux or GNU screen the multiplexer answers, not the emulator around it; tmux
  // 3.3 and screen leave mode requests unanswered.
  const bool multiplexer = Set(environment, "TMUX") || Set(environment, "STY") ||
                           StartsWith(term, "screen") || StartsWith(term, "tmux");
  traits.linuxConsole = !multiplexer && StartsWith(term, "linux");
  // The hyphen keeps out other names that begin with "st", such as "stv52".
  const bool st = StartsWith(term, "st-") || (term != nullptr && std::strcmp(term, "st") == 0);
  const bool mlterm = Set(environment, "MLTERM") || StartsWith(term, "mlterm");
  // xterm, rxvt-unicode, mlterm, VTE terminals, kitty, foot and WezTerm answer mode
  // requests; st logs them as unknown, the Linux console ignores them.
  traits.answersModeRequests =
      !multiplexer && !st && !traits.linuxConsole &&
      (Set(environment, "XTERM_VERSION") || StartsWith(term, "rxvt") || mlterm ||
       Set(environment, "VTE_VERSION") || Set(environment, "KITTY_WINDOW_ID") ||
       StartsWith(term, "foot") || StartsWith(term, "xterm-kitty") ||
       (environment("TERM_PROGRAM") != nullptr &&
        std::strcmp(environment("TERM_PROGRAM"), "WezTerm") == 0));
  // A tmux started inside screen inherits STY, so TMUX decides when both are set.
  const bool screen = Set(environment, "STY") && !Set(environment, "TMUX");
  const bool tmux = Set(environment, "TMUX");
  traits.titleStack =
      !screen && !traits.linuxConsole &&
      (tmux || (setsTitles && !multiplexer &&
                (Set(environment, "XTERM_VERSION") || Set(environment, "VTE_VERSION") ||
                 Set(environment, "KITTY_WINDOW_ID") || StartsWith(term, "xterm-kitty") ||
                 StartsWith(term, "foot"))));
  // st and mlterm draw the one-eighth blocks from their fonts, apart from the cell's
  // edge; the Linux console's fonts lack most of them. Line-drawing characters hold
  // together in all three.
  if (st || mlterm || traits.linuxConsole) {
    traits.edges = EdgeStyle::kLineDrawing;
  }
  return traits;
}

}  // namespace plx::terminal
