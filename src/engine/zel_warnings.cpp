/*
 * Turns a problem into one line of text, drops it if the same pair of what and name was told
 * before, and hands it to the sink or, when none is set, to stderr. All four functions share one
 * static record, created on first use.
 */
#include "engine/zel_warnings.h"

#include <cstdio>
#include <set>
#include <utility>

#include "platform/win32/printable_text.h"
#include "platform/win32/program_name.h"

namespace {

struct Warnings {
  std::set<std::pair<std::string, std::string>> told;
  std::function<void(const std::string&)> sink;
};

Warnings& State() {
  static Warnings warnings;
  return warnings;
}

}  // namespace

void ShowWarning(const std::string& what, const std::string& name, const std::string& reason) {
  Warnings& w = State();
  // The reason is not part of the key: a second reason for the same pair is dropped.
  if (!w.told.insert({what, name}).second) return;
  const std::string line = "warning: " + what + " \"" + QvPrintable(name, 80) + "\": " + QvPrintable(reason, 300);
  if (w.sink) {
    w.sink(line);
  } else {
    std::fprintf(stderr, "%s: %s\n", QvProgramName().c_str(), line.c_str());
    std::fflush(stderr);
  }
}

int WarningCount() { return static_cast<int>(State().told.size()); }

void ResetWarnings() {
  State().told.clear();
  State().sink = nullptr;
}

void SetWarningSink(std::function<void(const std::string&)> sink) { State().sink = std::move(sink); }
