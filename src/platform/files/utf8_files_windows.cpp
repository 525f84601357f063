// The wide calls, with UTF-8 converted at the edge.
#include <windows.h>
#include <shellapi.h>

#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/files/utf8_files.h"
#include "platform/files/wide_text_windows.h"

namespace {

// Converts in two passes: the first asks for the size, the second fills the buffer. Length -1
// makes both count the terminating zero, which is why it is popped at the end.
std::string Utf8(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // 0 means the conversion failed and 1 means only the terminator; both give an empty string.
  if (bytes <= 1) return {};
  std::string result(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), bytes, nullptr, nullptr);
  result.pop_back();  // the terminating zero
  return result;
}

}  // namespace

std::FILE* QvOpenFile(const std::string& path, const char* mode) {
  return _wfopen(QvWideText(path).c_str(), QvWideText(mode).c_str());
}

// 4 asks for read and 2 for write permission, the numbers the Windows runtime takes in place of
// R_OK and W_OK.
bool QvMayRead(const std::string& path) { return _waccess(QvWideText(path).c_str(), 4) == 0; }
bool QvMayWrite(const std::string& path) { return _waccess(QvWideText(path).c_str(), 2) == 0; }

std::vector<std::string> QvUtf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {  // not our own command line (a test's argv): as given
    if (wide != nullptr) LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  // The array and its strings are one block from CommandLineToArgvW, so a single LocalFree
  // releases it, after the last string is converted.
  LocalFree(wide);
  return arguments;
}

const char* QvGetEnvUtf8(const char* name) {
  static std::mutex lock;
  // Every text handed out is kept: callers may hold it while the variable changes.
  static std::map<std::string, std::vector<std::unique_ptr<std::string>>> values;
  const wchar_t* value = _wgetenv(QvWideText(name).c_str());
  if (value == nullptr) return nullptr;
  const std::string utf8 = Utf8(value);
  const std::lock_guard<std::mutex> hold(lock);
  std::vector<std::unique_ptr<std::string>>& kept = values[name];
  // A text is added only when it differs from the last one kept, so repeated reads of an unchanged
  // variable return the same pointer. The unique_ptr keeps each string at its address when the
  // vector grows.
  if (kept.empty() || *kept.back() != utf8) kept.push_back(std::make_unique<std::string>(utf8));
  return kept.back()->c_str();
}

std::wstring QvWideText(const std::string& text) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text never reaches it. Other
  // text is passed with its length, so count includes no terminator.
  if (text.empty()) return {};
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return wide;
}
