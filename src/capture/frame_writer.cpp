/*
 * Passes buffers round between the rendering caller and one worker: Acquire takes a free one or
 * makes it, Submit queues it, and Work writes it and frees it again. mutex_ guards the lists,
 * flags and failure_, and changed_ wakes both sides. Acquire and Submit must alternate, as one
 * buffer can be out at a time. A failed write ends the worker, and its exception comes out of
 * Acquire or Drain; unthreaded, it leaves Submit directly.
 */
#include "capture/frame_writer.h"

#include <chrono>
#include <stdexcept>

#include "capture/box_filter.h"

FrameWriter::FrameWriter(FrameSink& sink, const FrameWriterSettings& settings, std::function<void()> whileWaiting)
    : sink_(sink), settings_(settings), whileWaiting_(std::move(whileWaiting)) {
  if (settings_.buffers < 1 || settings_.factor < 1) throw std::invalid_argument("FrameWriter: bad settings");
  // Submit frees the buffer again before it returns, so one is enough.
  if (!settings_.threaded) settings_.buffers = 1;
  if (settings_.threaded) worker_ = std::thread([this] { Work(); });
}

FrameWriter::~FrameWriter() { Stop(); }

void FrameWriter::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void FrameWriter::WaitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
  while (!ready()) {
    if (changed_.wait_for(lock, std::chrono::milliseconds(100)) == std::cv_status::timeout && whileWaiting_) {
      // The worker needs the mutex to hand back a buffer, so it is released while the callback
      // runs. A throw from the callback leaves with the mutex already free.
      lock.unlock();
      whileWaiting_();
      lock.lock();
    }
  }
}

std::vector<uint8_t>& FrameWriter::Acquire() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (acquired_ != nullptr) throw std::logic_error("FrameWriter: a buffer is already out");
  WaitUntil(lock, [&] {
    return failure_ != nullptr || !free_.empty() || static_cast<int>(slots_.size()) < settings_.buffers;
  });
  if (failure_) std::rethrow_exception(failure_);
  if (free_.empty()) {
    slots_.push_back(std::make_unique<Slot>());
    acquired_ = slots_.back().get();
  } else {
    acquired_ = free_.front();
    free_.pop_front();
  }
  // The reference stays good while slots_ grows, because the vector holds pointers and the slots
  // themselves do not move.
  return acquired_->pixels;
}

void FrameWriter::Submit(uint64_t frame, uint32_t timeMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (acquired_ == nullptr) throw std::logic_error("FrameWriter: Submit without Acquire");
  Slot* slot = acquired_;
  acquired_ = nullptr;
  slot->frame = frame;
  slot->timeMs = timeMs;
  if (!settings_.threaded) {
    free_.push_back(slot);
    lock.unlock();
    Write(*slot);
    return;
  }
  queued_.push_back(slot);
  lock.unlock();
  changed_.notify_all();
}

void FrameWriter::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The slot being written is in neither list, so an empty queue alone does not mean the work is
  // done.
  WaitUntil(lock, [&] { return failure_ != nullptr || (queued_.empty() && !writing_); });
  if (failure_) std::rethrow_exception(failure_);
}

void FrameWriter::Finish() {
  Drain();
  Stop();
  sink_.Finish();
}

int FrameWriter::BuffersMade() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(slots_.size());
}

void FrameWriter::Write(Slot& slot) {
  if (settings_.factor == 1) {
    sink_.Write(slot.frame, slot.timeMs, slot.pixels);
    return;
  }
  BoxFilterDown(slot.pixels, settings_.width, settings_.height, settings_.factor, shrunk_);
  sink_.Write(slot.frame, slot.timeMs, shrunk_);
}

void FrameWriter::Work() {
  for (;;) {
    Slot* slot = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
      if (stopping_) return;  // what is still queued is dropped: Finish drains first
      slot = queued_.front();
      queued_.pop_front();
      writing_ = true;
    }
    std::exception_ptr failure;
    try {
      Write(*slot);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      // Clearing writing_ and storing the failure under one lock keeps Drain from seeing an idle
      // worker before its failure.
      std::lock_guard<std::mutex> lock(mutex_);
      writing_ = false;
      free_.push_back(slot);
      if (failure) {
        // Nothing after a failed frame is written: the output is incomplete anyway.
        failure_ = failure;
        for (Slot* dropped : queued_) free_.push_back(dropped);
        queued_.clear();
      }
    }
    changed_.notify_all();
    if (failure) return;
  }
}
