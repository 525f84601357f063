// The writer thread between the frame reader and a sink: order, content, bounded memory,
// and failures on either side that end the run without a hang.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/frame_writer.h"

namespace {

// Records what it is given; can hold the first write until opened, and fail at one frame.
class RecordingSink : public FrameSink {
 public:
  void Write(uint64_t frame, uint32_t timeMs, std::span<const uint8_t> bgra) override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      opened_.wait(lock, [&] { return open_; });
    }
    if (frame == failAt) throw std::runtime_error("no space left on the disk");
    std::lock_guard<std::mutex> lock(mutex_);
    frames.push_back(frame);
    times.push_back(timeMs);
    pictures.emplace_back(bgra.begin(), bgra.end());
  }
  void Finish() override { finished = true; }

  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

  uint64_t failAt = ~uint64_t{0};
  std::vector<uint64_t> frames;
  std::vector<uint32_t> times;
  std::vector<std::vector<uint8_t>> pictures;
  bool finished = false;

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
};

// A w x h picture whose every byte tells the frame it belongs to.
void Fill(std::vector<uint8_t>& pixels, int w, int h, uint64_t frame) {
  pixels.assign(static_cast<size_t>(w) * h * 4, static_cast<uint8_t>(frame * 7 + 1));
}

FrameWriterSettings Settings(bool threaded, int factor = 1) {
  FrameWriterSettings s;
  s.width = 4;
  s.height = 2;
  s.factor = factor;
  s.buffers = 3;
  s.threaded = threaded;
  return s;
}

class FrameWriterBoth : public testing::TestWithParam<bool> {};

TEST_P(FrameWriterBoth, FramesArriveInOrderWithTheirPicturesShrunk) {
  RecordingSink sink;
  FrameWriter writer(sink, Settings(GetParam(), 2), nullptr);
  for (uint64_t frame = 0; frame < 20; ++frame) {
    Fill(writer.Acquire(), 8, 4, frame);
    writer.Submit(frame, static_cast<uint32_t>(frame * 17));
  }
  writer.Finish();
  EXPECT_TRUE(sink.finished);
  ASSERT_EQ(sink.frames.size(), 20u);
  for (uint64_t frame = 0; frame < 20; ++frame) {
    EXPECT_EQ(sink.frames[frame], frame);
    EXPECT_EQ(sink.times[frame], frame * 17);
    std::vector<uint8_t> expected;
    Fill(expected, 4, 2, frame);
    EXPECT_EQ(sink.pictures[frame], expected) << "frame " << frame;
  }
}

// A sink that failed (a full disk, ffmpeg gone) ends the run with its own message at the
// next frame or at the end, and the output is never finished.
TEST_P(FrameWriterBoth, ASinkFailureReachesTheRendererAndNothingIsFinished) {
  RecordingSink sink;
  sink.failAt = 2;
  FrameWriter writer(sink, Settings(GetParam()), nullptr);
  std::string error;
  try {
    for (uint64_t frame = 0; frame < 50; ++frame) {
      Fill(writer.Acquire(), 4, 2, frame);
      writer.Submit(frame, 0);
    }
    writer.Finish();
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "no space left on the disk");
  EXPECT_FALSE(sink.finished);
  EXPECT_EQ(sink.frames, (std::vector<uint64_t>{0, 1})) << "nothing after the failed frame is written";
}

INSTANTIATE_TEST_SUITE_P(Writer, FrameWriterBoth, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Threaded" : "Unthreaded"; });

// With a sink that holds its first frame, the renderer runs out of buffers and waits
// instead of making more: the memory of a capture does not grow with a slow encoder.
TEST(FrameWriter, ASlowSinkMakesTheRendererWaitWithinItsBuffers) {
  RecordingSink sink;
  sink.Close();
  int waits = 0;
  FrameWriter writer(sink, Settings(true), [&] {
    ++waits;
    sink.Open();  // the renderer is waiting: let the sink go on
  });
  for (uint64_t frame = 0; frame < 12; ++frame) {
    Fill(writer.Acquire(), 4, 2, frame);
    writer.Submit(frame, 0);
  }
  writer.Finish();
  EXPECT_GE(waits, 1) << "the fourth frame had to wait for a buffer";
  EXPECT_EQ(writer.BuffersMade(), 3);
  EXPECT_EQ(sink.frames.size(), 12u);
}

// A stop signal that comes while the renderer waits for a stuck sink ends the wait; the
// writer then stops after the frame in hand and drops the rest.
TEST(FrameWriter, AStopWhileWaitingEndsTheWaitAndDropsTheRest) {
  RecordingSink sink;
  sink.Close();
  std::string error;
  {
    FrameWriter writer(sink, Settings(true), [&] {
      sink.Open();
      throw std::runtime_error("stopped by SIGINT");
    });
    try {
      for (uint64_t frame = 0; frame < 12; ++frame) {
        Fill(writer.Acquire(), 4, 2, frame);
        writer.Submit(frame, 0);
      }
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
  }
  EXPECT_EQ(error, "stopped by SIGINT");
  EXPECT_FALSE(sink.finished);
  EXPECT_LT(sink.frames.size(), 4u) << "frames queued behind the stuck one are dropped";
}

}  // namespace
