#include "engine/command_words.h"

namespace {

// ASCII only: a word is never matched against a letter of another alphabet.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool HasSwitch(const std::vector<std::string>& arguments, std::string_view word) {
  for (const std::string& arg : arguments) {
    if (arg.size() < word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i) same = Upper(arg[i]) == Upper(word[i]);
    if (same) return true;
  }
  return false;
}
