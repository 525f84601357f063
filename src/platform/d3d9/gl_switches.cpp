#include "platform/d3d9/gl_switches.h"

namespace {
QvGlSwitches g_switches;
}  // namespace

void QvSetGlSwitches(const QvGlSwitches& switches) { g_switches = switches; }
const QvGlSwitches& QvGetGlSwitches() { return g_switches; }
