// Windows: wide strings at the system's calls, UTF-8 everywhere else.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/system_folders.h"

namespace {

// Converts in two calls, the first only to measure. With length -1 the count includes the
// terminating zero, which is cut off again; with an explicit length there is none to cut. Empty
// when nothing could be converted.
std::string Utf8(const wchar_t* text, int length = -1) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string result(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), bytes, nullptr, nullptr);
  if (length < 0) result.pop_back();  // the terminating zero
  return result;
}

std::string KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::string result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path != nullptr) result = Utf8(path);
  // The buffer has to be freed whether or not the call succeeded; freeing nullptr does nothing.
  CoTaskMemFree(path);
  return result;
}

}  // namespace

std::string QvProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A truncated path returns the full buffer size, so only a smaller length is a complete path.
    // Otherwise the buffer doubles: 260, 520, 1040.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  // The count stops before the separator: C:\demo\a.exe gives C:\demo.
  return Utf8(path.c_str(), static_cast<int>(slash));
}

std::string QvSystemPicturesFolder() { return KnownFolder(FOLDERID_Pictures); }

std::vector<std::string> QvFontFolders() {
  std::vector<std::string> folders;
  const std::string program = QvProgramFolder();
  if (!program.empty()) folders.push_back(program + "\\fonts");
  const std::string system = KnownFolder(FOLDERID_Fonts);
  if (!system.empty()) folders.push_back(system);
  return folders;
}
