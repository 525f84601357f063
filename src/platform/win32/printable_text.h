// Text that came from a file, shown safely in a message, a warning or a terminal: every
// byte outside printable ASCII is written as an escape (\n, \t, \r, \0, \xNN), so that
// no control sequence reaches the terminal and a zero byte cannot cut the message short,
// and the text is bounded: past maxBytes of input it ends with "...".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline std::string QvPrintable(std::string_view text, size_t maxBytes = 80) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() < maxBytes ? text.size() : maxBytes);
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == maxBytes) {
      out += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          out += static_cast<char>(c);
        } else {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        }
    }
  }
  return out;
}
