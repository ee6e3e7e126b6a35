// The headless display. The script is a list of steps used strictly in order:
//  - a key read runs every mouse step, wait and snapshot before the next key step, then
//    takes that key;
//  - a pointer poll takes the next step only when it is a mouse step, starts a wait when
//    it is a wait (nothing changes until the wait is over), and treats a key step as the
//    program's mistake unless a button is held (an editor opened by a press reads keys
//    while the button is still down);
//  - when the script is used up, the next request for input ends the run.
// Time is virtual: every poll and every clock reading is one millisecond, waits are free.
#include "platform/headless_display.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/code_page.h"
#include "platform/console_codes.h"
#include "platform/failure.h"
#include "platform/png_image.h"
#include "platform/system_clock.h"

namespace plx {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Polls in a row that a held button lets go by while a key step waits: past this the
// program is plainly not going to read the keyboard.
constexpr int kMostIdlePolls = 600'000;

struct Step {
  enum class Kind { kKey, kPress, kRelease, kMove, kWait, kSnapshot };
  static Step Key(int line, int key) {
    Step step;
    step.line = line;
    step.key = key;
    return step;
  }
  static Step Release(int line) {
    Step step;
    step.kind = Kind::kRelease;
    step.line = line;
    return step;
  }
  Kind kind = Kind::kKey;
  int line = 0;
  int key = 0;
  int x = 0;
  int y = 0;
  int buttons = 0;
  std::int64_t milliseconds = 0;
  std::string name;
};

struct KeyName {
  const char* name;
  int key;
};

constexpr KeyName kKeyNames[] = {
    {"TAB", kTabKey},         {"ENTER", kEnterKey},   {"BACKSPACE", kBackspaceKey},
    {"SPACE", kSpaceKey},     {"ESC", kEscapeKey},    {"UP", kExtendedKey},
    {"DOWN", kExtendedKey},   {"LEFT", kExtendedKey}, {"RIGHT", kExtendedKey},
    {"HOME", kExtendedKey},   {"END", kExtendedKey},  {"INSERT", kExtendedKey},
    {"DELETE", kExtendedKey}, {"F1", kExtendedKey},   {"F2", kExtendedKey},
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

class ScriptReader {
 public:
  explicit ScriptReader(const std::string& path) : path_(path) {}

  std::vector<Step> Read() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
      throw UsageError{"plx_cfg: cannot read the script " + path_ + ": " + std::strerror(errno)};
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      Parse(number, text);
    }
    if (in.bad()) throw UsageError{"plx_cfg: cannot read the script " + path_};
    return std::move(steps_);
  }

 private:
  [[noreturn]] void Malformed(int line, const std::string& why) const {
    throw UsageError{"plx_cfg: " + path_ + ":" + std::to_string(line) + ": " + why};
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
    // "type" keeps its text exactly, blanks and all: everything after its one blank.
    if (text.rfind("type ", 0) == 0) {
      std::vector<int> keys;
      if (!ToCp437(text.substr(5), keys)) {
        Malformed(line, "type: a character that code page 437 does not have");
      }
      for (int key : keys) Add(Step::Key(line, key));
      return;
    }
    if (text.rfind("key ", 0) == 0) {
      const std::string name = text.substr(4);
      for (const KeyName& known : kKeyNames) {
        if (UpperCaseLetters(name) == known.name) return Add(Step::Key(line, known.key));
      }
      std::vector<int> keys;
      if (!ToCp437(name, keys) || keys.size() != 1) {
        Malformed(line, "key takes a key name or one character, not '" + name + "'");
      }
      return Add(Step::Key(line, keys.front()));
    }

    std::istringstream words(text);
    std::string verb;
    words >> verb;
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    const auto need = [&](std::size_t least, std::size_t most, const char* form) {
      if (args.size() < least || args.size() > most) {
        Malformed(line, "expected " + std::string(form));
      }
    };

    Step step;
    step.line = line;
    if (verb == "press" || verb == "move" || verb == "click") {
      if (verb == "press") {
        need(2, 3, "press X Y [BUTTONS]");
      } else {
        need(2, 2, (verb + " X Y").c_str());
      }
      step.x = Coordinate(line, args[0], kSurfaceWidth, "X");
      step.y = Coordinate(line, args[1], kSurfaceHeight, "Y");
      step.buttons = args.size() == 3 ? Coordinate(line, args[2], 8, "BUTTONS") : 1;
      step.kind = verb == "move" ? Step::Kind::kMove : Step::Kind::kPress;
      Add(step);
      if (verb == "click") Add(Step::Release(line));
    } else if (verb == "release") {
      need(0, 0, "release alone");
      step.kind = Step::Kind::kRelease;
      Add(step);
    } else if (verb == "wait") {
      need(1, 1, "wait SECONDS");
      char* end = nullptr;
      const double seconds = std::strtod(args[0].c_str(), &end);
      const bool plain = args[0].find_first_not_of("0123456789.") == std::string::npos;
      if (!plain || *end != '\0' || end == args[0].c_str() || !(seconds < 1e6)) {
        Malformed(line, "wait takes a number of seconds, not '" + args[0] + "'");
      }
      step.kind = Step::Kind::kWait;
      step.milliseconds = std::llround(seconds * 1000.0);
      Add(step);
    } else if (verb == "snapshot") {
      if (text.size() <= 9 || text.rfind("snapshot ", 0) != 0) Malformed(line, "snapshot NAME");
      step.kind = Step::Kind::kSnapshot;
      step.name = text.substr(9);
      Add(step);
    } else if (verb == "key" || verb == "type") {
      Malformed(line, verb == "key" ? "expected key NAME" : "expected type TEXT");
    } else {
      Malformed(line, "unknown step '" + verb + "'");
    }
  }

  std::string path_;
  std::vector<Step> steps_;
};

void WriteText(const std::string& path, const std::string& text) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) RaiseFromErrno(errno, path);
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const int error = errno;
  if (std::fclose(out) != 0 || !written) RaiseFromErrno(written ? errno : error, path);
}

void WritePicture(const std::string& path) {
  auto picture = std::make_unique<Picture>();
  RenderPicture(Screen(), *picture);
  WritePng(path, *picture);
}

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(const PlatformOptions& options)
      : options_(options),
        steps_(ScriptReader(options.script).Read()),
        clockStart_(std::llround(options.clockStart * 1000.0) % kMillisecondsPerDay) {}

  int ReadKey() override {
    // A key read waits out a wait that a poll began.
    if (waitEnds_ >= 0) elapsed_ = std::max(elapsed_, waitEnds_);
    waitEnds_ = -1;
    for (;;) {
      const Step& step = Next();
      ++next_;
      switch (step.kind) {
        case Step::Kind::kKey:
          idlePolls_ = 0;
          return step.key;
        case Step::Kind::kWait:
          elapsed_ += step.milliseconds;
          break;
        case Step::Kind::kSnapshot:
          Snapshot(step);
          break;
        default:
          Apply(step);
          break;
      }
    }
  }

  bool PointerPresent() override { return !options_.noMouseDriver; }

  PointerState PollPointer() override {
    ++elapsed_;
    if (waitEnds_ >= 0) {
      if (elapsed_ < waitEnds_) return pointer_;
      waitEnds_ = -1;
    }
    for (;;) {
      const Step& step = Next();
      switch (step.kind) {
        case Step::Kind::kSnapshot:
          ++next_;
          Snapshot(step);
          continue;
        case Step::Kind::kWait:
          ++next_;
          if (step.milliseconds == 0) continue;
          waitEnds_ = elapsed_ + step.milliseconds;
          return pointer_;
        case Step::Kind::kKey:
          if (pointer_.buttons == 0 || ++idlePolls_ > kMostIdlePolls) {
            throw UsageError{"plx_cfg: " + options_.script + ":" + std::to_string(step.line) +
                             ": the script typed a key where nothing reads the keyboard"};
          }
          return pointer_;
        default:
          ++next_;
          Apply(step);
          return pointer_;
      }
    }
  }

  double SecondsSinceMidnight() override {
    ++elapsed_;
    return static_cast<double>((clockStart_ + elapsed_) % kMillisecondsPerDay) / 1000.0;
  }

  void WaitBriefly() override {}

  std::string CurrentDate() override {
    return options_.date.empty() ? SystemDate() : options_.date;
  }

  void Present() override {}

  void Close(int) override {
    // The files of the end are written on every way out, whatever the status; one that
    // cannot be written is reported but does not change how the run ended.
    const auto attempt = [](const std::string& path, auto write) {
      if (path.empty()) return;
      try {
        write(path);
      } catch (const Raised& raised) {
        std::fprintf(stderr, "plx_cfg: cannot write %s\n", Escaped(raised.detail).c_str());
      }
    };
    attempt(options_.screenFile,
            [](const std::string& path) { WriteText(path, ScreenText(Screen())); });
    attempt(options_.pngFile, WritePicture);
  }

 private:
  const Step& Next() {
    if (next_ >= steps_.size()) throw ProgramEnd{kExitScriptUsedUp};
    return steps_[next_];
  }

  void Apply(const Step& step) {
    idlePolls_ = 0;
    switch (step.kind) {
      case Step::Kind::kPress:
        pointer_ = PointerState{step.buttons, step.x, step.y};
        break;
      case Step::Kind::kRelease:
        pointer_.buttons = 0;
        break;
      case Step::Kind::kMove:
        pointer_.x = step.x;
        pointer_.y = step.y;
        break;
      default:
        break;
    }
  }

  void Snapshot(const Step& step) const {
    const std::string base =
        step.name.front() == '/' ? step.name : options_.startDirectory + "/" + step.name;
    try {
      WriteText(base + ".txt", ScreenText(Screen()));
      WritePicture(base + ".png");
    } catch (const Raised& raised) {
      throw UsageError{"plx_cfg: " + options_.script + ":" + std::to_string(step.line) +
                       ": cannot write the snapshot: " + raised.detail};
    }
  }

  PlatformOptions options_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  PointerState pointer_;
  std::int64_t clockStart_;
  std::int64_t elapsed_ = 0;
  std::int64_t waitEnds_ = -1;  // while a wait a poll began lasts: when it is over
  int idlePolls_ = 0;
};

}  // namespace

std::unique_ptr<Display> MakeHeadlessDisplay(const PlatformOptions& options) {
  if (options.script.empty()) {
    throw UsageError{"plx_cfg: the headless display needs --script=FILE (see --help)"};
  }
  return std::make_unique<HeadlessDisplay>(options);
}

std::string ScreenText(const ScreenModel& screen) {
  std::string text;
  for (const auto& row : screen.CurrentCells()) {
    std::string bytes;
    for (const Cell& cell : row) bytes += static_cast<char>(cell.character);
    text += Cp437ToUtf8(bytes);
    text += '\n';
  }
  return text;
}

}  // namespace plx
