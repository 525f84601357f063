// Windows: CreateProcessW with a pipe as the child's standard input, no shell in between.
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "capture/process_pipe.h"
#include "platform/files/wide_text_windows.h"

namespace {

std::string SystemMessage(DWORD error) {
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = text != nullptr ? text : "error " + std::to_string(error);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(QvWideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The program's file: a path as it is, a bare name on the PATH ("ffmpeg" as "ffmpeg.exe").
// Unlike the system's own search, the program's and the working folder are not looked in.
std::string FindProgram(const std::string& program) {
  if (program.empty()) return {};
  std::string name = program;
  const size_t slash = name.find_last_of("\\/");
  if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) name += ".exe";
  if (slash != std::string::npos || name.find(':') != std::string::npos) return IsFile(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  const std::string_view dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t semicolon = dirs.find(';', start);
    std::string dir(dirs.substr(start, semicolon == std::string_view::npos ? dirs.npos : semicolon - start));
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (!dir.empty()) {
      const std::string candidate = dir + (dir.back() == '\\' || dir.back() == '/' ? "" : "\\") + name;
      if (IsFile(candidate)) return candidate;
    }
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  return {};
}

// One argument as the C runtime's command-line parser reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');  // before the closing quote
  line += L'"';
}

std::string ExitText(DWORD code) { return "exited with status " + std::to_string(code); }

DWORD WaitFor(void* process) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 1;
  if (!GetExitCodeProcess(process, &code)) code = 1;
  CloseHandle(process);
  return code;
}

}  // namespace

bool ProgramOnPath(const std::string& program) { return !FindProgram(program).empty(); }

std::string FfmpegMissingText() {
  return "ffmpeg.exe was not found on the PATH; get a Windows build of ffmpeg (ffmpeg.org lists them) and add its "
         "bin folder to the PATH";
}

ProcessPipe::ProcessPipe(const std::vector<std::string>& args) {
  if (args.empty()) throw std::runtime_error("no program to run");
  name_ = args[0];
  const std::string file = FindProgram(name_);
  if (file.empty()) throw std::runtime_error("cannot start " + name_ + ": not found on the PATH");

  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0))
    throw std::runtime_error("cannot make a pipe: " + SystemMessage(GetLastError()));
  // Only the read end goes to the child.
  SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);

  std::wstring line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += L' ';
    AppendQuoted(line, QvWideText(arg));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = read;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  // A process group of its own: Ctrl+C in the console reaches this process only, which then
  // ends the child itself.
  const BOOL started = CreateProcessW(QvWideText(file).c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &info);
  const DWORD error = GetLastError();
  CloseHandle(read);
  if (!started) {
    CloseHandle(write);
    throw std::runtime_error("cannot start " + name_ + ": " + SystemMessage(error));
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  input_ = write;
}

ProcessPipe::~ProcessPipe() {
  if (input_ != nullptr) CloseHandle(input_);
  if (process_ != nullptr) {
    TerminateProcess(process_, 1);
    WaitFor(process_);
  }
}

void ProcessPipe::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(input_, bytes, chunk, &written, nullptr)) {
      const DWORD error = GetLastError();
      CloseHandle(input_);
      input_ = nullptr;
      // The child has gone (its end of the pipe is closed); say how it ended.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) {
        const DWORD code = WaitFor(process_);
        process_ = nullptr;
        throw std::runtime_error(name_ + " stopped reading frames: it " + ExitText(code));
      }
      throw std::runtime_error("cannot write to " + name_ + ": " + SystemMessage(error));
    }
    bytes += written;
    size -= written;
  }
}

void ProcessPipe::Finish() {
  if (input_ != nullptr) CloseHandle(input_);
  input_ = nullptr;
  if (process_ == nullptr) return;
  const DWORD code = WaitFor(process_);
  process_ = nullptr;
  if (code != 0) throw std::runtime_error(name_ + " failed: it " + ExitText(code));
}
