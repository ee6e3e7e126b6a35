// Reading the headless script. Each line is one of: a comment or blank, "type TEXT",
// "key NAME", a mouse step (press, move, click, release), "wait SECONDS" or
// "snapshot NAME"; anything else names its line in a usage error.
#include "platform/headless/headless_script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/code_page.h"
#include "platform/console/console_codes.h"
#include "platform/console/failure.h"
#include "platform/console/options.h"
#include "platform/console/screen_model.h"

namespace plx {

namespace {

struct KeyName {
  const char* name;
  int key;
};

constexpr KeyName kKeyNames[] = {
    {"TAB", kTabKey},         {"ENTER", kEnterKey},   {"BACKSPACE", kBackspaceKey},
    {"SPACE", kSpaceKey},     {"ESC", kEscapeKey},    {"UP", kExtendedKey},
    {"DOWN", kExtendedKey},   {"LEFT", kExtendedKey}, {"RIGHT", kExtendedKey},
    {"HOME", kExtendedKey},   {"END", kExtendedKey},  {"INSERT", kExtendedKey},
    {"DELETE", kExtendedKey}, {"F1", kF1Key},         {"F2", kExtendedKey},
    {"F3", kExtendedKey},     {"F4", kExtendedKey},   {"F5", kExtendedKey},
    {"F6", kExtendedKey},     {"F7", kExtendedKey},   {"F8", kExtendedKey},
    {"F9", kExtendedKey},     {"F10", kExtendedKey},  {"F11", kExtendedKey},
    {"F12", kExtendedKey},
};

// Splits UTF-8 text into code-page-437 bytes; false when a character has none or the
// bytes are not UTF-8.
bool ToCp437(const std::string& text, std::vector<int>& out) {
  for (std::size_t i = 0; i < text.size();) {
    const long c = DecodeUtf8(text, i);
    const int byte = c <= 0 ? -1 : UnicodeToCp437(static_cast<char32_t>(c));
    if (byte < 0) return false;
    out.push_back(byte);
  }
  return true;
}

// The words of a line, split at white space (never empty: the line has a non-blank).
std::vector<std::string> SplitWords(const std::string& text) {
  constexpr const char* kWhite = " \t\n\v\f\r";
  std::vector<std::string> words;
  for (std::size_t start = text.find_first_not_of(kWhite); start != std::string::npos;) {
    const std::size_t end = text.find_first_of(kWhite, start);
    words.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    start = end == std::string::npos ? end : text.find_first_not_of(kWhite, end);
  }
  return words;
}

class ScriptReader {
 public:
  explicit ScriptReader(const std::string& path) : path_(path) {}

  // Read with stdio rather than a stream: a stream sets up the C++ locales, which would
  // cost a headless start more memory and time than everything else it does.
  std::vector<Step> Read() {
    std::FILE* in = std::fopen(path_.c_str(), "rb");
    if (in == nullptr) {
      throw UsageError{"plx_cfg: cannot read the script " + path_ + ": " + std::strerror(errno)};
    }
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
      text.append(buffer, got);
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) throw UsageError{"plx_cfg: cannot read the script " + path_};
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Parse(number, line);
      start = end + 1;
    }
    return std::move(steps_);
  }

 private:
  // One line's verb and the words after it.
  struct Words {
    int line;
    std::string text;  // the line from its first non-blank character
    std::string verb;
    std::vector<std::string> args;
  };

  [[noreturn]] void Malformed(int line, const std::string& why) const {
    throw UsageError{"plx_cfg: " + path_ + ":" + std::to_string(line) + ": " + why};
  }

  void Need(const Words& words, std::size_t least, std::size_t most,
            const std::string& form) const {
    if (words.args.size() < least || words.args.size() > most) {
      Malformed(words.line, "expected " + form);
    }
  }

  int Coordinate(int line, const std::string& word, int limit, const char* what) const {
    // Nine digits at most, so that the number fits an int before it is compared.
    if (!AllDigits(word) || word.size() > 9 || std::stoi(word) >= limit) {
      Malformed(line, std::string(what) + " must be a whole number from 0 to " +
                          std::to_string(limit - 1) + ", not '" + word + "'");
    }
    return std::stoi(word);
  }

  void Add(Step step) { steps_.push_back(std::move(step)); }

  void Parse(int line, const std::string& whole) {
    const std::size_t first = whole.find_first_not_of(" \t");
    if (first == std::string::npos || whole[first] == '#') return;
    const std::string text = whole.substr(first);
    // "type" and "key" take the rest of the line as it is, blanks and all.
    if (text.rfind("type ", 0) == 0) return ParseType(line, text.substr(5));
    if (text.rfind("key ", 0) == 0) return ParseKey(line, text.substr(4));

    Words words{line, text, "", {}};
    std::vector<std::string> split = SplitWords(text);
    words.verb = split.front();
    words.args.assign(split.begin() + 1, split.end());
    if (words.verb == "press" || words.verb == "move" || words.verb == "click") {
      ParseMouse(words);
    } else if (words.verb == "release") {
      Need(words, 0, 0, "release alone");
      Add(Step::Release(line));
    } else if (words.verb == "wait") {
      ParseWait(words);
    } else if (words.verb == "snapshot") {
      ParseSnapshot(words);
    } else if (words.verb == "key" || words.verb == "type") {
      Malformed(line, words.verb == "key" ? "expected key NAME" : "expected type TEXT");
    } else {
      Malformed(line, "unknown step '" + words.verb + "'");
    }
  }

  // Every character after the one blank, one key each.
  void ParseType(int line, const std::string& text) {
    std::vector<int> keys;
    if (!ToCp437(text, keys)) {
      Malformed(line, "type: a character that code page 437 does not have");
    }
    for (int key : keys) Add(Step::Key(line, key));
  }

  // A key's name in any case, or one character; CTRL-C is the interrupt, not a key.
  void ParseKey(int line, const std::string& name) {
    if (UpperCaseLetters(name) == "CTRL-C") {
      Step step;
      step.line = line;
      step.kind = Step::Kind::kInterrupt;
      return Add(step);
    }
    for (const KeyName& known : kKeyNames) {
      if (UpperCaseLetters(name) == known.name) return Add(Step::Key(line, known.key));
    }
    std::vector<int> keys;
    if (!ToCp437(name, keys) || keys.size() != 1) {
      Malformed(line, "key takes a key name or one character, not '" + name + "'");
    }
    Add(Step::Key(line, keys.front()));
  }

  // press X Y [BUTTONS], move X Y, click X Y (a press and a release).
  void ParseMouse(const Words& words) {
    if (words.verb == "press") {
      Need(words, 2, 3, "press X Y [BUTTONS]");
    } else {
      Need(words, 2, 2, words.verb + " X Y");
    }
    Step step;
    step.line = words.line;
    step.x = Coordinate(words.line, words.args[0], kSurfaceWidth, "X");
    step.y = Coordinate(words.line, words.args[1], kSurfaceHeight, "Y");
    step.buttons = words.args.size() == 3 ? Coordinate(words.line, words.args[2], 8, "BUTTONS") : 1;
    step.kind = words.verb == "move" ? Step::Kind::kMove : Step::Kind::kPress;
    Add(step);
    if (words.verb == "click") Add(Step::Release(words.line));
  }

  // A plain decimal number of seconds, below a million.
  void ParseWait(const Words& words) {
    Need(words, 1, 1, "wait SECONDS");
    const std::string& given = words.args[0];
    char* end = nullptr;
    const double seconds = std::strtod(given.c_str(), &end);
    const bool plain = given.find_first_not_of("0123456789.") == std::string::npos;
    if (!plain || *end != '\0' || end == given.c_str() || !(seconds < 1e6)) {
      Malformed(words.line, "wait takes a number of seconds, not '" + given + "'");
    }
    Step step;
    step.line = words.line;
    step.kind = Step::Kind::kWait;
    step.milliseconds = std::llround(seconds * 1000.0);
    Add(step);
  }

  // The name is the rest of the line after "snapshot ".
  void ParseSnapshot(const Words& words) {
    if (words.text.size() <= 9 || words.text.rfind("snapshot ", 0) != 0) {
      Malformed(words.line, "snapshot NAME");
    }
    Step step;
    step.line = words.line;
    step.kind = Step::Kind::kSnapshot;
    step.name = words.text.substr(9);
    Add(step);
  }

  std::string path_;
  std::vector<Step> steps_;
};

}  // namespace

std::vector<Step> ReadScript(const std::string& path) {
  return ScriptReader(path).Read();
}

}  // namespace plx
