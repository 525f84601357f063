/*
 * to_chars writes no terminator, so result.ptr marks the text's end.
 */
#include "platform/d3d9/null/float_text.h"

#include <charconv>

std::string QvShortestFloatText(float v) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}
