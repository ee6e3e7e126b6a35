// The subsystems reach each other only as their READMEs say: every #include "..." line of
// every file under src/ must name a header of the file's own folder or one its folder's
// README lists under "May call:". And whatever the READMEs say, the layers keep their order:
// the screen below the control, interaction and editors; the platform below the system,
// reaching up only to implement the console services.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace plx {
namespace {

namespace fs = std::filesystem;

// One entry of a "May call:" list: a header ("screen/form.h") or a folder's headers
// ("store/"), perhaps only in the files named after it.
struct Allowance {
  std::string header;
  std::vector<std::string> onlyIn;
  bool operator==(const Allowance&) const = default;
};

void PrintTo(const Allowance& allowance, std::ostream* out) {
  *out << allowance.header;
  for (const std::string& file : allowance.onlyIn) *out << " " << file;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The paragraph that starts with "May call:", up to the next blank line. Back-quoted paths
// are the entries; a back-quoted file name without a folder restricts the entry before it.
std::vector<Allowance> MayCall(const std::string& readme, bool& found) {
  std::istringstream in(readme);
  std::string line;
  std::string paragraph;
  found = false;
  while (std::getline(in, line)) {
    if (!found && line.rfind("May call:", 0) == 0) found = true;
    if (!found) continue;
    if (line.find_first_not_of(" \t") == std::string::npos) break;
    paragraph += line + " ";
  }
  std::vector<Allowance> allowances;
  for (std::size_t open = paragraph.find('`'); open != std::string::npos;) {
    const std::size_t close = paragraph.find('`', open + 1);
    if (close == std::string::npos) break;
    const std::string token = paragraph.substr(open + 1, close - open - 1);
    if (token.find('/') != std::string::npos) {
      allowances.push_back({token, {}});
    } else if (!allowances.empty() && (EndsWith(token, ".cpp") || EndsWith(token, ".h"))) {
      allowances.back().onlyIn.push_back(token);
    }
    open = paragraph.find('`', close + 1);
  }
  return allowances;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Include {
  std::string file;    // the including file, from src/: "screen/form.cpp"
  std::string folder;  // its folder, from src/: "screen", "" for src/ itself
  std::string header;  // as written: "control/control.h"
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

const fs::path kSource = fs::path(PLX_SOURCE_DIR) / "src";

// Every #include "..." of src/ (or, with "<" and '>', every #include <...>).
std::vector<Include> EveryInclude(const std::string& lead = "#include \"", char end = '"') {
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string file = fs::relative(entry.path(), kSource).generic_string();
    std::istringstream in(ReadAll(entry.path()));
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line.compare(start, lead.size(), lead) != 0) continue;
      const std::size_t open = start + lead.size();
      const std::size_t close = line.find(end, open);
      includes.push_back({file, FolderOf(file), line.substr(open, close - open)});
    }
  }
  std::sort(includes.begin(), includes.end(),
            [](const Include& a, const Include& b) { return a.file < b.file; });
  return includes;
}

fs::path ReadmeOf(const std::string& folder) {
  return (folder.empty() ? kSource : kSource / folder) / "README.md";
}

bool Allowed(const Include& include, const std::vector<Allowance>& allowances) {
  const std::string folder = FolderOf(include.header);
  if (folder == include.folder) return true;
  for (const Allowance& a : allowances) {
    const bool names =
        EndsWith(a.header, "/") ? folder + "/" == a.header : include.header == a.header;
    const bool here = a.onlyIn.empty() || std::find(a.onlyIn.begin(), a.onlyIn.end(),
                                                    NameOf(include.file)) != a.onlyIn.end();
    if (names && here) return true;
  }
  return false;
}

TEST(MayCall, ReadsTheEntriesOfTheParagraph) {
  struct Case {
    const char* what;
    std::string readme;
    bool found;
    std::vector<Allowance> allowances;
  };
  const Case cases[] = {
      {"no list", "# store/\n\nSee `screen/form.h`.\n", false, {}},
      {"headers and folders, over two lines",
       "# x/\n\nMay call: the `store/` (table), `screen/form.h`\n(`DrawForm`), "
       "`platform/int16.h`.\n",
       true,
       {{"store/", {}}, {"screen/form.h", {}}, {"platform/int16.h", {}}}},
      {"the paragraph ends at a blank line",
       "May call: `store/`.\n\nTests: `tests/store/`.\n",
       true,
       {{"store/", {}}}},
      {"file names restrict the entry before them",
       "May call: `screen/console_services.h`, only in `a.cpp` and `b.cpp`; `platform/`.\n",
       true,
       {{"screen/console_services.h", {"a.cpp", "b.cpp"}}, {"platform/", {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool found = false;
    EXPECT_EQ(MayCall(c.readme, found), c.allowances);
    EXPECT_EQ(found, c.found);
  }
}

TEST(Includes, EveryFolderWithSourcesHasAReadmeThatSaysWhatItMayCall) {
  std::map<std::string, bool> folders;
  for (const Include& include : EveryInclude()) folders[include.folder] = true;
  ASSERT_FALSE(folders.empty()) << "no #include line found under " << kSource;
  for (const auto& [folder, unused] : folders) {
    const fs::path readme = ReadmeOf(folder);
    ASSERT_TRUE(fs::exists(readme)) << readme;
    bool found = false;
    MayCall(ReadAll(readme), found);
    EXPECT_TRUE(found) << readme << " has no paragraph starting with \"May call:\"";
  }
}

TEST(Includes, EveryEntryOfAMayCallListIsThere) {
  std::map<std::string, bool> folders;
  for (const Include& include : EveryInclude()) folders[include.folder] = true;
  for (const auto& [folder, unused] : folders) {
    bool found = false;
    for (const Allowance& a : MayCall(ReadAll(ReadmeOf(folder)), found)) {
      const fs::path named = kSource / a.header;
      EXPECT_TRUE(EndsWith(a.header, "/") ? fs::is_directory(named) : fs::is_regular_file(named))
          << ReadmeOf(folder) << " lists " << a.header << ", which is not under src/";
      const fs::path here = folder.empty() ? kSource : kSource / folder;
      for (const std::string& file : a.onlyIn) {
        EXPECT_TRUE(fs::is_regular_file(here / file)) << ReadmeOf(folder) << " allows " << a.header
                                                      << " in " << file << ", not in its folder";
      }
    }
  }
}

TEST(Includes, EveryFileIncludesOnlyItsOwnFolderAndWhatItsReadmeMayCall) {
  std::map<std::string, std::vector<Allowance>> lists;
  std::vector<std::string> faults;
  for (const Include& include : EveryInclude()) {
    if (!fs::exists(kSource / include.header)) {
      faults.push_back(include.file + " includes " + include.header + ", no file under src/");
      continue;
    }
    if (!lists.contains(include.folder)) {
      bool found = false;
      lists[include.folder] = MayCall(ReadAll(ReadmeOf(include.folder)), found);
    }
    if (!Allowed(include, lists[include.folder])) {
      faults.push_back(include.file + " includes " + include.header + ", which " +
                       ReadmeOf(include.folder).lexically_relative(PLX_SOURCE_DIR).string() +
                       " does not list under \"May call:\"");
    }
  }
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// <iostream> sets up the standard streams and their locale before main, in every run,
// whether or not it uses them: about 0.3 ms and 0.6 MB of each start.
TEST(Includes, NoFileIncludesIostream) {
  for (const Include& include : EveryInclude("#include <", '>')) {
    EXPECT_NE(include.header, "iostream") << include.file;
  }
}

// The order of the layers, whatever a README says.
struct Rule {
  const char* folder;               // this folder and those below it
  const char* mustNot;              // include from this folder
  std::vector<std::string> except;  // "header" anywhere, or "header in file"
};

void PrintTo(const Rule& rule, std::ostream* out) {
  *out << "src/" << rule.folder << " includes nothing from " << rule.mustNot;
}

class LayerOrder : public ::testing::TestWithParam<Rule> {};

TEST_P(LayerOrder, Holds) {
  const Rule& rule = GetParam();
  const std::string folder = rule.folder;
  for (const Include& include : EveryInclude()) {
    if (include.folder != folder && include.folder.rfind(folder + "/", 0) != 0) continue;
    if (include.header.rfind(rule.mustNot, 0) != 0) continue;
    const std::string here = include.header + " in " + NameOf(include.file);
    const bool excepted =
        std::find(rule.except.begin(), rule.except.end(), here) != rule.except.end();
    EXPECT_TRUE(excepted) << include.file << " includes " << include.header;
  }
}

// The console services are declared in screen/ and implemented in platform/: the three
// files that implement them are the only ones of the platform that see their headers,
// each its own.
const std::vector<std::string> kImplementations = {
    "screen/console_screen.h in console_screen.cpp",
    "screen/console_system.h in console_system.cpp",
    "screen/console_files.h in text_file.cpp",
};

INSTANTIATE_TEST_SUITE_P(
    Subsystems, LayerOrder,
    ::testing::Values(Rule{"screen", "control/", {}}, Rule{"screen", "interaction/", {}},
                      Rule{"screen", "editors/", {}}, Rule{"editors", "store/", {}},
                      Rule{"editors", "control/", {}}, Rule{"store", "editors/", {}},
                      Rule{"platform", "store/", {}}, Rule{"platform", "control/", {}},
                      Rule{"platform", "interaction/", {}}, Rule{"platform", "editors/", {}},
                      Rule{"platform", "screen/", kImplementations}));

// Only the store and the control touch files: the screen, the interaction loops and the
// editors work on the screen and the keys alone.
INSTANTIATE_TEST_SUITE_P(Files, LayerOrder,
                         ::testing::Values(Rule{"screen", "screen/console_files.h", {}},
                                           Rule{"interaction", "screen/console_files.h", {}},
                                           Rule{"editors", "screen/console_files.h", {}}));

// The platform's rooms, each on those below it: the console at the bottom, the files and
// the headless display on it, the displays for people on the console alone (and the entry
// their module exports), the frame on top of everything but the displays it loads.
const std::vector<std::string> kModuleEntry = {
    "platform/frame/display_module.h in terminal_display.cpp",
    "platform/frame/display_module.h in window_display.cpp",
};

INSTANTIATE_TEST_SUITE_P(PlatformRooms, LayerOrder,
                         ::testing::Values(Rule{"platform/console", "platform/files/", {}},
                                           Rule{"platform/console", "platform/headless/", {}},
                                           Rule{"platform/console", "platform/frame/", {}},
                                           Rule{"platform/console", "platform/terminal/", {}},
                                           Rule{"platform/console", "platform/window/", {}},
                                           Rule{"platform/files", "platform/headless/", {}},
                                           Rule{"platform/files", "platform/frame/", {}},
                                           Rule{"platform/files", "platform/terminal/", {}},
                                           Rule{"platform/files", "platform/window/", {}},
                                           Rule{"platform/headless", "platform/files/", {}},
                                           Rule{"platform/headless", "platform/frame/", {}},
                                           Rule{"platform/headless", "platform/terminal/", {}},
                                           Rule{"platform/headless", "platform/window/", {}},
                                           Rule{"platform/terminal", "platform/files/", {}},
                                           Rule{"platform/terminal", "platform/headless/", {}},
                                           Rule{"platform/terminal", "platform/frame/",
                                                kModuleEntry},
                                           Rule{"platform/terminal", "platform/window/", {}},
                                           Rule{"platform/window", "platform/files/", {}},
                                           Rule{"platform/window", "platform/headless/", {}},
                                           Rule{"platform/window", "platform/frame/", kModuleEntry},
                                           Rule{"platform/window", "platform/terminal/", {}},
                                           Rule{"platform/frame", "platform/terminal/", {}},
                                           Rule{"platform/frame", "platform/window/", {}},
                                           // The pictures' module is loaded, never included.
                                           Rule{"platform/console", "platform/picture/", {}},
                                           Rule{"platform/headless", "platform/picture/", {}},
                                           Rule{"platform/frame", "platform/picture/", {}}));

}  // namespace
}  // namespace plx
