// Readers for the values of long options (--name=value), shared by the demo's and the
// capture program's command lines. Each returns the error line, or "" when the value is good.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A whole decimal number within [low, high]; no sign, no spaces, no leading '+'.
bool ParseWholeNumber(std::string_view text, int64_t low, int64_t high, int64_t* value);

// "on" or "off" for --name.
std::string ReadOnOff(std::string_view name, std::string_view value, bool& flag);

// WIDTHxHEIGHT for --size, each side within [low, high].
std::string ReadSize(std::string_view value, int low, int high, int& width, int& height);
