// The name every line the programs print on standard error starts with ("quorvendalix:
// ...", "quorvendalix-capture: ..."), so a viewer reading a terminal or a log knows whose
// line it is. Each program sets its own before it prints anything.
#pragma once

#include <string>

inline std::string& QvProgramName() {
  static std::string name = "quorvendalix";
  return name;
}
