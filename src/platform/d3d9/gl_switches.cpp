/*
 * Holds one process-wide set of switches, which starts at the defaults; reading the environment
 * only returns a new set, and nothing changes until that is passed to QvSetGlSwitches.
 */
#include "platform/d3d9/gl_switches.h"

namespace {

QvGlSwitches g_switches;

}  // namespace

QvGlSwitches QvReadGlSwitches(QvEnvironmentLookup lookUp) {
  QvGlSwitches switches;
  // Only the exact text "1" selects ES.
  switches.Es = QvLookUpValue(lookUp, "QV_GL_ES") == "1";
  switches.Debug = QvSwitchedOn(QvLookUpValue(lookUp, "QV_GL_DEBUG"));
  switches.DumpGlslDir = QvLookUpValue(lookUp, "QV_DUMP_GLSL");
  switches.RecordProgramsPath = QvLookUpValue(lookUp, "QV_RECORD_PROGRAMS");
  return switches;
}

void QvSetGlSwitches(const QvGlSwitches& switches) { g_switches = switches; }
const QvGlSwitches& QvGetGlSwitches() { return g_switches; }
