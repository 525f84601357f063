/*
 * Reads the long options into a DemoCommandLine and supplies the help and version texts.
 * ParseDemoCommandLine walks the arguments and hands those that start with two dashes to
 * ReadOption, which looks the name up in the Options table and calls that row's function. A value
 * setter reports a mistake as a text, and an empty text means success. The first such text becomes
 * the result's Error, while the set of groups seen, shared across the whole walk, catches repeats
 * and contradictions.
 */
#include "demo/command_line.h"

#include <set>
#include <string_view>

#include "demo/option_values.h"
#include "qv_version.h"
#include "platform/words/system_words.h"

// Starts with nothing asked for. ParseDemoCommandLine fills a result of its own and does not touch
// this one.
DemoCommandLine CommandLine;

namespace {

using Setter = std::string (*)(std::string_view value, DemoCommandLine& o);

// Reads into a local first, so a bad value leaves o.Size empty instead of half set.
std::string SetSize(std::string_view value, DemoCommandLine& o) {
  WindowSize size;
  std::string error = ReadSize(value, MinWindowSide, MaxWindowSide, size.Width, size.Height);
  if (error.empty()) o.Size = size;
  return error;
}

// The target changes only on success. Being optional, it keeps a given "off" apart from an option
// that was not given; name is passed on for the error text.
std::string OnOff(std::string_view name, std::string_view value, std::optional<bool>& target) {
  bool flag = false;
  std::string error = ReadOnOff(name, value, flag);
  if (error.empty()) target = flag;
  return error;
}

std::string SetVSync(std::string_view value, DemoCommandLine& o) { return OnOff("vsync", value, o.VSync); }
std::string SetPostProcess(std::string_view value, DemoCommandLine& o) {
  return OnOff("postprocess", value, o.PostProcess);
}

// Each row sets exactly one of withValue and flag. ReadOption tests flag first and otherwise calls
// withValue unchecked, so a row with both null would crash.
struct Option {
  std::string_view name;
  Setter withValue;                   // null: a flag, written without '='
  void (*flag)(DemoCommandLine& o);   // null: takes a value
  std::string_view group;             // options of one group exclude each other
};

// An option that takes a value also needs a look at the hint in ReadOption, which offers on|off
// for every name but size.
constexpr Option Options[] = {
    {"help", nullptr, [](DemoCommandLine& o) { o.Help = true; }, "help"},
    {"version", nullptr, [](DemoCommandLine& o) { o.Version = true; }, "version"},
    {"size", SetSize, nullptr, "size"},
    {"fullscreen", nullptr, [](DemoCommandLine& o) { o.FullScreen = true; }, "screen"},
    {"windowed", nullptr, [](DemoCommandLine& o) { o.FullScreen = false; }, "screen"},
    {"vsync", SetVSync, nullptr, "vsync"},
    {"postprocess", SetPostProcess, nullptr, "postprocess"},
    {"no-dialog", nullptr, [](DemoCommandLine& o) { o.NoDialog = true; }, "no-dialog"},
    {"reduce-flashing", nullptr, [](DemoCommandLine& o) { o.ReduceFlashing = true; }, "reduce-flashing"},
    {"loop", nullptr, [](DemoCommandLine& o) { o.Loop = true; }, "loop"},
};

// The match is exact, including letter case. The pointer leads into the constant table and stays
// valid for the whole run.
const Option* FindOption(std::string_view name) {
  for (const Option& option : Options)
    if (option.name == name) return &option;
  return nullptr;
}

// One argument that starts with "--"; returns the error, empty when it was good.
std::string ReadOption(std::string_view arg, std::set<std::string_view>& groupsSeen, DemoCommandLine& o) {
  // For --size=1280x720 eq is 6, so the name is the 4 characters from position 2 and the value
  // starts at 7. Without '=' the name runs to the end; a lone "--" gives an empty name, which is
  // reported as unknown.
  const size_t eq = arg.find('=');
  const std::string_view name = arg.substr(2, eq == std::string_view::npos ? arg.npos : eq - 2);
  const Option* option = FindOption(name);
  if (option == nullptr) return "unknown option --" + std::string(name);
  // insert yields false when the group is already in the set, so --windowed after --fullscreen
  // fails here, and so does --loop given twice. The set holds views of the table's literals, which
  // outlive it.
  if (!groupsSeen.insert(option->group).second) {
    if (option->group == "screen") return "--fullscreen and --windowed exclude each other; give one of them once";
    return "--" + std::string(name) + " is given more than once";
  }
  if (option->flag != nullptr) {
    // The test is for the '=' itself, so --loop= is refused too, although nothing follows it.
    if (eq != std::string_view::npos) return "--" + std::string(name) + " takes no value";
    option->flag(o);
    return {};
  }
  if (eq == std::string_view::npos)
    return "--" + std::string(name) + " wants a value: --" + std::string(name) + "=" +
           (name == "size" ? "WIDTHxHEIGHT" : "on|off");
  // For --vsync= this passes an empty value on; judging it is left to the reader behind the
  // setter.
  return option->withValue(arg.substr(eq + 1), o);
}

}  // namespace

// After the first mistake the walk goes on without applying further options, because a later
// --help still has to be found. Options read before the mistake remain in the result, so look at
// Error before using them.
DemoCommandLineResult ParseDemoCommandLine(int argc, const char* const* argv) {
  DemoCommandLineResult result;
  std::set<std::string_view> groupsSeen;
  for (int i = 1; i < argc; ++i) {
    // A null entry becomes an empty argument, which the next line skips like a bare word.
    const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
    // An argument with a single dash, such as -x, is passed over here too and raises no error.
    if (arg.substr(0, 2) != "--") continue;  // a bare word such as DEBUG
    // Only the exact spelling counts: --help=1 goes on to ReadOption, which answers that it takes
    // no value.
    if (arg == "--help") {
      // Help wins over anything else on the line, also over a mistake.
      result.Options = DemoCommandLine{};
      // Set on fresh options, so nothing given earlier on the line survives beside Help.
      result.Options.Help = true;
      result.Error.clear();
      return result;
    }
    if (result.Error.empty()) result.Error = ReadOption(arg, groupsSeen, result.Options);
  }
  return result;
}

std::string VersionLine(const std::string& programName) { return programName + " " + QV_VERSION; }

// Nothing ties this text to the Options table, so a new or renamed option has to be entered here
// by hand. The picture folder and the data places come from functions, which is why the literal is
// broken up around them.
std::string DemoUsage(const std::string& programName) {
  return "Usage: " + programName + " [WORD ...] [--option ...]\n"
         "Plays Quorvendalix, a 96-second real-time 3-D demo with music. Without options a small\n"
         "setup dialog asks for the display mode, full screen, vertical sync and post-processing.\n"
         "\n"
         "Photosensitivity warning: the demo flashes white and strobes black on the beat, up to\n"
         "about twelve times a second. --reduce-flashing (or \"reduce flashing\" in the dialog)\n"
         "limits every flash and strobe to three a second at half their contrast.\n"
         "\n"
         "Words (any letter case; an argument that begins with the word counts):\n"
         "  DEBUG      no dialog: an 800x600 window, no vertical sync, post-processing on\n"
         "  SHOWFPS    draw the frame rate in the corner\n"
         "  NOVSYNC    no vertical sync, in a window and full screen (as --vsync=off)\n"
         "\n"
         "Options:\n"
         "  --size=WxH            picture size in pixels (for example 1280x720); full screen keeps\n"
         "                        the desktop's mode and scales the picture to it\n"
         "  --fullscreen          full screen\n"
         "  --windowed            in a window\n"
         "  --vsync=on|off        wait for the vertical retrace\n"
         "  --postprocess=on|off  the screen blur of the middle scenes\n"
         "  --no-dialog           start at once with the options given, without the setup dialog\n"
         "  --reduce-flashing     flashes and strobes at most three a second, at half contrast\n"
         "  --loop                start again from the beginning when the demo ends\n"
         "  --help                this text\n"
         "  --version             the program's version\n"
         "\n"
         "Keys: in the dialog Enter or Alt+E starts and Escape or Alt+N ends; during the demo\n"
         "Escape (or closing the window) ends it, Alt+Enter switches between window and full\n"
         "screen, Space pauses and resumes (picture and music), F12 saves the picture as a PNG\n"
         "named with the demo time, in " + std::string(QvPicturesFolderWords()) + ".\n"
         "\n"
         "Environment:\n"
         "  QV_DATA_DIR        the only folder searched for Quorvendalix.zlr, Quorvendalix.ogg and\n"
         "                     setup-background.png; when unset they are looked for\n"
         "                     " + std::string(QvDataPlacesWords()) + "\n"
         "  QV_MESSAGEBOX=stderr  print message boxes instead of waiting for a click\n"
         "  QV_BACKEND=null    draw nothing (recording null device, for tests)\n"
         "  QV_TIMING=1        print the video driver at start, and each scene's start, frame\n"
         "                     rate and driver work per frame when the demo ends\n"
         "  QV_UI_SCREENSHOT=FILE.png  the setup dialog saves a picture of itself\n"
         "  SDL_VIDEODRIVER, SDL_AUDIODRIVER  SDL's choice of video and audio output; only\n"
         "                     SDL_VIDEODRIVER=offscreen (or dummy) plays without showing a window:\n"
         "                     when no display can be reached, the demo stops with the reason\n"
         "\n"
         "quorvendalix-capture renders the demo to a video or pictures instead.\n";
}
