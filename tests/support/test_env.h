// Setting the environment from a test, the same on every platform the tests run on.
#pragma once

namespace qvtest {

// Sets NAME to VALUE; with overwrite false, a value already there is kept.
void SetEnv(const char* name, const char* value, bool overwrite = true);
void UnsetEnv(const char* name);

}  // namespace qvtest
