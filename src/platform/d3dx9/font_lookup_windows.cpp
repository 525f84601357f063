// Windows has no fontconfig: the fonts shipped beside the program, then Windows' Fonts
// folder, each searched for a face of the family's name and then for a plain sans face.
#include <filesystem>
#include <system_error>

#include "platform/d3dx9/font_face.h"
#include "platform/win32/system_folders.h"
#include "platform/win32/utf8_path.h"

std::string QvFindFontFile(const std::string& family) {
  std::vector<std::string> names;
  if (!family.empty()) names.push_back(family + ".ttf");
  for (const char* name : {"DejaVuSans.ttf", "segoeui.ttf", "arial.ttf", "tahoma.ttf", "verdana.ttf"})
    names.push_back(name);
  for (const std::string& name : names)
    for (const std::string& folder : QvFontFolders()) {
      const std::string file = folder + "\\" + name;
      std::error_code error;
      if (std::filesystem::is_regular_file(QvPath(file), error)) return file;
    }
  return {};
}
