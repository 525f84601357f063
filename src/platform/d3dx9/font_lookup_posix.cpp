#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "platform/d3dx9/font_face.h"

namespace {

std::string MatchFile(const char* family, bool requireFamily) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
  if (!pattern) return {};
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    FcChar8* matched = nullptr;
    const bool familyOk = !requireFamily || (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
                                             FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(family)) == 0);
    if (familyOk && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

std::string QvFindFontFile(const std::string& family) {
  if (!FcInit()) return {};
  // fontconfig keeps its configuration and font set until FcFini; nothing of it is held
  // past a lookup here, so it is let go when the program ends instead of being left behind.
  static const bool releasedAtExit = std::atexit([] { FcFini(); }) == 0;
  (void)releasedAtExit;
  // fontconfig always offers some face; only take it for the name when it is that face.
  std::string file = family.empty() ? std::string() : MatchFile(family.c_str(), true);
  if (file.empty()) file = MatchFile("sans-serif", false);
  return file;
}
