#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_options.h"

namespace {

CaptureOptionsResult Parse(std::vector<std::string> args) { return ParseCaptureOptions(args); }

TEST(CaptureOptions, DefaultsWithoutArguments) {
  const CaptureOptionsResult r = Parse({});
  ASSERT_EQ(r.Error, "");
  EXPECT_EQ(r.Options.Width, 800);
  EXPECT_EQ(r.Options.Height, 600);
  EXPECT_EQ(r.Options.Fps, 60);
  EXPECT_EQ(r.Options.Output, CaptureOutput::Mp4);
  EXPECT_TRUE(r.Options.PostProcess);
  EXPECT_TRUE(r.Options.Frames.empty());
  EXPECT_FALSE(r.Options.Help);
  EXPECT_FALSE(r.Options.Strict);
}

TEST(CaptureOptions, GoodValuesAreTaken) {
  const CaptureOptionsResult r =
      Parse({"--size=160x120", "--fps=25", "--strict", "--out=shots/", "--frames=0,0500,13000", "--postprocess=off"});
  ASSERT_EQ(r.Error, "");
  EXPECT_TRUE(r.Options.Strict);
  EXPECT_EQ(r.Options.Width, 160);
  EXPECT_EQ(r.Options.Height, 120);
  EXPECT_EQ(r.Options.Fps, 25);
  EXPECT_EQ(r.Options.Out, "shots/");
  EXPECT_EQ(r.Options.Output, CaptureOutput::PngFolder);
  EXPECT_FALSE(r.Options.PostProcess);
  ASSERT_EQ(r.Options.Frames.size(), 3u);
  EXPECT_EQ(r.Options.Frames[1].TimeMs, 500u);
  EXPECT_EQ(r.Options.Frames[1].Label, "0500");  // named as written
  EXPECT_EQ(r.Options.Frames[2].TimeMs, 13000u);
}

TEST(CaptureOptions, OutputKindFollowsTheName) {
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
  ASSERT_EQ(r.Options.Frames.size(), 2u);
}

TEST(CaptureOptions, HelpWinsOverEverythingElseThenVersion) {
  EXPECT_TRUE(Parse({"--help"}).Options.Help);
  EXPECT_TRUE(Parse({"--size=3x3", "--help"}).Options.Help);
  EXPECT_TRUE(Parse({"--version", "--help"}).Options.Help);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"}, {"--size=3x3", "--version"}}) {
    const CaptureOptionsResult r = Parse(args);
    EXPECT_TRUE(r.Options.Version);
    EXPECT_FALSE(r.Options.Help);
    EXPECT_EQ(r.Error, "");
  }
  EXPECT_FALSE(Parse({"--fps=30"}).Options.Version);
  EXPECT_NE(Parse({"--version=1"}).Error, "");
}

// Each bad command line names what is wrong.
TEST(CaptureOptions, BadCommandLinesAreRefusedWithTheirReason) {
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
      {{"--STRICT"}, "is not an option"},
      {{"-size=800x600"}, "is not an option"},
      {{"--size"}, "is not an option"},
      {{"DEBUG"}, "is not an option"},
  };
  for (const auto& [args, reason] : cases) {
    const CaptureOptionsResult r = Parse(args);
    EXPECT_NE(r.Error.find(reason), std::string::npos) << args.front() << " gave: " << r.Error;
  }
}

TEST(CaptureOptions, OddSizesAreFineForPictures) {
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
  EXPECT_EQ(r.Options.Width, 3840);
  EXPECT_EQ(r.Options.Height, 2160);
  EXPECT_EQ(r.Options.Supersample, 4);
  EXPECT_EQ(r.Options.Quality, CaptureQuality::Upload);
  EXPECT_EQ(Parse({"--out=d/", "--supersample=2"}).Options.Supersample, 2) << "pictures can be supersampled too";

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
