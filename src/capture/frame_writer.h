// Hands read-back frames to a sink on a worker thread, so that PNG encoding or the pipe to
// ffmpeg runs while the next frame renders. Frames travel in a fixed number of buffers:
// memory stays the same however slow the sink is, and rendering waits only when every
// buffer is taken. A frame rendered larger (supersampling) is shrunk there too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/frame_sink.h"

struct FrameWriterSettings {
  int width = 0;   // of the frames the sink gets
  int height = 0;
  int factor = 1;  // frames arrive factor times larger in each direction
  int buffers = 3;
  bool threaded = true;  // false: Submit writes before it returns, on the caller's thread
};

class FrameWriter {
 public:
  // whileWaiting runs on the caller's thread about every tenth of a second while it waits
  // for the worker; it may throw to give up (a stop signal).
  FrameWriter(FrameSink& sink, const FrameWriterSettings& settings, std::function<void()> whileWaiting);
  // Stops the worker after the frame it is writing; frames not yet written are dropped.
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // A buffer to fill with the next frame (at the rendered size); waits while every buffer
  // is taken. Throws the worker's failure.
  std::vector<uint8_t>& Acquire();
  // Queues the buffer that Acquire gave as frame `frame` at `timeMs`.
  void Submit(uint64_t frame, uint32_t timeMs);
  // Waits until every queued frame is written. Throws the worker's failure.
  void Drain();
  // Drain, then the sink's Finish. Nothing may be submitted afterwards.
  void Finish();

  // Buffers made so far: at most settings.buffers.
  int BuffersMade() const;

 private:
  struct Slot {
    std::vector<uint8_t> pixels;
    uint64_t frame = 0;
    uint32_t timeMs = 0;
  };

  void Work();
  void Write(Slot& slot);
  void WaitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);
  void Stop();

  FrameSink& sink_;
  FrameWriterSettings settings_;
  std::function<void()> whileWaiting_;
  std::vector<uint8_t> shrunk_;  // the worker's (or the caller's, unthreaded) output picture

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::deque<Slot*> free_;
  std::deque<Slot*> queued_;
  Slot* acquired_ = nullptr;
  bool writing_ = false;  // the worker holds a slot
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread worker_;
};
