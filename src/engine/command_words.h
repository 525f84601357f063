// The bare words of a command line (DEBUG, SHOWFPS, NOVSYNC), as the demo has always matched
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// True when some argument (the program path not among them) begins with word, compared in
// ASCII upper case.
bool HasSwitch(const std::vector<std::string>& arguments, std::string_view word);
