// Developer switches of the OpenGL device. A program's entry point sets them once, before it
// makes its first device (from QV_GL_ES, QV_GL_DEBUG, QV_DUMP_GLSL and QV_RECORD_PROGRAMS);
// the device reads them when it makes its context, its program cache and its draw record.
#pragma once

#include <string>

#include "platform/win32/environment_lookup.h"

struct QvGlSwitches {
  bool Es = false;                 // an OpenGL ES 3.0 context and ES GLSL (the web's dialect)
  bool Debug = false;              // a debug context; every driver error reported
  std::string DumpGlslDir;         // every program's GLSL written to this folder; empty: none
  std::string RecordProgramsPath;  // the programs and draws a run makes, listed in this file
};

// The switches from the environment variables above.
QvGlSwitches QvReadGlSwitches(QvEnvironmentLookup lookUp);

void QvSetGlSwitches(const QvGlSwitches& switches);
const QvGlSwitches& QvGetGlSwitches();
