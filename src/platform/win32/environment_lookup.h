// How the programs read their QV_* variables: through a lookup the caller chooses, the
// process's environment (QvGetEnv) at an entry point, a table in the tests.
#pragma once

#include <cstdlib>
#include <string_view>

using QvEnvironmentLookup = const char* (*)(const char* name);

inline const char* QvGetEnv(const char* name) { return std::getenv(name); }

// The variable's value; "" when it is not set (or there is no lookup).
inline std::string_view QvLookUpValue(QvEnvironmentLookup lookUp, const char* name) {
  const char* value = lookUp != nullptr ? lookUp(name) : nullptr;
  return value != nullptr ? value : "";
}

// A variable that turns something on does so when set to anything but "" or "0".
inline bool QvSwitchedOn(std::string_view value) { return !value.empty() && value != "0"; }
