#include "platform/win32/system_folders.h"

// The page writes the program's data files into this folder of emscripten's file system
// before the program starts.
std::string QvProgramFolder() { return "/quorvendalix"; }

std::string QvSystemPicturesFolder() { return {}; }

std::vector<std::string> QvFontFolders() { return {QvProgramFolder() + "/fonts"}; }
