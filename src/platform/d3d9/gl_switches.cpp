#include "platform/d3d9/gl_switches.h"

#include <string_view>

namespace {

QvGlSwitches g_switches;

}  // namespace

QvGlSwitches QvReadGlSwitches(const char* (*lookUp)(const char* name)) {
  const auto value = [lookUp](const char* name) -> std::string_view {
    const char* v = lookUp != nullptr ? lookUp(name) : nullptr;
    return v != nullptr ? v : "";
  };
  QvGlSwitches switches;
  switches.Es = value("QV_GL_ES") == "1";
  switches.Debug = !value("QV_GL_DEBUG").empty() && value("QV_GL_DEBUG") != "0";
  switches.DumpGlslDir = value("QV_DUMP_GLSL");
  switches.RecordProgramsPath = value("QV_RECORD_PROGRAMS");
  return switches;
}

void QvSetGlSwitches(const QvGlSwitches& switches) { g_switches = switches; }
const QvGlSwitches& QvGetGlSwitches() { return g_switches; }
