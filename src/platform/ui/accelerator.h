// Captions with an accelerator mark: "&Eat" shows "Eat" with the E underlined and is
// pressed by Alt+E.
#pragma once

#include <string>

struct QvAcceleratedCaption {
  std::string Text;     // the caption as drawn, marks removed
  int Underlined = -1;  // byte index in Text of the underlined letter, -1 for none
  char Key = 0;         // that letter in upper case (ASCII), 0 for none
};

QvAcceleratedCaption QvParseAccelerator(const std::string& caption);
