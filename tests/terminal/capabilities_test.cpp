// What the terminal display takes from the terminal's name and environment (which
// emulators are asked, how edges are drawn, the colour depth), and how it reads the
// answers to its mode requests.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_probe.h"

namespace plx::terminal {
namespace {

// Feeds hand-made environments and reply bytes to the functions that decide how a terminal is
// treated, so no real terminal is needed. From turns a map into the variable lookup that TraitsOf
// and ColoursOf take. The mode tests follow one exchange in pieces: the request that is sent, the
// reports parsed out of the reply, the states that make a mode usable, and the answer that ends
// the wait. The tests share no state, so their order does not matter.
Environment From(const std::map<std::string, std::string>& variables) {
  // Captured by copy, so the returned function owns the strings and the pointers it hands out last
  // as long as it does. A variable not in the map gives null, as getenv does, not an empty string.
  return [variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

// The rows below fill the fields by position, so a new field or another order changes what they
// mean. The name becomes part of the test's name and must be unique, without spaces or
// punctuation.
struct EmulatorCase {
  const char* name;
  std::map<std::string, std::string> environment;
  bool asked;
  bool linuxConsole;
  EdgeStyle edges;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EmulatorCase; a failure then prints the row's name.
void PrintTo(const EmulatorCase& c, std::ostream* out) {
  *out << c.name;
}

class Emulators : public ::testing::TestWithParam<EmulatorCase> {};

TEST_P(Emulators, AskedOnlyWhereKnownToAnswerAndEdgesDrawnAsTheyHoldTogether) {
  const EmulatorCase& c = GetParam();
  const TerminalTraits traits = TraitsOf(From(c.environment));
  EXPECT_EQ(traits.answersModeRequests, c.asked);
  EXPECT_EQ(traits.linuxConsole, c.linuxConsole);
  EXPECT_EQ(traits.edges, c.edges);
}

// The rows with several variables settle which one wins. XTERM_VERSION gets an xterm asked while
// the name xterm alone does not, but TERM=st outweighs it. A multiplexer passes on variables of
// the terminal around it, so with TMUX set XTERM_VERSION no longer counts.
INSTANTIATE_TEST_SUITE_P(
    Terminals, Emulators,
    ::testing::Values(
        EmulatorCase{"Xterm",
                     {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}},
                     true,
                     false,
                     EdgeStyle::kThinBlocks},
        EmulatorCase{
            "XtermNameAlone", {{"TERM", "xterm-256color"}}, false, false, EdgeStyle::kThinBlocks},
        EmulatorCase{"RxvtUnicode",
                     {{"TERM", "rxvt-unicode-256color"}},
                     true,
                     false,
                     EdgeStyle::kThinBlocks},
        EmulatorCase{"St", {{"TERM", "st-256color"}}, false, false, EdgeStyle::kLineDrawing},
        EmulatorCase{"StCalledXterm",
                     {{"TERM", "st"}, {"XTERM_VERSION", "XTerm(379)"}},
                     false,
                     false,
                     EdgeStyle::kLineDrawing},
        EmulatorCase{"Mlterm",
                     {{"TERM", "xterm"}, {"MLTERM", "3.9.3"}},
                     true,
                     false,
                     EdgeStyle::kLineDrawing},
        EmulatorCase{"Vte",
                     {{"TERM", "xterm-256color"}, {"VTE_VERSION", "7200"}},
                     true,
                     false,
                     EdgeStyle::kThinBlocks},
        EmulatorCase{"TmuxInsideXterm",
                     {{"TERM", "tmux-256color"}, {"TMUX", "/tmp/t,1,0"}, {"XTERM_VERSION", "X"}},
                     false,
                     false,
                     EdgeStyle::kThinBlocks},
        EmulatorCase{"XtermNameInsideTmux",
                     {{"TERM", "xterm"}, {"TMUX", "/tmp/t,1,0"}, {"XTERM_VERSION", "X"}},
                     false,
                     false,
                     EdgeStyle::kThinBlocks},
        EmulatorCase{"GnuScreen",
                     {{"TERM", "screen"}, {"STY", "1.pts-0"}},
                     false,
                     false,
                     EdgeStyle::kThinBlocks},
        EmulatorCase{"LinuxConsole", {{"TERM", "linux"}}, false, true, EdgeStyle::kLineDrawing},
        EmulatorCase{"Vt100", {{"TERM", "vt100"}}, false, false, EdgeStyle::kThinBlocks},
        EmulatorCase{"Nothing", {}, false, false, EdgeStyle::kThinBlocks}),
    [](const auto& tested) { return std::string(tested.param.name); });

// An RGB flag, 0x1000000 (2 to the 24th) colours or a COLORTERM of truecolor or 24bit each give
// direct colour, the last even over a count of 8. Otherwise the count is rounded down to a
// supported depth: 88 becomes 16.
TEST(ColourDepth, FromTheDescriptionAndColorterm) {
  const struct {
    const char* what;
    bool rgb;
    int colours;
    const char* colorterm;
    ColourMode expected;
  } cases[] = {
      {"RGB flag", true, 256, nullptr, ColourMode::kDirect},
      {"sixteen million", false, 0x1000000, nullptr, ColourMode::kDirect},
      {"COLORTERM=truecolor", false, 256, "truecolor", ColourMode::kDirect},
      {"COLORTERM=24bit", false, 8, "24bit", ColourMode::kDirect},
      {"COLORTERM of another kind", false, 256, "rxvt-xpm", ColourMode::kAnsi256},
      {"256", false, 256, nullptr, ColourMode::kAnsi256},
      {"88 is no 256", false, 88, nullptr, ColourMode::kAnsi16},
      {"16", false, 16, nullptr, ColourMode::kAnsi16},
      {"8", false, 8, nullptr, ColourMode::kAnsi8},
      {"none (-1)", false, -1, nullptr, ColourMode::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> environment;
    // Left out of the map when null, so that those rows test an unset variable.
    if (c.colorterm != nullptr) environment["COLORTERM"] = c.colorterm;
    EXPECT_EQ(ColoursOf(c.rgb, c.colours, From(environment)), c.expected);
  }
}

// The device attributes are asked for last: terminals answer in order, so their answer shows that
// no mode report is still to come.
TEST(ModeRequests, AskEachModeThenTheDeviceAttributes) {
  EXPECT_EQ(ModeRequests({1000, 1016}), "\x1b[?1000$p\x1b[?1016$p\x1b[c");
}

TEST(ModeRequests, AnswersAreReadWhateverComesAroundThem) {
  // The number after the semicolon is the state. The stray x in front and the attributes answer at
  // the end must not disturb the reports between them.
  const auto reports = ParseModeReports(
      "x\x1b[?1000;2$y\x1b[?1006;1$y\x1b[?1016;0$y\x1b[?9;4$y\x1b[?7;5$y\x1b[?1;2c");
  EXPECT_EQ(reports.at(1000), ModeState::kReset);
  EXPECT_EQ(reports.at(1006), ModeState::kSet);
  EXPECT_EQ(reports.at(1016), ModeState::kNotRecognised);
  EXPECT_EQ(reports.at(9), ModeState::kPermanentlyReset);
  EXPECT_EQ(reports.count(7), 0u) << "5 is no state";
  EXPECT_EQ(reports.count(1), 0u) << "the device attributes are no mode";
  EXPECT_TRUE(ParseModeReports("\x1b[?1000;2$").empty()) << "cut short";
}

// A mode is usable when it is on or can be switched on, so permanently set counts and permanently
// reset does not. No answer counts as no.
TEST(ModeRequests, WhichStatesLetTheModeBeUsed) {
  const struct {
    ModeState state;
    bool available;
  } cases[] = {{ModeState::kUnanswered, false},
               {ModeState::kNotRecognised, false},
               {ModeState::kSet, true},
               {ModeState::kReset, true},
               {ModeState::kPermanentlySet, true},
               {ModeState::kPermanentlyReset, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(ModeAvailable(c.state), c.available);
  }
}

// The closing c is what counts: the third input has the start of an attributes answer but not its
// end, so the wait goes on.
TEST(ModeRequests, TheWaitEndsWithTheDeviceAttributes) {
  EXPECT_FALSE(AttributesAnswered(""));
  EXPECT_FALSE(AttributesAnswered("\x1b[?1000;2$y"));
  EXPECT_FALSE(AttributesAnswered("\x1b[?64;1;2"));
  EXPECT_TRUE(AttributesAnswered("\x1b[?1000;2$y\x1b[?64;1;2;6c"));
  EXPECT_TRUE(AttributesAnswered("\x1b[?6c"));
}

}  // namespace
}  // namespace plx::terminal
