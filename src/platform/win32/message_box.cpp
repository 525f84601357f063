// Message boxes: printed to stderr always, shown with SDL when a display can show them.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32/message_box_system.h"
#include "platform/win32/program_name.h"
#include "platform/win32/sdl_window_system.h"

namespace {

// A box is first printed to stderr, then answered by the first of these that can: the hook, the
// print-only rule, the system's own box, SDL's box. boxHook and printOnly are shared by all calls
// and read at each one, so a change counts from the next box on. The text takes two forms: one
// joined line for stderr, and one with line ends made '\n' for the screen, while the hook gets the
// text as passed.
std::function<INT(const QvMessageBoxRecord&)> boxHook;
bool printOnly = false;

struct Button {
  INT id;
  const char* text;
};

// Order matters: the first button takes Return and is the answer when no box can be shown, the
// last takes Escape.
std::vector<Button> ButtonsOf(UINT type) {
  // The low four bits hold the buttons, the next four the icon: MB_YESNO | MB_ICONERROR is 0x14,
  // so 4 here and 0x10 in IconFlags.
  switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    default: return {{IDOK, "OK"}};
  }
}

Uint32 IconFlags(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

bool OnlyPrint() { return QvWs().headless || printOnly; }

// The box's text as one line: its lines joined, a list after a colon by spaces, other lines
// by semicolons.
std::string OneLine(const std::string& text) {
  std::string line;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(at, end - at);
    // A part of spaces alone gives npos here, which erases it whole.
    part.erase(0, part.find_first_not_of(' '));
    if (!part.empty()) {
      // "Missing:\r\na.dat\r\nb.dat" becomes "Missing: a.dat; b.dat"; the empty part between '\r'
      // and '\n' is dropped.
      if (!line.empty()) line += std::strchr(":.!", line.back()) != nullptr ? " " : "; ";
      line += part;
    }
    at = end + 1;
  }
  return line;
}

}  // namespace

void QvPrintMessageBoxesOnly(bool only) { printOnly = only; }

void QvSetMessageBoxHook(std::function<INT(const QvMessageBoxRecord&)> hook) { boxHook = std::move(hook); }

std::string QvMessageBoxDisplayText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      shown += text[i];
      continue;
    }
    shown += '\n';
    // "\r\n" counts as one line end, a lone '\r' as another: "a\r\nb\rc" gives "a\nb\nc".
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return shown;
}

INT MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  QvMessageBoxRecord record{owner, text ? text : "", caption ? caption : "Error", type};
  std::string shown = QvMessageBoxDisplayText(record.text);
  // On standard error in the programs' one form: "quorvendalix: error: ...".
  std::string kind = record.caption == "Error" ? "error: " : record.caption + ": ";
  // A caption that is the program's name, in any case, would only repeat the line's start.
  if (SDL_strcasecmp(record.caption.c_str(), QvProgramName().c_str()) == 0) kind.clear();
  std::fprintf(stderr, "%s: %s%s\n", QvProgramName().c_str(), kind.c_str(), OneLine(record.text).c_str());
  std::fflush(stderr);
  // The hook comes before the print-only test, so it also answers headless boxes.
  if (boxHook) return boxHook(record);

  std::vector<Button> buttons = ButtonsOf(type);
  if (OnlyPrint()) return buttons.front().id;

  QvWindow* window = QvFindWindow(owner);
  SDL_Window* ownerWindow = window ? window->sdl : nullptr;
  // Windows shows its own box (message_box_system_windows.cpp); elsewhere SDL draws one.
  if (const INT pressed = QvShowSystemMessageBox(ownerWindow, record.caption, shown, type); pressed != 0) return pressed;

  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // A lone button gets both flags.
    if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, buttons[i].id, buttons[i].text});
  }
  SDL_MessageBoxData box{IconFlags(type),
                         ownerWindow,
                         record.caption.c_str(),
                         shown.c_str(),
                         static_cast<int>(data.size()),
                         data.data(),
                         nullptr};
  int pressed = 0;
  // SDL gives -1 for a box closed without a button; that and a failure answer like a printed box.
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) return buttons.front().id;
  return pressed;
}
