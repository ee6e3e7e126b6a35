// The platform's options. Everything that begins with "--" is ours and must be known; "-h"
// is --help; an argument that holds "/M" (in any case) goes, joined by blanks, to the
// system's command line; anything else is a mistake.
#include "platform/frame/option_parser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/console/calendar.h"
#include "platform/console/code_page.h"
#include "platform/console/failure.h"
#include "platform/frame/displays.h"

namespace plx {

namespace {

// Where plx.cfg is kept when --dir is not given, as the build sets it (PLX_CFG_DIR: the Debian
// package's /etc/plx_cfg); empty: the program's own directory.
constexpr const char* kBuiltInDirectory = PLX_CFG_DIR;

// Callers pass only the middle of the message; the program's name and the pointer to --help are
// added here. Since it never returns, code after a call may rely on the check that led to it, as
// TakeDisplayOption does when it uses `option` after the null test.
[[noreturn]] void Usage(const std::string& message) {
  throw UsageError{"plx_cfg: " + message + " (see --help)"};
}

// A plain decimal number: digits, optionally a point and more digits.
bool IsDecimal(std::string_view text) {
  // One side of the point may be missing but not both: "5." and ".5" pass, "." does not. "1.2.3"
  // fails because its fraction is "2.3", and a sign or an exponent is refused as well, so an
  // accepted value cannot be negative.
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return AllDigits(text);
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = text.substr(point + 1);
  return (AllDigits(whole) || whole.empty()) && (AllDigits(fraction) || fraction.empty()) &&
         !(whole.empty() && fraction.empty());
}

// Called once, before the first argument is read, because Parsing::Path and RefuseArgument build
// on the result. A failure ends the run as a usage error that carries the system's reason.
std::string StartDirectory() {
  char path[PATH_MAX];
  if (getcwd(path, sizeof path) == nullptr) {
    Usage(std::string("cannot tell the current directory: ") + std::strerror(errno));
  }
  return path;
}

// One "--NAME[=VALUE]" argument on its way to its handler. `options` refers to the object
// ParseOptions is filling, so a handler's assignment lands there directly, even through a const
// Parsing. `hasValue` tells "--check" from "--check=", which both leave `value` empty.
struct Parsing {
  PlatformOptions& options;
  std::string name;   // "--script"
  std::string value;  // after "="
  bool hasValue;

  std::string Path() const {
    // front() needs a non-empty value. ParseOptions ensures that by refusing an empty one before
    // the handler runs, and the handlers of options that may stand alone test `hasValue` first.
    if (value.front() == '/') return value;
    return options.startDirectory + "/" + value;
  }
  // The same without "." and ".." steps, for paths that reports show.
  std::string NormalPath() const {
    // Works on the text alone, so the file need not exist: started in /home/u, "../x/./plx.cfg"
    // becomes "/home/x/plx.cfg".
    return std::filesystem::path(Path()).lexically_normal().string();
  }
};

using Apply = void (*)(Parsing&);

// A row of kOptions, read by ParseOptions to check and run an argument and by UsageText to
// describe it, so the two cannot disagree on a name or on whether a value is needed.
struct Option {
  const char* name;
  const char* value;  // the value's form for messages and --help; nullptr: a switch
  const char* help;
  Apply apply;
  bool valueOptional = false;  // also given alone, without "=VALUE"
};

// An existing directory, absolute, without a trailing separator (the root stays "/").
std::string Directory(const Parsing& p) {
  // Normalizing can leave a separator at the end: "--dir=." started in /etc/x gives "/etc/x/",
  // which the loop cuts to "/etc/x".
  std::string path = p.NormalPath();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat info {};
  // stat follows symbolic links, so a link to a directory is accepted too. The messages show the
  // value as it was typed, not the absolute path.
  if (stat(path.c_str(), &info) != 0) {
    Usage("--dir: " + p.value + ": " + std::strerror(errno));
  }
  if (!S_ISDIR(info.st_mode)) Usage("--dir: " + p.value + " is not a directory");
  return path;
}

// The --display values, from the table of displays (constant, so ready before this).
const char* DisplayValues() {
  // The row for --display keeps only the pointer, so the text has to live on after this call; the
  // static string is built on the first call and stays.
  static const std::string names = DisplayNames();
  return names.c_str();
}

// The order here is the order in --help. Handlers capture nothing, which lets them be plain
// function pointers, and they run only after ParseOptions has checked that a value is present or
// absent as the row demands. Given twice, an option takes its last value, except --set, which
// collects them all.
const Option kOptions[] = {
    {"--display", DisplayValues(), "which display serves (default: see below)",
     [](Parsing& p) {
       // Only the name is checked here; whether that display can serve shows when it is made.
       if (FindDisplay(p.value) == nullptr) {
         std::string names;  // "terminal, window or headless"
         const auto displays = Displays();
         for (std::size_t i = 0; i < displays.size(); ++i) {
           if (i > 0) names += i + 1 < displays.size() ? ", " : " or ";
           names += displays[i].name;
         }
         Usage("--display must be " + names + ", not '" + p.value + "'");
       }
       p.options.display = p.value;
     }},
    {"--help", nullptr, "print this text and exit (also -h)",
     [](Parsing& p) { p.options.help = true; }},
    {"--version", nullptr, "print the version and exit",
     [](Parsing& p) { p.options.version = true; }},
    {"--script", "FILE", "headless: the input, one step a line",
     [](Parsing& p) { p.options.script = p.Path(); }},
    {"--clock", "SECONDS", "headless: the clock's start (default 43200)",
     [](Parsing& p) {
       // The form is checked before std::stod sees the text, since stod throws on text without a
       // number and ignores whatever follows one. 86399.5 passes and 86400 is refused.
       if (!IsDecimal(p.value) || std::stod(p.value) >= 86400.0) {
         Usage("--clock takes seconds since midnight, 0 to below 86400, not '" + p.value + "'");
       }
       p.options.clockStart = std::stod(p.value);
     }},
    {"--date", "MM-DD-YYYY", "today's date (default: the real one)",
     [](Parsing& p) {
       // The day number serves only the check; the options keep the text.
       DayNumber day = 0;
       if (!ReadDateText(p.value, day)) {
         Usage("--date takes a real date as MM-DD-YYYY, not '" + p.value + "'");
       }
       p.options.date = p.value;
     }},
    {"--no-mouse-driver", nullptr, "no mouse driver answers: the keyboard walk",
     [](Parsing& p) { p.options.noMouseDriver = true; }},
    {"--hide-cursor", nullptr, "terminal: no cursor over the form (it follows the focus)",
     [](Parsing& p) { p.options.hideCursor = true; }},
    {"--screen", "FILE", "headless: the screen as text at the end",
     [](Parsing& p) { p.options.screenFile = p.Path(); }},
    {"--png", "FILE", "headless: the screen as a PNG at the end",
     [](Parsing& p) { p.options.pngFile = p.Path(); }},
    {"--trace", "FILE", "every text write, clear, mode change, file event",
     [](Parsing& p) { p.options.traceFile = p.Path(); }},
    {"--dir", "DIR", "keep plx.cfg in DIR, not beside the program",
     [](Parsing& p) { p.options.directory = Directory(p); }},
    {"--check", "FILE", "print what Save would change in plx.cfg, or in FILE",
     [](Parsing& p) {
       p.options.check = true;
       // An empty file name together with `check` set stands for plx.cfg itself.
       p.options.checkFile = p.hasValue ? p.NormalPath() : std::string();
     },
     true},
    {"--list", "json|wide", "print the parameter sets as a table, or as JSON",
     [](Parsing& p) {
       if (p.hasValue && p.value != "json" && p.value != "wide") {
         Usage("--list takes json or wide, not '" + p.value + "'");
       }
       // The form is never empty once --list was given, so an empty `list` means that no list was
       // asked for; ParseOptions tests it that way at the end. The word "table" itself is not
       // accepted as a value.
       p.options.list = p.hasValue ? p.value : "table";
     },
     true},
    {"--agenda", "DAYS|json", "print the sets due each day, for 28 days or DAYS",
     [](Parsing& p) {
       // "14", "json", or both: "json,14" or "14,json".
       p.options.agendaDays = kAgendaDays;
       // Both settings are reset first, so that a later --agenda replaces an earlier one instead
       // of adding to it.
       p.options.agendaJson = false;
       bool days = false;
       std::string_view rest = p.value;
       // Takes one part between commas each round; a bare --agenda skips the loop and keeps the
       // defaults. "json,14" sets the JSON flag, then 14 days. A second "json" or a second number
       // matches neither branch and is refused, as in "14,7".
       while (p.hasValue) {
         const std::size_t comma = rest.find(',');
         const std::string part(rest.substr(0, comma));
         // At most three digits reach std::stoi, so it cannot overflow. Anything else becomes 0,
         // which the range test below turns down.
         const int number = AllDigits(part) && part.size() <= 3 ? std::stoi(part) : 0;
         if (part == "json" && !p.options.agendaJson) {
           p.options.agendaJson = true;
         } else if (number >= 1 && number <= kMostAgendaDays && !days) {
           p.options.agendaDays = number;
           days = true;
         } else {
           Usage("--agenda takes a number of days from 1 to " + std::to_string(kMostAgendaDays) +
                 ", json, or both, not '" + p.value + "'");
         }
         if (comma == std::string_view::npos) break;
         rest = rest.substr(comma + 1);
       }
     },
     true},
    {"--lint", "FILE", "print schedules that look wrong, in plx.cfg or FILE",
     [](Parsing& p) {
       p.options.lint = true;
       p.options.lintFile = p.hasValue ? p.NormalPath() : std::string();
     },
     true},
    {"--apply", "FILE", "change plx.cfg as the JSON in FILE (- : standard input) says",
     [](Parsing& p) { p.options.applyFile = p.value == "-" ? p.value : p.NormalPath(); }},
    {"--set", "N.FIELD=VALUE", "change one field of set N (repeatable)",
     [](Parsing& p) { p.options.assignments.push_back(p.value); }},
};

}  // namespace

namespace {

// An argument that is neither an option nor the /M switch: the editor never takes a file
// name, so one that looks like a path is told where the file is chosen.
[[noreturn]] void RefuseArgument(const std::string& argument, const std::string& startDirectory) {
  // A name without "/" or "." still counts as a path when something of that name exists in the
  // start directory; lstat makes a dangling link count too. The empty argument is left out because
  // its path would be the start directory itself, which exists.
  struct stat info {};
  const bool pathLike =
      argument.find_first_of("/.") != std::string::npos ||
      (!argument.empty() && lstat((startDirectory + "/" + argument).c_str(), &info) == 0);
  throw UsageError{"plx_cfg: unknown argument '" + argument + "' (see --help)" +
                   (pathLike ? "; to edit a plx.cfg elsewhere use --dir=DIR" : "")};
}

// An option of one display's own, by the display's entry in the table.
void TakeDisplayOption(const Parsing& parsing) {
  // Reached only when kOptions has no such name, so a platform option wins over a display's option
  // of the same name. The search covers all displays, so an option is accepted even when another
  // display is the one chosen.
  const DisplayOption* option = FindDisplayOption(parsing.name);
  if (option == nullptr) Usage("unknown option " + parsing.name);
  if (parsing.value.empty()) {
    Usage(parsing.name + " needs a value: " + parsing.name + "=" + option->value);
  }
  const std::string refusal = option->refusal(parsing.value);
  // The display's words are set between the option and the value: a rule answering "takes a whole
  // number from 1 to 16" gives "--scale takes a whole number from 1 to 16, not '99'".
  if (!refusal.empty()) Usage(parsing.name + " " + refusal + ", not '" + parsing.value + "'");
  parsing.options.displayOptions[parsing.name] = parsing.value;
}

// One line of the options' help: the option and its value, then the help at column 33.
std::string HelpLine(std::string left, const std::string& help) {
  left = "  " + left;
  // "--dir=DIR" with its indent is 11 characters and gets 21 blanks. From 32 characters on there
  // is no room for a gap, so the help moves to a line of its own, indented by 32.
  left += left.size() < 32 ? std::string(32 - left.size(), ' ') : "\n" + std::string(32, ' ');
  return left + help + "\n";
}

}  // namespace

// Stops at the first bad argument by throwing. Rules between options wait until the loop is over,
// so the order of the arguments does not matter to them. --help and --version only set a flag, so
// a mistake after them is still reported.
PlatformOptions ParseOptions(int argc, char** argv) {
  PlatformOptions options;
  options.startDirectory = StartDirectory();
  options.directory = kBuiltInDirectory;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-h") {
      options.help = true;
      continue;
    }
    // Searching backwards from position 0 matches only at the start, so this asks whether the
    // argument begins with "--".
    if (argument.rfind("--", 0) != 0) {
      // The switch that selects the keyboard walk: any text holding "/M", "/MOUSE" among them.
      if (argument.empty() || UpperCaseLetters(argument).find("/M") == std::string::npos) {
        RefuseArgument(argument, options.startDirectory);
      }
      if (!options.commandLine.empty()) options.commandLine += ' ';
      options.commandLine += argument;
      continue;
    }
    // Only the first "=" divides the argument, which --set depends on: "--set=3.FIELD=x" gives the
    // name "--set" and the value "3.FIELD=x".
    const std::size_t equals = argument.find('=');
    Parsing parsing{options, argument.substr(0, equals),
                    equals == std::string::npos ? std::string() : argument.substr(equals + 1),
                    equals != std::string::npos};
    const Option* found = nullptr;
    for (const Option& option : kOptions) {
      if (parsing.name == option.name) found = &option;
    }
    if (found == nullptr) {
      TakeDisplayOption(parsing);
      continue;
    }
    // Tests `hasValue`, not the text, so "--help=" is refused like "--help=x".
    if (found->value == nullptr && parsing.hasValue) {
      Usage(parsing.name + " takes no value");
    }
    // Where the value is optional, "--check" passes but "--check=" does not; "--script" and
    // "--script=" both fail. Path and NormalPath rely on this.
    if (found->value != nullptr && parsing.value.empty() &&
        !(found->valueOptional && !parsing.hasValue)) {
      Usage(parsing.name + " needs a value: " + parsing.name + "=" + found->value);
    }
    found->apply(parsing);
  }
  const bool applying = !options.applyFile.empty() || !options.assignments.empty();
  if (!options.applyFile.empty() && !options.assignments.empty()) {
    Usage("--apply and --set cannot be combined");
  }
  if (applying && options.check && !options.checkFile.empty()) {
    Usage("--check with --apply or --set takes no file: it checks the plx.cfg they change");
  }
  // One report a run. With --apply or --set, --check and --list say how that goes: nothing
  // written, or the table the changes would leave.
  const char* const applied = options.applyFile.empty() ? "--set" : "--apply";
  // When changes are applied, --check and --list qualify that run, so they fold into the first row
  // or drop out: "--set=... --list" passes, while "--set=... --lint" is refused. The conflict is
  // named in the order of this table, not in the order typed.
  const std::pair<const char*, bool> reports[] = {
      {applying ? applied : "--check", applying || options.check},
      {"--list", !options.list.empty() && !applying},
      {"--agenda", options.agendaDays > 0},
      {"--lint", options.lint}};
  const char* first = nullptr;
  for (const auto& [name, given] : reports) {
    if (!given) continue;
    if (first != nullptr) Usage(std::string(first) + " and " + name + " cannot be combined");
    first = name;
  }
  // The table above leaves --list out when changes are applied, so this pair needs its own test:
  // one asks for a dry run's differences, the other for the resulting table.
  if (applying && options.check && !options.list.empty()) {
    Usage("--check and --list cannot be combined");
  }
  return options;
}

std::string UsageText() {
  std::string text =
      "Usage: plx_cfg [OPTION]... [/M]\n"
      "A full-screen editor for plx.cfg, the configuration of a program scheduler.\n"
      "plx.cfg is read from and saved to " +
      std::string(*kBuiltInDirectory != '\0' ? kBuiltInDirectory
                                             : "the directory that holds plx_cfg") +
      " (or --dir).\n"
      "/M or /MOUSE: keyboard operation, even when a mouse is there (any argument holding\n"
      "/M, in any case, counts). -h is --help. Any other argument is a usage error.\n\n"
      "Keys:\n"
      "  With a mouse: click a check box to switch it, a field to type into it (TAB or\n"
      "  ENTER ends it), a button: Save writes plx.cfg and quits, Next, Back, Clear. A key\n"
      "  typed while no field is open shows these.\n"
      "  Keyboard walk (/M, or no mouse): TAB next field, SPACE switches the check box\n"
      "  marked > <; on a check box S N B C are Save Next Back Clear, F1 shows them.\n"
      "  Ctrl-C quits without saving; with unsaved changes only a second Ctrl-C within\n"
      "  3 seconds does.\n\n"
      "Options:\n";
  for (const Option& option : kOptions) {
    std::string left = option.name;
    if (option.value != nullptr) {
      // An optional value shows as "--check[=FILE]", a required one as "--script=FILE".
      left += option.valueOptional ? std::string("[=") + option.value + "]"
                                   : std::string("=") + option.value;
    }
    text += HelpLine(left, option.help);
  }
  for (const DisplayEntry& display : Displays()) {
    for (const DisplayOption& option : display.options) {
      text += HelpLine(std::string(option.name) + "=" + option.value,
                       std::string(display.name) + ": " + option.help);
    }
  }
  text += "\nDisplays (without --display: the first of them that can serve here):\n";
  for (const DisplayEntry& display : Displays()) {
    const std::string name = display.name;
    // Names are padded to 10 columns, so "window" gets 4 blanks; a name of 10 or more still gets
    // one, which keeps it apart from its help.
    text += "  " + name + std::string(name.size() < 10 ? 10 - name.size() : 1, ' ');
    text += display.help;
    text += '\n';
  }
  // These statuses are written out by hand, so a change to what a run returns has to be made here
  // as well.
  text +=
      "\nExit status: 0 saved; 1 unrecoverable error (a Save that failed names the rescue\n"
      "file with the edits); 2 usage error; 3 headless script used up; 128+N ended by signal\n"
      "N before Save put plx.cfg in place (0 after). --check: 0 Save would write the same\n"
      "bytes, 4 it would change them (one line a difference), 1 the file cannot be loaded.\n"
      "--lint: 0 nothing found, 5 findings (one line each), 1 the file cannot be loaded.\n"
      "--apply, --set: 0 written, or nothing to change (plx.cfg untouched); 2 a value the\n"
      "form would not take (one line each); 1 plx.cfg cannot be loaded, locked or saved.\n"
      "With --check they write nothing: 0 nothing would change, 4 it would (a line each);\n"
      "with --list they print the table as the changes would leave it.\n";
  return text;
}

}  // namespace plx
