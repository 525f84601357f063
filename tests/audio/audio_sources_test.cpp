// The decoders behind the output, read directly (no device needed).
#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "platform/audio/module_source.h"
#include "platform/audio/vorbis_source.h"

namespace {

using audiotest::Frames;
using audiotest::ReadInPieces;


// The request is three full passes plus 17 frames, or 34 samples. Comparing each sample with the
// reference modulo its length catches a gap, a repeat or a lost sample at the seams, since it
// would shift everything after it.
TEST(VorbisStream, LoopsFromTheFirstSampleAtTheEnd) {
  const auto bytes = audiotest::EncodeOgg(audiotest::TestSignal(0.1));
  const Frames reference = audiotest::DecodeOgg(bytes);
  auto source = qv::audio::OpenVorbisStream(bytes, true);
  ASSERT_NE(source, nullptr);
  const Frames played = ReadInPieces(*source, reference.size() / 2 * 3 + 17);
  ASSERT_EQ(played.size(), reference.size() * 3 + 34);
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], reference[i % reference.size()]) << "frame " << i / 2;
  }
}

// Read from its file as it plays, the stream gives what the same bytes give from memory,
// loop included (the loop seeks the file back to its start).
TEST(VorbisFile, PlaysAndLoopsAsTheSameBytesFromMemory) {
  const auto bytes = audiotest::EncodeOgg(audiotest::TestSignal(0.1));
  const Frames reference = audiotest::DecodeOgg(bytes);
  const auto path = audiotest::ScratchDir() / "vorbis_file.ogg";
  audiotest::WriteBytes(path, bytes);
  auto source = qv::audio::OpenVorbisFile(path.string(), true);
  ASSERT_NE(source, nullptr);
  // The argument counts frames while reference.size() counts samples, two per frame, so this asks
  // for two whole passes and 9 frames of a third.
  const Frames played = ReadInPieces(*source, reference.size() + 9);
  ASSERT_EQ(played.size(), reference.size() * 2 + 18);
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], reference[i % reference.size()]) << "frame " << i / 2;
  }
}

// Both cases must yield a null source instead of one that plays silence: a path with no file
// behind it, and a file with real content in another format.
TEST(VorbisFile, AMissingFileOrOneOfAnotherKindOpensNothing) {
  EXPECT_EQ(qv::audio::OpenVorbisFile((audiotest::ScratchDir() / "no_such_music.ogg").string(), true), nullptr);
  const auto module = audiotest::ScratchDir() / "module_not_vorbis.mod";
  audiotest::WriteBytes(module, audiotest::TinyModule());
  EXPECT_EQ(qv::audio::OpenVorbisFile(module.string(), true), nullptr);
}

TEST(VorbisStream, WithoutLoopEndsAfterItsLastSampleAndRewindsOnRequest) {
  const auto bytes = audiotest::EncodeOgg(audiotest::TestSignal(0.1));
  const Frames reference = audiotest::DecodeOgg(bytes);
  auto source = qv::audio::OpenVorbisStream(bytes, false);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(ReadInPieces(*source, reference.size()), reference);
  float frame[2];
  // At the end a source that does not loop returns 0 frames instead of wrapping. Rewind must then
  // make the same object readable from its first sample.
  EXPECT_EQ(source->Read(frame, 1), 0u);
  source->Rewind();
  EXPECT_EQ(ReadInPieces(*source, 100), Frames(reference.begin(), reference.begin() + 200));
}

// Output frame 2k is input frame k, and frame 2k + 1 is the midpoint between inputs k and k + 1.
// The read asks for twice the expected output, so the length check shows where the source itself
// stops.
TEST(VorbisStream, AtHalfTheRateIsInterpolatedToTheOutputRate) {
  const auto bytes = audiotest::EncodeOgg(audiotest::TestSignal(0.2, 22050), 22050);
  const Frames reference = audiotest::DecodeOgg(bytes);
  const std::size_t inputFrames = reference.size() / 2;
  auto source = qv::audio::OpenVorbisStream(bytes, false);
  ASSERT_NE(source, nullptr);
  const Frames played = ReadInPieces(*source, 4 * inputFrames);
  // Twice the frames; the last input frame is held for its own length.
  ASSERT_EQ(played.size() / 2, 2 * inputFrames);
  EXPECT_EQ(Frames(played.end() - 4, played.end()),
            Frames({reference[reference.size() - 2], reference.back(), reference[reference.size() - 2], reference.back()}));
  // Stops one short because the last input frame has no successor to blend with. For k = 3 on the
  // right side, inputs 7 and 9 are checked against outputs 13 and 15.
  for (std::size_t k = 0; k + 1 < inputFrames; ++k) {
    for (int side = 0; side < 2; ++side) {
      const float a = reference[2 * k + side], b = reference[2 * k + 2 + side];
      ASSERT_EQ(played[4 * k + side], a) << "frame " << 2 * k;
      ASSERT_NEAR(played[4 * k + 2 + side], 0.5f * (a + b), 1e-6f) << "frame " << 2 * k + 1;
    }
  }
}

struct NotAStream {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

// GoogleTest finds this by argument type and prints the case name in place of the raw bytes.
void PrintTo(const NotAStream& c, std::ostream* os) { *os << c.name; }

class RefusedBytes : public testing::TestWithParam<NotAStream> {};

// Each input goes to both openers, so neither may accept what the other is meant to refuse.
TEST_P(RefusedBytes, AreNeitherAStreamNorAModule) {
  const auto& bytes = GetParam().bytes;
  EXPECT_EQ(qv::audio::OpenVorbisStream(bytes, true), nullptr);
  EXPECT_EQ(qv::audio::OpenModule(bytes, true), nullptr);
}

std::vector<std::uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// The cut data still begins like a real Ogg file, so refusing it takes more than a look at the
// first bytes. A Vorbis stream's first page is 58 bytes long, 28 of page header and 30 of
// identification packet.
std::vector<std::uint8_t> CutOgg() {
  auto bytes = audiotest::EncodeOgg(audiotest::TestSignal(0.1));
  bytes.resize(40);  // inside the first header page
  return bytes;
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedBytes,
                         testing::Values(NotAStream{"Empty", {}}, NotAStream{"Text", Text("plain words, no music\n")},
                                         NotAStream{"CutOgg", CutOgg()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
