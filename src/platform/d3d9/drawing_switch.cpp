/*
 * Keeps the switch in one atomic flag, so threads share it without a lock.
 */
#include "platform/d3d9/drawing_switch.h"

#include <atomic>

namespace {
std::atomic<bool> g_skipped{false};
}  // namespace

void QvSetDrawingSkipped(bool skipped) { g_skipped.store(skipped); }
bool QvDrawingSkipped() { return g_skipped.load(); }
