/*
 * Turns the command line into a CaptureOptions or one message for the user. ParseCaptureOptions
 * looks for help and version first, then finds each --name=value in the Setters table and hands
 * the value to that row's function, which checks it and writes its fields. Rules that join several
 * options wait in CheckTogether until the whole list is read, so arguments may come in any order.
 * Errors travel as strings, empty for success, and the first one ends parsing. The readback
 * setting and the help text stand apart from that path.
 */
#include "capture/capture_options.h"

#include <set>
#include <string_view>
#include <vector>

#include "demo/option_values.h"
#include "platform/words/system_words.h"

namespace {

// Only text is folded to lower case, so tail must be written in lower case: CLIP.MP4 ends with
// .mp4. Folding covers A to Z alone and does not depend on the locale.
bool EndsWith(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// The items of a comma-separated list, empty ones included.
std::vector<std::string_view> SplitCommas(std::string_view value) {
  // n commas give n + 1 items: 5,,7 yields 5, an empty item and 7, and an empty value yields one
  // empty item. The items are views into value, so its text must outlive them.
  std::vector<std::string_view> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    items.push_back(value.substr(start, comma == std::string_view::npos ? value.npos : comma - start));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

// Whether the sides must be even depends on the output, so CheckTogether decides that.
std::string SetSize(std::string_view value, CaptureOptions& o) {
  return ReadSize(value, MinFrameSide, MaxFrameSide, o.Width, o.Height);
}

std::string SetFps(std::string_view value, CaptureOptions& o) {
  int64_t fps = 0;
  if (!ParseWholeNumber(value, 1, MaxFps, &fps))
    return "--fps wants a whole number of frames per second from 1 to " + std::to_string(MaxFps) + ", not '" +
           std::string(value) + "'";
  o.Fps = static_cast<int>(fps);
  return {};
}

std::string SetOut(std::string_view value, CaptureOptions& o) {
  // The ending alone picks the output. The length tests refuse a bare / or .mp4, and the /.mp4
  // tests refuse paths such as clips/.mp4, which have no name before the ending.
  if (EndsWith(value, "/") && value.size() > 1) {
    o.Output = CaptureOutput::PngFolder;
  } else if (EndsWith(value, ".mp4") && value.size() > 4 && !EndsWith(value, "/.mp4")) {
    o.Output = CaptureOutput::Mp4;
  } else if (EndsWith(value, ".webm") && value.size() > 5 && !EndsWith(value, "/.webm")) {
    o.Output = CaptureOutput::Webm;
  } else if (EndsWith(value, ".mkv") && value.size() > 4 && !EndsWith(value, "/.mkv")) {
    o.Output = CaptureOutput::MkvSegment;
  } else if (EndsWith(value, ".ts") && value.size() > 3 && !EndsWith(value, "/.ts")) {
    o.Output = CaptureOutput::TsSegment;
  } else {
    return "--out wants FILE.mp4, FILE.webm, a segment FILE.mkv or FILE.ts, or a folder ending in / for PNG "
           "pictures, not '" +
           std::string(value) + "'";
  }
  o.Out = std::string(value);
  return {};
}

std::string SetFrames(std::string_view value, CaptureOptions& o) {
  o.Frames.clear();
  std::set<std::string_view> seen;
  for (const std::string_view item : SplitCommas(value)) {
    int64_t time = 0;
    if (!ParseWholeNumber(item, 0, MaxFrameTimeMs, &time))
      return "--frames wants demo times in whole milliseconds (0 to " + std::to_string(MaxFrameTimeMs) +
             ") separated by commas, not '" + std::string(item) + "'";
    // Repeats are found by the text as written, which also names the picture file: 500,500 gives
    // one request, in the place of the first. seen holds views into value, valid for the length of
    // this call.
    if (seen.insert(item).second) o.Frames.push_back(FrameRequest{static_cast<uint32_t>(time), std::string(item)});
  }
  return {};
}

std::string SetPostProcess(std::string_view value, CaptureOptions& o) {
  return ReadOnOff("postprocess", value, o.PostProcess);
}

// Upload quality.
std::string SetSupersample(std::string_view value, CaptureOptions& o) {
  int64_t factor = 0;
  if (!ParseWholeNumber(value, 1, MaxSupersample, &factor))
    return "--supersample wants a whole number from 1 to " + std::to_string(MaxSupersample) + ", not '" +
           std::string(value) + "'";
  o.Supersample = static_cast<int>(factor);
  return {};
}

std::string SetQuality(std::string_view value, CaptureOptions& o) {
  if (value == "standard") o.Quality = CaptureQuality::Standard;
  else if (value == "upload") o.Quality = CaptureQuality::Upload;
  else return "--quality wants standard or upload, not '" + std::string(value) + "'";
  return {};
}

// --range=FIRST-LAST or --range=FIRST- (to the demo's end), frame numbers of the capture clock.
std::string SetRange(std::string_view value, CaptureOptions& o) {
  const size_t dash = value.find('-');
  int64_t first = 0, last = 0;
  // With no dash tail is empty too, as it is for 600-, so the dash is tested separately below;
  // otherwise a bare 600 would pass as an open range.
  const std::string_view tail = dash == std::string_view::npos ? std::string_view{} : value.substr(dash + 1);
  if (dash == std::string_view::npos || !ParseWholeNumber(value.substr(0, dash), 0, MaxRangeFrame, &first) ||
      (!tail.empty() && !ParseWholeNumber(tail, 0, MaxRangeFrame, &last)))
    return "--range wants FIRST-LAST or FIRST- (frame numbers from 0 to " + std::to_string(MaxRangeFrame) +
           ", for example --range=600-1199), not '" + std::string(value) + "'";
  // Both ends count, so 600-1199 is 600 frames and 600-600 is one.
  if (!tail.empty() && last < first)
    return "--range: the last frame " + std::to_string(last) + " comes before the first " + std::to_string(first);
  o.Ranged = true;
  o.RangeFirst = static_cast<uint64_t>(first);
  o.RangeToEnd = tail.empty();
  // RangeLast is a filler when RangeToEnd is set, so code using it must look at RangeToEnd first.
  o.RangeLast = o.RangeToEnd ? 0 : static_cast<uint64_t>(last);
  return {};
}

// --join=PART1,PART2,...: segment videos in the order they play.
std::string SetJoin(std::string_view value, CaptureOptions& o) {
  o.Join.clear();
  for (const std::string_view item : SplitCommas(value)) {
    // An empty item fails the ending test, so a stray comma is reported. Unlike with --frames, a
    // part named twice stays twice in the list.
    if (!(EndsWith(item, ".mkv") || EndsWith(item, ".ts")) || item.find('\n') != std::string_view::npos)
      return "--join wants segment videos FILE.mkv or FILE.ts separated by commas, not '" + std::string(item) + "'";
    o.Join.emplace_back(item);
  }
  return {};
}

std::string SetLossless(std::string_view value, CaptureOptions& o) {
  return ReadOnOff("lossless", value, o.Lossless);
}

std::string SetProgress(std::string_view value, CaptureOptions& o) {
  if (value == "frames") o.ProgressFrames = true;
  else if (value == "bar") o.ProgressFrames = false;
  else return "--progress wants bar or frames, not '" + std::string(value) + "'";
  return {};
}

// One row per option that takes a value. The function returns an empty string after storing the
// value, or the message to show. A new option needs a function, a row here and its help text, plus
// a check below if it depends on others.
struct Setter {
  std::string_view name;
  std::string (*set)(std::string_view, CaptureOptions&);
};
constexpr Setter Setters[] = {{"size", SetSize},   {"fps", SetFps},
                              {"out", SetOut},     {"frames", SetFrames},
                              {"postprocess", SetPostProcess},
                              // Upload quality.
                              {"supersample", SetSupersample}, {"quality", SetQuality},
                              // Segments
                              {"range", SetRange}, {"join", SetJoin}, {"lossless", SetLossless},
                              {"progress", SetProgress}};

std::string CheckSegmentsTogether(const CaptureOptions& o) {
  const bool segment = o.Output == CaptureOutput::MkvSegment || o.Output == CaptureOutput::TsSegment;
  // Joining returns before the rules for rendering, so those on --range and --lossless below are
  // not applied to it. A .ts output is refused here, though .ts parts may be joined.
  if (!o.Join.empty()) {
    if (o.Ranged || !o.Frames.empty())
      return "--join writes one video from segments: --range and --frames do not apply";
    if (o.Output != CaptureOutput::Mp4 && o.Output != CaptureOutput::MkvSegment)
      return "--join writes H.264 with the sound track: give --out=FILE.mp4 or FILE.mkv";
    return {};
  }
  if (o.Ranged && !o.Frames.empty()) return "--range and --frames do not go together";
  if (o.Ranged && !segment && o.Output != CaptureOutput::PngFolder)
    return "--range writes PNG pictures (--out=DIR/) or a segment video (--out=FILE.mkv or FILE.ts) to be joined "
           "with --join; an .mp4 or .webm holds the whole demo with its sound";
  // Only a true Lossless is tested, so --lossless=off raises no complaint with any output.
  if (o.Lossless && o.Output != CaptureOutput::Mp4 && !segment)
    return "--lossless applies to H.264 videos (.mp4, .mkv, .ts)";
  return {};
}

std::string CheckTogether(const CaptureOptions& o) {
  // Segment rules go first, so their message wins when several rules are broken.
  if (std::string error = CheckSegmentsTogether(o); !error.empty()) return error;
  if (!o.Frames.empty() && o.Output != CaptureOutput::PngFolder)
    return "--frames writes PNG pictures: give a folder, for example --out=frames/";
  // 801x600 is accepted for a PNG folder and refused for an .mp4, .webm or segment.
  if (o.Output != CaptureOutput::PngFolder && (o.Width % 2 != 0 || o.Height % 2 != 0))
    return "a video needs an even width and height, not " + std::to_string(o.Width) + "x" + std::to_string(o.Height);
  // Upload quality.
  if (o.Quality == CaptureQuality::Upload && o.Output == CaptureOutput::PngFolder)
    return "--quality sets the video encoder: give a video, for example --out=demo.mp4";
  return {};
}

}  // namespace

CaptureOptionsResult ParseCaptureOptions(const std::vector<std::string>& args) {
  CaptureOptionsResult result;
  // Help is searched for in the whole list before anything is checked, so it works beside a
  // mistyped option and wins over --version wherever it stands.
  for (const std::string& arg : args) {
    if (arg == "--help") {
      result.Options.Help = true;
      return result;
    }
  }
  for (const std::string& arg : args) {
    if (arg == "--version") {
      result.Options.Version = true;
      return result;
    }
  }
  // Names already used, without dashes. The views point into args or into the Setters table, both
  // of which outlive this set.
  std::set<std::string_view> given;
  for (const std::string& arg : args) {
    std::string_view text(arg);
    // These flags take no value, so they are matched whole; --strict=on falls through to the table
    // and is reported as unknown.
    if (text == "--strict" || text == "--reduce-flashing") {
      if (!given.insert(text.substr(2)).second) {
        result.Error = arg + " is given more than once";
        return result;
      }
      (text == "--strict" ? result.Options.Strict : result.Options.ReduceFlashing) = true;
      continue;
    }
    // The first = splits name from value, so a value may contain more: --out=a=b.mp4 sets out to
    // a=b.mp4.
    const size_t eq = text.find('=');
    if (text.substr(0, 2) != "--" || eq == std::string_view::npos) {
      result.Error = "'" + arg + "' is not an option; options are written --name=value (see --help)";
      return result;
    }
    // The text starts with --, so eq is at least 2 and the length cannot go below zero; --=5 gives
    // an empty name, reported as unknown.
    const std::string_view name = text.substr(2, eq - 2);
    const Setter* setter = nullptr;
    for (const Setter& s : Setters)
      if (s.name == name) setter = &s;
    if (setter == nullptr) {
      result.Error = "unknown option --" + std::string(name) + " (see --help)";
      return result;
    }
    // A second --fps is an error rather than a silent override, even if both values agree.
    if (!given.insert(setter->name).second) {
      result.Error = "--" + std::string(name) + " is given more than once";
      return result;
    }
    // The setter writes straight into result.Options, so after an error they may be half filled
    // and Error must be read first.
    result.Error = setter->set(text.substr(eq + 1), result.Options);
    if (!result.Error.empty()) return result;
  }
  // Runs after the loop because --range may come before the --out it depends on.
  result.Error = CheckTogether(result.Options);
  return result;
}

// An empty value counts as overlapped. On an unknown word synchronous keeps the caller's value and
// the message is returned.
std::string ReadCaptureReadback(std::string_view value, bool& synchronous) {
  if (value.empty() || value == "overlapped") {
    synchronous = false;
    return {};
  }
  if (value == "sync") {
    synchronous = true;
    return {};
  }
  return "QV_CAPTURE_READBACK wants overlapped or sync, not '" + std::string(value) + "'";
}

// Limits and defaults in the text, such as 1 to 4 for --supersample, are typed out and not taken
// from the constants, so the two must be changed together.
std::string CaptureUsage(const std::string& programName) {
  return "Usage: " + programName + " [--name=value ...]\n"
         "Renders the demo frame by frame on a steady clock (frame k at round(k * 1000 / fps) ms of\n"
         "demo time) into a video with the music as its sound track, or into PNG pictures.\n"
         "The demo's data (Quorvendalix.zlr, Quorvendalix.ogg) is looked for\n" +
         std::string(QvDataPlacesWords()) +
         ".\n"
         "QV_DATA_DIR, when set, is the only folder searched; the working directory is not.\n"
         "\n"
         "  --size=WxH          picture size (default 800x600)\n"
         "  --fps=N             frames per second of demo time (default 60)\n"
         "  --out=FILE.mp4      H.264 video with AAC sound (default quorvendalix.mp4)\n"
         "  --out=FILE.webm     VP9 video with Opus sound\n"
         "  --out=DIR/          every frame as DIR/frame_<number>.png\n"
         "  --frames=T1,T2,...  with --out=DIR/: only the frames at or just after these demo times\n"
         "                      (ms), saved as DIR/frame_<T>.png, T as written\n"
         "  --postprocess=on|off  the screen blur of the middle scenes (default on)\n"
         "  --reduce-flashing   flashes and strobes at most three a second, at half contrast: the\n"
         "                      frames the player shows with its --reduce-flashing\n"
         "  --supersample=N     render N times larger in each direction (1 to 4, default 1) and\n"
         "                      shrink each frame with a box filter: smoother edges, same picture\n"
         "  --quality=upload    video settings for a video site: H.264 -crf 12 -preset slow (VP9\n"
         "                      -crf 15 for .webm), 4:2:0, sound at 320 kb/s (default standard)\n"
         "  --range=FIRST-LAST  only frames FIRST to LAST (frame numbers at --fps, from 0), each the same\n"
         "                      as in a whole run; FIRST- runs to the demo's end. With --out=DIR/ or a\n"
         "                      segment video --out=FILE.mkv or FILE.ts (H.264, no sound)\n"
         "  --join=P1.ts,P2.ts,...  joins segment videos, in this order, into --out=FILE.mp4 (or\n"
         "                      .mkv) without re-encoding them, and adds the sound track once\n"
         "  --lossless=on|off   H.264 without loss (default off); frames decode to exactly what\n"
         "                      was encoded, however the video was cut into segments\n"
         "  --progress=bar|frames  bar: the usual progress (default); frames: one line\n"
         "                      'frame N' on standard output per frame written, for scripts\n"
         "  --strict            exit with code 3 when the demo gave a warning (a picture, the blur\n"
         "                      shader, the music or a font it played on without)\n"
         "  --help              this text\n"
         "  --version           the program's version\n"
         "\n"
         "Videos are made by the ffmpeg program, which must be on the PATH. The same options give\n"
         "the same files, byte for byte. Without SDL_VIDEODRIVER set, rendering is offscreen.\n"
         "Each frame is read while the next renders; QV_CAPTURE_READBACK=sync reads and writes\n"
         "every frame before the next (the same files, more slowly).\n"
         "For a 4K upload: --size=3840x2160 --quality=upload (--supersample=2 renders 7680x4320,\n"
         "within the render device's limit only on some drivers; a size it cannot render is named).\n";
}
