// Folders the system names, as UTF-8 paths: where the running program is, the user's
// pictures, and where fonts are.
#pragma once

#include <string>
#include <vector>

// The folder of the running program; empty when the system does not tell.
std::string QvProgramFolder();

// The user's pictures folder as the system names it (Windows' Pictures); empty where there
// is no such setting of the system (on Linux the XDG files say it, which the engine reads).
std::string QvSystemPicturesFolder();

// Folders to look for font files in, first choice first: the fonts shipped beside the
// program (a "fonts" folder), then the system's own.
std::vector<std::string> QvFontFolders();
