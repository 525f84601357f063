// The demo's command line: long options are read, bare words are left alone.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "demo/command_line.h"

namespace {

// Every field in one line, so that a case shows all it set and nothing else.
std::string Describe(const DemoCommandLine& o) {
  // Parts are appended in this fixed order, not in the order of the arguments, and each brings its
  // own leading space. With nothing set the text is empty, which is what the bare-word cases
  // expect.
  std::string text;
  if (o.Help) text += " help";
  if (o.Version) text += " version";
  if (o.Size) text += " size=" + std::to_string(o.Size->Width) + "x" + std::to_string(o.Size->Height);
  // Unset prints nothing, so leaving the option out can be told apart from an explicit --windowed.
  if (o.FullScreen) text += *o.FullScreen ? " fullscreen" : " windowed";
  if (o.VSync) text += *o.VSync ? " vsync=on" : " vsync=off";
  if (o.PostProcess) text += *o.PostProcess ? " postprocess=on" : " postprocess=off";
  if (o.NoDialog) text += " no-dialog";
  if (o.ReduceFlashing) text += " reduce-flashing";
  if (o.Loop) text += " loop";
  return text;
}

// A program path fills argv[0], as main would receive it, so the arguments under test start at
// index 1. The pointers borrow the strings in args, which outlive the call.
DemoCommandLineResult Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"/usr/games/quorvendalix"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return ParseDemoCommandLine(static_cast<int>(argv.size()), argv.data());
}

// An empty error marks a case that must succeed; options is compared only then.
struct Case {
  std::vector<std::string> args;
  std::string options;  // Describe() of the result when it is good
  std::string error;    // the start of the error when it is not
};

TEST(DemoCommandLine, ReadsOptionsAndLeavesBareWordsAlone) {
  // The sizes pin both limits as inclusive: 16 and 16384 pass, 15 and 16385 do not. --help wins
  // even when an unknown option stands before it and a bad size after it. With two faults and no
  // --help the first one is reported, as the last case shows. Names and values are case-sensitive,
  // and a single dash counts as a bare word.
  const Case cases[] = {
      {{}, "", ""},
      {{"DEBUG", "showfps", "-showfps", "NOVSYNC", "-h", "x=y"}, "", ""},
      {{"--help"}, " help", ""},
      {{"--bogus", "--help", "--size=1x1"}, " help", ""},
      {{"--version"}, " version", ""},
      {{"--size=1280x720", "DEBUG"}, " size=1280x720", ""},
      {{"--size=16x16384"}, " size=16x16384", ""},
      {{"--fullscreen"}, " fullscreen", ""},
      {{"--windowed"}, " windowed", ""},
      {{"--vsync=on", "--postprocess=off"}, " vsync=on postprocess=off", ""},
      {{"--vsync=off", "--postprocess=on"}, " vsync=off postprocess=on", ""},
      {{"--no-dialog", "--reduce-flashing", "--loop"}, " no-dialog reduce-flashing loop", ""},
      {{"--bogus"}, "", "unknown option --bogus"},
      {{"--bogus=3"}, "", "unknown option --bogus"},
      {{"--LOOP"}, "", "unknown option --LOOP"},
      {{"--"}, "", "unknown option --"},
      {{"DEBUG", "--loop", "--debug"}, "", "unknown option --debug"},
      {{"--size=15x600"}, "", "--size wants WIDTHxHEIGHT"},
      {{"--size=800x16385"}, "", "--size wants WIDTHxHEIGHT"},
      {{"--size=+800x600"}, "", "--size wants WIDTHxHEIGHT"},
      {{"--size=800X600"}, "", "--size wants WIDTHxHEIGHT"},
      {{"--size=800x"}, "", "--size wants WIDTHxHEIGHT"},
      {{"--size=99999999999x600"}, "", "--size wants WIDTHxHEIGHT"},
      {{"--size=800x600x2"}, "", "--size wants WIDTHxHEIGHT"},
      {{"--size"}, "", "--size wants a value"},
      {{"--vsync"}, "", "--vsync wants a value"},
      {{"--vsync=yes"}, "", "--vsync wants on or off"},
      {{"--postprocess=ON"}, "", "--postprocess wants on or off"},
      {{"--loop=1"}, "", "--loop takes no value"},
      {{"--fullscreen="}, "", "--fullscreen takes no value"},
      {{"--loop", "--loop"}, "", "--loop is given more than once"},
      {{"--size=800x600", "--size=640x480"}, "", "--size is given more than once"},
      {{"--fullscreen", "--windowed"}, "", "--fullscreen and --windowed exclude each other"},
      {{"--size=x", "--bogus"}, "", "--size wants WIDTHxHEIGHT"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    const DemoCommandLineResult r = Parse(c.args);
    if (c.error.empty()) {
      EXPECT_EQ(r.Error, "") << line;
      EXPECT_EQ(Describe(r.Options), c.options) << line;
    } else {
      // Searching backwards from position 0 can match only at the front, so this is a prefix test
      // and the rest of the message may change freely.
      EXPECT_EQ(r.Error.rfind(c.error, 0), 0u) << line << " gave: " << r.Error;
      EXPECT_EQ(r.Error.find('\n'), std::string::npos) << "one line:" << line;
    }
  }
}

TEST(DemoCommandLine, UsageNamesEveryWordAndOption) {
  const std::string usage = DemoUsage("quorvendalix");
  for (const char* item : {"DEBUG", "SHOWFPS", "NOVSYNC", "--size=WxH", "--fullscreen", "--windowed", "--vsync=on|off",
                           "--postprocess=on|off", "--no-dialog", "--reduce-flashing", "--loop", "--help", "--version",
                           "Escape", "QV_DATA_DIR", "QV_MESSAGEBOX"})
    EXPECT_NE(usage.find(item), std::string::npos) << item;
  // Each option named in the usage is one the parser takes.
  std::smatch m;
  // The pattern needs two spaces before an option, so the layout of the usage text matters here.
  // The match points into rest, which is why arg is built before rest is replaced by what follows
  // the match.
  std::string rest = usage;
  int checked = 0;
  while (std::regex_search(rest, m, std::regex(R"(  (--[a-z-]+)(=\S+)?)"))) {
    std::string arg = m[1].str();
    // Placeholders are not valid values: "=WxH" becomes "=800x600", and "=on|off" becomes "=on".
    if (m[2].matched) arg += m[2].str() == "=WxH" ? "=800x600" : "=on";
    EXPECT_EQ(Parse({arg}).Error, "") << arg;
    rest = m.suffix();
    ++checked;
  }
  // Without the count, a changed layout that matches nothing would pass unnoticed. Adding an
  // option to the usage means raising it.
  EXPECT_EQ(checked, 10);
}

// The whole string must match, so a trailing newline or a suffix after the third number fails.
TEST(DemoCommandLine, VersionLineIsProgramAndDottedNumber) {
  EXPECT_TRUE(std::regex_match(VersionLine("quorvendalix"), std::regex(R"(quorvendalix [0-9]+\.[0-9]+\.[0-9]+)")))
      << VersionLine("quorvendalix");
}

}  // namespace
