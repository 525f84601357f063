/*
 * Parses option values strictly: ReadSize cuts its text at the 'x' and has ParseWholeNumber check
 * both halves. Outputs are written only after the whole value has passed, so a refused one leaves
 * the caller's variables unchanged.
 */
#include "demo/option_values.h"

#include <charconv>

bool ParseWholeNumber(std::string_view text, int64_t low, int64_t high, int64_t* value) {
  // Twelve digits fit easily in int64_t; leading zeros count towards the limit.
  if (text.empty() || text.size() > 12) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  int64_t parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

std::string ReadOnOff(std::string_view name, std::string_view value, bool& flag) {
  if (value == "on") flag = true;
  else if (value == "off") flag = false;
  else return "--" + std::string(name) + " wants on or off, not '" + std::string(value) + "'";
  return {};
}

std::string ReadSize(std::string_view value, int low, int high, int& width, int& height) {
  // "1280x720x2" splits at the first 'x', and "720x2" then fails the digit check.
  const size_t x = value.find('x');
  int64_t w = 0, h = 0;
  if (x == std::string_view::npos || !ParseWholeNumber(value.substr(0, x), low, high, &w) ||
      !ParseWholeNumber(value.substr(x + 1), low, high, &h)) {
    return "--size wants WIDTHxHEIGHT, each " + std::to_string(low) + " to " + std::to_string(high) +
           " pixels (for example --size=1280x720), not '" + std::string(value) + "'";
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return {};
}
