// UTF-8 text as the wide string Windows' own calls take. Only for the `_windows` files.
#pragma once

#include <string>

std::wstring QvWideText(const std::string& text);
