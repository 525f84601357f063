/*
 * Checks how a list of command-line arguments turns into capture options or into an error text.
 * The tests send their arguments through Parse and treat an empty Error as acceptance, so the
 * tests of good values look at it before the options. Refusals are kept in tables that pair a
 * command line with a piece of the expected message, so the rest of the wording may change freely.
 * The last test covers a separate reader for an environment value, which returns its error text
 * and hands its result back through a reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_options.h"

namespace {

// A braced list at the call builds the vector, so Parse({}) is a command line without arguments.
CaptureOptionsResult Parse(std::vector<std::string> args) { return ParseCaptureOptions(args); }

TEST(CaptureOptions, DefaultsWithoutArguments) {
  const CaptureOptionsResult r = Parse({});
  ASSERT_EQ(r.Error, "");
  EXPECT_EQ(r.Options.Width, 800);
  EXPECT_EQ(r.Options.Height, 600);
  EXPECT_EQ(r.Options.Fps, 60);
  // Without --out the output is an mp4, which is why tables further down can leave --out away and
  // still meet the rules for videos.
  EXPECT_EQ(r.Options.Output, CaptureOutput::Mp4);
  EXPECT_TRUE(r.Options.PostProcess);
  EXPECT_TRUE(r.Options.Frames.empty());
  EXPECT_FALSE(r.Options.Help);
  EXPECT_FALSE(r.Options.Strict);
  EXPECT_FALSE(r.Options.ReduceFlashing);
}

TEST(CaptureOptions, GoodValuesAreTaken) {
  const CaptureOptionsResult r =
      Parse({"--size=160x120", "--fps=25", "--strict", "--out=shots/", "--frames=0,0500,13000", "--postprocess=off",
             "--reduce-flashing"});
  ASSERT_EQ(r.Error, "");
  EXPECT_TRUE(r.Options.Strict);
  EXPECT_TRUE(r.Options.ReduceFlashing);
  EXPECT_EQ(r.Options.Width, 160);
  EXPECT_EQ(r.Options.Height, 120);
  EXPECT_EQ(r.Options.Fps, 25);
  EXPECT_EQ(r.Options.Out, "shots/");
  EXPECT_EQ(r.Options.Output, CaptureOutput::PngFolder);
  EXPECT_FALSE(r.Options.PostProcess);
  // Entries 1 and 2 are read below, so a shorter list has to stop the test first.
  ASSERT_EQ(r.Options.Frames.size(), 3u);
  // The leading zero does not make the number octal: 0500 is 500 ms, not 320.
  EXPECT_EQ(r.Options.Frames[1].TimeMs, 500u);
  EXPECT_EQ(r.Options.Frames[1].Label, "0500");  // named as written
  EXPECT_EQ(r.Options.Frames[2].TimeMs, 13000u);
}

TEST(CaptureOptions, OutputKindFollowsTheName) {
  // The ending decides the kind whatever its letter case, as dir/A.MP4 shows, and a trailing slash
  // means a folder of pictures.
  const std::pair<const char*, CaptureOutput> cases[] = {
      {"--out=a.mp4", CaptureOutput::Mp4},        {"--out=dir/A.MP4", CaptureOutput::Mp4},
      {"--out=a.webm", CaptureOutput::Webm},      {"--out=frames/", CaptureOutput::PngFolder},
      {"--out=/tmp/x/y/", CaptureOutput::PngFolder}};
  for (auto [arg, kind] : cases) {
    const CaptureOptionsResult r = Parse({arg});
    ASSERT_EQ(r.Error, "") << arg;
    EXPECT_EQ(r.Options.Output, kind) << arg;
  }
}

TEST(CaptureOptions, RepeatedFrameTimesAreWrittenOnce) {
  const CaptureOptionsResult r = Parse({"--out=d/", "--frames=5,5,6"});
  ASSERT_EQ(r.Error, "");
  // The list 5,5,6 has three entries but two different times, so one 5 is dropped instead of being
  // refused.
  ASSERT_EQ(r.Options.Frames.size(), 2u);
}

TEST(CaptureOptions, HelpWinsOverEverythingElseThenVersion) {
  EXPECT_TRUE(Parse({"--help"}).Options.Help);
  // A size of 3x3 is odd and would be refused for the default mp4, yet --help still gets through,
  // so a user with a bad command line can reach the help.
  EXPECT_TRUE(Parse({"--size=3x3", "--help"}).Options.Help);
  EXPECT_TRUE(Parse({"--version", "--help"}).Options.Help);
  // The second list puts a bad size before --version, and Error must still be empty.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"}, {"--size=3x3", "--version"}}) {
    const CaptureOptionsResult r = Parse(args);
    EXPECT_TRUE(r.Options.Version);
    EXPECT_FALSE(r.Options.Help);
    EXPECT_EQ(r.Error, "");
  }
  EXPECT_FALSE(Parse({"--fps=30"}).Options.Version);
  // --version is a bare switch, so giving it a value is an error.
  EXPECT_NE(Parse({"--version=1"}).Error, "");
}

// Each bad command line names what is wrong.
TEST(CaptureOptions, BadCommandLinesAreRefusedWithTheirReason) {
  // Rows for --frames carry --out=d/ because --frames without a picture folder is refused for that
  // reason alone, which would hide the bad value. 8194 is even, so its row tests the upper limit
  // and not the rule about even sizes. The twenty nines do not fit in 64 bits and must be refused,
  // not wrapped into a smaller number.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--size=800"}, "--size wants WIDTHxHEIGHT"},
      {{"--size=800x"}, "--size wants"},
      {{"--size=x600"}, "--size wants"},
      {{"--size=-800x600"}, "--size wants"},
      {{"--size=800x600x2"}, "--size wants"},
      {{"--size=15x600"}, "--size wants"},
      {{"--size=8194x600"}, "--size wants"},
      {{"--size=99999999999999999999x600"}, "--size wants"},
      {{"--size= 800x600"}, "--size wants"},
      {{"--fps=0"}, "--fps wants"},
      {{"--fps=1001"}, "--fps wants"},
      {{"--fps=+60"}, "--fps wants"},
      {{"--fps=29.97"}, "--fps wants"},
      {{"--fps="}, "--fps wants"},
      {{"--out=movie.avi"}, "--out wants"},
      {{"--out="}, "--out wants"},
      {{"--out=.mp4"}, "--out wants"},
      {{"--out=dir/.webm"}, "--out wants"},
      {{"--out=frames"}, "--out wants"},
      {{"--out=d/", "--frames="}, "--frames wants"},
      {{"--out=d/", "--frames=1,,2"}, "--frames wants"},
      {{"--out=d/", "--frames=1,"}, "--frames wants"},
      {{"--out=d/", "--frames=-5"}, "--frames wants"},
      {{"--out=d/", "--frames=3600001"}, "--frames wants"},
      {{"--out=d/", "--frames=1s"}, "--frames wants"},
      {{"--postprocess=yes"}, "--postprocess wants on or off"},
      {{"--postprocess=ON"}, "--postprocess wants on or off"},
      {{"--frames=100"}, "--frames writes PNG pictures"},
      {{"--out=a.webm", "--frames=100"}, "--frames writes PNG pictures"},
      {{"--size=161x120"}, "even width and height"},
      {{"--size=160x121", "--out=a.webm"}, "even width and height"},
      {{"--fps=30", "--fps=60"}, "--fps is given more than once"},
      {{"--speed=2"}, "unknown option --speed"},
      {{"--help=yes"}, "unknown option --help"},
      {{"--strict=yes"}, "unknown option --strict"},
      {{"--strict", "--strict"}, "--strict is given more than once"},
      {{"--reduce-flashing", "--strict", "--reduce-flashing"}, "--reduce-flashing is given more than once"},
      {{"--reduce-flashing=on"}, "unknown option --reduce-flashing"},
      {{"--STRICT"}, "is not an option"},
      {{"-size=800x600"}, "is not an option"},
      {{"--size"}, "is not an option"},
      {{"DEBUG"}, "is not an option"},
  };
  for (const auto& [args, reason] : cases) {
    const CaptureOptionsResult r = Parse(args);
    // The reason may stand anywhere in the message. An accepted line leaves Error empty, finds
    // nothing and fails here too. args.front() needs at least one argument in each row.
    EXPECT_NE(r.Error.find(reason), std::string::npos) << args.front() << " gave: " << r.Error;
  }
}

// --range, --join and their outputs: what each command line means.
TEST(CaptureOptions, SegmentsAreReadAsWritten) {
  struct Case {
    std::vector<std::string> args;
    // In a row with toEnd set, last is only a filler and is not compared.
    uint64_t first, last;
    bool toEnd;
    CaptureOutput output;
  };
  // Both ends are inclusive, so 0-0 is a single frame. 10000000 is the highest frame number taken,
  // as the next test has 10000001 refused. The last row puts --out first to show that the order of
  // the options does not matter.
  const Case cases[] = {
      {{"--range=0-0", "--out=d/"}, 0, 0, false, CaptureOutput::PngFolder},
      {{"--range=600-1199", "--out=p.mkv"}, 600, 1199, false, CaptureOutput::MkvSegment},
      {{"--range=5767-", "--out=p.TS"}, 5767, 0, true, CaptureOutput::TsSegment},
      {{"--out=part_2.ts", "--range=10000000-10000000"}, 10000000, 10000000, false, CaptureOutput::TsSegment},
  };
  for (const Case& c : cases) {
    const CaptureOptionsResult r = Parse(c.args);
    ASSERT_EQ(r.Error, "") << c.args.front();
    EXPECT_TRUE(r.Options.Ranged) << c.args.front();
    EXPECT_EQ(r.Options.RangeFirst, c.first) << c.args.front();
    EXPECT_EQ(r.Options.RangeToEnd, c.toEnd) << c.args.front();
    // An open range such as 5767- names no last frame, so nothing is expected of RangeLast.
    if (!c.toEnd) {
      EXPECT_EQ(r.Options.RangeLast, c.last) << c.args.front();
    }
    EXPECT_EQ(r.Options.Output, c.output) << c.args.front();
  }
  const CaptureOptionsResult join = Parse({"--join=a.mkv,dir/b.ts,c.mkv", "--out=all.mp4", "--lossless=on"});
  ASSERT_EQ(join.Error, "");
  // The segments keep the order they were written in, which is the order of the joined video, and
  // .mkv and .ts may be mixed.
  EXPECT_EQ(join.Options.Join, (std::vector<std::string>{"a.mkv", "dir/b.ts", "c.mkv"}));
  EXPECT_TRUE(join.Options.Lossless);
  EXPECT_FALSE(Parse({}).Options.Ranged);
  EXPECT_FALSE(Parse({}).Options.Lossless);
}

TEST(CaptureOptions, BadSegmentCommandLinesAreRefusedWithTheirReason) {
  // Rows that test the form of --range add --out=d/, since the default mp4 output is itself
  // refused, as the row with --range=0-9 alone shows. 10-9 is well formed but reversed, so it gets
  // its own message with both numbers.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--range=5", "--out=d/"}, "--range wants FIRST-LAST"},
      {{"--range=-5", "--out=d/"}, "--range wants FIRST-LAST"},
      {{"--range=", "--out=d/"}, "--range wants FIRST-LAST"},
      {{"--range=1-2-3", "--out=d/"}, "--range wants FIRST-LAST"},
      {{"--range=a-b", "--out=d/"}, "--range wants FIRST-LAST"},
      {{"--range=0-10000001", "--out=d/"}, "--range wants FIRST-LAST"},
      {{"--range=10-9", "--out=d/"}, "the last frame 9 comes before the first 10"},
      {{"--range=0-9"}, "--range writes PNG pictures"},
      {{"--range=0-9", "--out=a.webm"}, "--range writes PNG pictures"},
      {{"--range=0-9", "--out=d/", "--frames=100"}, "--range and --frames do not go together"},
      {{"--range=0-9", "--range=0-9", "--out=d/"}, "--range is given more than once"},
      {{"--out=.mkv"}, "--out wants"},
      {{"--out=dir/.ts"}, "--out wants"},
      {{"--join="}, "--join wants segment videos"},
      {{"--join=a.mkv,,b.mkv"}, "--join wants segment videos"},
      {{"--join=a.mp4"}, "--join wants segment videos"},
      {{"--join=a.mkv", "--out=all.webm"}, "--join writes H.264"},
      {{"--join=a.mkv", "--out=d/"}, "--join writes H.264"},
      {{"--join=a.mkv", "--range=0-9", "--out=x.mkv"}, "--range and --frames do not apply"},
      {{"--lossless=yes"}, "--lossless wants on or off"},
      {{"--lossless=on", "--out=a.webm"}, "--lossless applies to H.264"},
      {{"--progress=quiet"}, "--progress wants bar or frames"},
  };
  for (const auto& [args, reason] : cases) {
    const CaptureOptionsResult r = Parse(args);
    EXPECT_NE(r.Error.find(reason), std::string::npos) << args.front() << " gave: " << r.Error;
  }
}

TEST(CaptureOptions, OddSizesAreFineForPictures) {
  // Both numbers are odd. The same kind of size is refused for mp4 and webm, so the check has to
  // depend on the output and cannot be made on --size alone.
  const CaptureOptionsResult r = Parse({"--size=161x121", "--out=d/"});
  EXPECT_EQ(r.Error, "");
}

}  // namespace

namespace {

// Upload quality: supersampling and encoder settings.
TEST(CaptureOptions, UploadQualityOptions) {
  const CaptureOptionsResult standard = Parse({});
  EXPECT_EQ(standard.Options.Supersample, 1);
  EXPECT_EQ(standard.Options.Quality, CaptureQuality::Standard);

  const CaptureOptionsResult r = Parse({"--size=3840x2160", "--supersample=4", "--quality=upload"});
  ASSERT_EQ(r.Error, "");
  // Width and Height stay the size asked for and are not multiplied by the factor of 4.
  EXPECT_EQ(r.Options.Width, 3840);
  EXPECT_EQ(r.Options.Height, 2160);
  EXPECT_EQ(r.Options.Supersample, 4);
  EXPECT_EQ(r.Options.Quality, CaptureQuality::Upload);
  EXPECT_EQ(Parse({"--out=d/", "--supersample=2"}).Options.Supersample, 2) << "pictures can be supersampled too";

  // 0 and 5 lie just outside the range of 1 to 4. In the last row the value is good, but a folder
  // of pictures has no video encoder to set.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--supersample=0"}, "--supersample wants a whole number from 1 to 4"},
      {{"--supersample=5"}, "--supersample wants"},
      {{"--supersample=2x"}, "--supersample wants"},
      {{"--supersample="}, "--supersample wants"},
      {{"--supersample=2", "--supersample=2"}, "--supersample is given more than once"},
      {{"--quality=high"}, "--quality wants standard or upload"},
      {{"--quality=Upload"}, "--quality wants standard or upload"},
      {{"--out=d/", "--quality=upload"}, "--quality sets the video encoder"},
  };
  for (const auto& [args, reason] : bad) {
    const CaptureOptionsResult failed = Parse(args);
    EXPECT_NE(failed.Error.find(reason), std::string::npos) << args.front() << " gave: " << failed.Error;
  }
}

}  // namespace

namespace {

// QV_CAPTURE_READBACK, read once by the program's entry.
TEST(CaptureOptions, ReadbackModeFromTheEnvironment) {
  // synchronous is the flag expected after a good value; in rows with an error it is not compared.
  struct Case {
    const char* value;
    bool synchronous;
    const char* error;
  };
  // An empty value counts as overlapped, and the match is exact, so SYNC is refused and quoted
  // back as written.
  const Case cases[] = {
      {"", false, ""},
      {"overlapped", false, ""},
      {"sync", true, ""},
      {"fast", false, "QV_CAPTURE_READBACK wants overlapped or sync, not 'fast'"},
      {"SYNC", false, "QV_CAPTURE_READBACK wants overlapped or sync, not 'SYNC'"},
  };
  for (const Case& c : cases) {
    // Starting from the opposite of the expected flag exposes a reader that leaves it untouched:
    // the sync row starts at false and must end at true.
    bool synchronous = !c.synchronous;  // a good value always writes it
    const std::string error = ReadCaptureReadback(c.value, synchronous);
    EXPECT_EQ(error, c.error) << c.value;
    // After a refused value the test makes no demand on the flag, so callers should look at the
    // error first.
    if (error.empty()) {
      EXPECT_EQ(synchronous, c.synchronous) << c.value;
    }
  }
}

}  // namespace
