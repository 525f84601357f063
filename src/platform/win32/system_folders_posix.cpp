/*
 * On Linux, finds the program's folder through the /proc link to the running executable; the other
 * two answers are fixed.
 */
#include "platform/win32/system_folders.h"

#include <filesystem>
#include <system_error>

std::string QvProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // With the error_code overload a failed read ends here instead of throwing.
  if (error || !program.has_parent_path()) return {};
  return program.parent_path().string();
}

std::string QvSystemPicturesFolder() { return {}; }

std::vector<std::string> QvFontFolders() {
  // Debian's DejaVu fonts (fontconfig finds the others).
  return {"/usr/share/fonts/truetype/dejavu"};
}
