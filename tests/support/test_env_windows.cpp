// _putenv_s changes both the C runtime's copy and the process's own environment, which SDL
// and child processes read.
#include "test_env.h"

#include <cstdlib>

namespace qvtest {

void SetEnv(const char* name, const char* value, bool overwrite) {
  if (!overwrite && std::getenv(name) != nullptr) return;
  _putenv_s(name, value);
}

void UnsetEnv(const char* name) { _putenv_s(name, ""); }

}  // namespace qvtest
