// An extension a device may offer next to IDirect3DDevice9 (find it with dynamic_cast): the
// shader programs and draw states a run of the program drew with, written down at the
// device's end and built again while the next run loads, so that playback builds none.
//
// QV_RECORD_PROGRAMS=<file> makes an OpenGL device write the list of every program and draw
// state it drew with when it is released. The build makes that list for the demo (a run of
// the capture program); the demo hands it to WarmUpPrograms while it loads.
#pragma once

#include <cstddef>

#include "platform/d3d9/device.h"

struct IQvProgramWarmUp {
  // Builds every program of the list that this device does not have yet, then draws once
  // with each draw state of the list into a target of its own, so that the driver has made
  // its code for them too; the device's state stays as it was. A list from another build of
  // the device, or naming shaders this device does not have, is skipped in whole or in part.
  // built and statesDrawn (either may be null) receive the numbers built and drawn.
  virtual HRESULT WarmUpPrograms(const void* list, size_t bytes, UINT* built, UINT* statesDrawn) = 0;

 protected:
  ~IQvProgramWarmUp() = default;
};
