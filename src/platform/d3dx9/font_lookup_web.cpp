// The web has no system fonts to look up: the fonts packed with the page (QvFontFolders),
// searched for a face of the family's name and then for a plain sans face.
#include <filesystem>
#include <system_error>

#include "platform/d3dx9/font_face.h"
#include "platform/win32/system_folders.h"

std::string QvFindFontFile(const std::string& family) {
  std::vector<std::string> names;
  if (!family.empty()) names.push_back(family + ".ttf");
  names.push_back("DejaVuSans.ttf");
  for (const std::string& name : names)
    for (const std::string& folder : QvFontFolders()) {
      const std::string file = folder + "/" + name;
      std::error_code error;
      if (std::filesystem::is_regular_file(file, error)) return file;
    }
  return {};
}
