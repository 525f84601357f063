// File names are UTF-8 strings inside the program. std::filesystem reads a plain std::string
// in the C library's locale, which on Windows is not UTF-8 (a folder named "Démo" would become
// "DÃ©mo" there), so paths are made from and written back to UTF-8 through these two. On Linux
// both are the identity.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path QvPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string QvPathString(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}
