/*
 * Passes both calls to setenv and unsetenv, changing this process's environment and what later
 * child processes inherit.
 */
#include "test_env.h"

#include <cstdlib>

namespace qvtest {

void SetEnv(const char* name, const char* value, bool overwrite) { setenv(name, value, overwrite ? 1 : 0); }

void UnsetEnv(const char* name) { unsetenv(name); }

}  // namespace qvtest
