// The source tree the tests read data from: QV_SOURCE_DIR when set, else the tree this
// test was built from.
#pragma once

#include <cstdlib>
#include <string>

inline std::string SourceDir() {
  if (const char* root = std::getenv("QV_SOURCE_DIR")) return root;
#ifdef QV_TEST_SOURCE_DIR
  return QV_TEST_SOURCE_DIR;
#else
  return ".";
#endif
}
