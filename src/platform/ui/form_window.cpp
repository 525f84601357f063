/*
 * Shows a form as a modal window and returns the result that closed it. QvShowFormWindow builds a
 * FormWindow on the stack, Open sets up SDL, OpenGL and ImGui in that order, and Run repeats one
 * cycle: hook, events, drawing, optional picture, swap. Results come from two places, keys and
 * window events in ReadEvents and mouse clicks in QvDrawForm. The hook and picture paths are
 * globals, set before or during a dialog and read by Run.
 */
#include "platform/ui/form_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/ui/form_draw.h"
#include "platform/ui/form_keyboard.h"
#include "platform/ui/picture.h"
#include "platform/win32/printable_text.h"
#include "platform/win32/program_name.h"

namespace {

// Stays set from one dialog to the next until it is replaced; an empty function turns it off.
std::function<void(int)> g_frameHook;
// Good for one frame: Run clears it after the save.
std::string g_screenshotPath;
// Kept after use, so each dialog that reaches its sixth frame writes to this path again.
std::string g_dialogPicturePath;

// The few GL entry points the window needs beyond what ImGui's renderer loads for itself.
struct GlCalls {
  void(APIENTRY* GenTextures)(GLsizei, GLuint*);
  void(APIENTRY* DeleteTextures)(GLsizei, const GLuint*);
  void(APIENTRY* BindTexture)(GLenum, GLuint);
  void(APIENTRY* TexParameteri)(GLenum, GLenum, GLint);
  void(APIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
  void(APIENTRY* PixelStorei)(GLenum, GLint);
  void(APIENTRY* ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  void(APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
  void(APIENTRY* ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
  void(APIENTRY* Clear)(GLbitfield);

  // Stops at the first entry point that cannot be found. It needs the window's context to be
  // current, so Open calls it after SDL_GL_MakeCurrent.
  bool Load() {
    return Get(GenTextures, "glGenTextures") && Get(DeleteTextures, "glDeleteTextures") &&
           Get(BindTexture, "glBindTexture") && Get(TexParameteri, "glTexParameteri") &&
           Get(TexImage2D, "glTexImage2D") && Get(PixelStorei, "glPixelStorei") && Get(ReadPixels, "glReadPixels") &&
           Get(Viewport, "glViewport") && Get(ClearColor, "glClearColor") && Get(Clear, "glClear");
  }
  template <typename F>
  static bool Get(F& function, const char* name) {
    function = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
  }
};

// The caller owns the returned texture and must delete it while the context still exists.
GLuint MakeTexture(const GlCalls& gl, const QvPicture& picture) {
  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  // OpenGL's default minifying filter expects mipmaps. Only level 0 is uploaded here, so without
  // this line the texture would be incomplete and could not be sampled properly.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.Width, picture.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                picture.Rgba.data());
  return texture;
}

// Reads the frame just drawn, so it must run before SDL_GL_SwapWindow, after which the back
// buffer's content is undefined.
void SaveFrame(const GlCalls& gl, int width, int height, const std::string& path) {
  QvPicture frame;
  frame.Width = width;
  frame.Height = height;
  frame.Rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.Rgba.data());
  // GL reads bottom row first.
  const size_t row = static_cast<size_t>(width) * 4;
  // Swaps rows from both ends towards the middle. With a height of 5, rows 0 and 4 and rows 1 and
  // 3 change places, and row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(frame.Rgba.begin() + static_cast<long>(y * row),
                     frame.Rgba.begin() + static_cast<long>((y + 1) * row),
                     frame.Rgba.begin() + static_cast<long>((height - 1 - y) * row));
  // Every fourth byte, from index 3, is alpha. Blending can leave values below 255 there, which
  // would make parts of the saved picture see-through.
  for (size_t i = 3; i < frame.Rgba.size(); i += 4) frame.Rgba[i] = 255;
  if (!QvSavePng(path, frame))
    std::fprintf(stderr, "%s: the dialog's picture cannot be saved as %s\n", QvProgramName().c_str(), path.c_str());
}

// Changes the current ImGui context's style, so the context must exist first.
void StyleLikeADialog() {
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = style.FrameRounding = style.PopupRounding = style.GrabRounding = 0;
  style.FrameBorderSize = 1;
  style.PopupBorderSize = 1;
  style.ItemSpacing = ImVec2(0, 0);
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
  c[ImGuiCol_FrameBg] = c[ImGuiCol_FrameBgHovered] = c[ImGuiCol_FrameBgActive] = ImVec4(1, 1, 1, 1);
  c[ImGuiCol_Border] = ImVec4(0.48f, 0.48f, 0.48f, 1);
  c[ImGuiCol_Button] = ImVec4(0.94f, 0.94f, 0.94f, 1);
  c[ImGuiCol_ButtonHovered] = c[ImGuiCol_ButtonActive] = ImVec4(0.90f, 0.94f, 0.98f, 1);
  c[ImGuiCol_Header] = c[ImGuiCol_HeaderHovered] = c[ImGuiCol_HeaderActive] = ImVec4(0.0f, 0.47f, 0.84f, 1);
  c[ImGuiCol_PopupBg] = ImVec4(1, 1, 1, 1);
}

// Keys the form handles itself; everything else goes to ImGui only.
QvModalResult HandleKey(const SDL_KeyboardEvent& key, QvFormView& view) {
  const SDL_Keycode code = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0, shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  // An open list takes precedence over the form: Escape closes the list here and does not cancel
  // the dialog.
  if (view.PopupOpen) {
    if (code == SDLK_ESCAPE || code == SDLK_RETURN || code == SDLK_KP_ENTER) view.ClosePopup = true;
    return QvModalResult::None;  // the open list takes the arrows and Enter itself
  }
  QvFormKeyboard& keys = *view.Keyboard;
  // SDL's letter codes are consecutive, so Alt + q becomes 'A' + 16 = 'Q', the upper case that
  // Press compares with.
  if (alt && code >= SDLK_a && code <= SDLK_z)
    return keys.Press(QvFormKey::AltLetter, static_cast<char>('A' + (code - SDLK_a)));
  switch (code) {
    case SDLK_TAB: return keys.Press(shift ? QvFormKey::ShiftTab : QvFormKey::Tab);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys.Press(QvFormKey::Enter);
    case SDLK_SPACE: return keys.Press(QvFormKey::Space);
    case SDLK_ESCAPE: return keys.Press(QvFormKey::Escape);
    case SDLK_UP: return keys.Press(QvFormKey::Up);
    case SDLK_DOWN: return keys.Press(QvFormKey::Down);
    default: return QvModalResult::None;
  }
}

// Owns the window and all that hangs on it for one showing of a form. The form is only referenced
// and must outlive this object.
class FormWindow {
 public:
  explicit FormWindow(QvForm& form) : form_(form), keyboard_(form) {}
  ~FormWindow() { Close(); }

  bool Open();
  QvModalResult Run();

 private:
  void Close();
  QvModalResult ReadEvents(bool wait);

  QvForm& form_;
  QvFormKeyboard keyboard_;
  QvFormFonts fonts_;
  QvFormView view_;
  GlCalls gl_{};
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  // Records which parts of Open succeeded, so that Close shuts down just those.
  bool videoStarted_ = false, imguiStarted_ = false, sdlBackend_ = false, glBackend_ = false;
  GLuint background_ = 0;
  // The mouse as its events tell it: the backend reads the system's mouse state instead,
  // which events pushed by tests (and some video drivers) never change.
  bool mouseSeen_ = false, mouseDown_ = false, mousePressed_ = false;
  ImVec2 mouse_{-1, -1};
};

// Returns false at the first step that fails and leaves the clean-up to the destructor. Run may be
// called only after it returns true, since the view's pointers are filled in last.
bool FormWindow::Open() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoStarted_ = true;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both. Version 3.3 core matches the shader version given to ImGui below.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window_ = SDL_CreateWindow(form_.Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, form_.ClientWidth,
                             form_.ClientHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_UTILITY | SDL_WINDOW_SHOWN);
  if (window_ == nullptr) return false;
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr || SDL_GL_MakeCurrent(window_, context_) != 0 || !gl_.Load()) return false;
  SDL_GL_SetSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imguiStarted_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the dialog writes no files
  io.LogFilename = nullptr;
  StyleLikeADialog();
  // Fonts go in before the first frame, when the renderer builds its texture from the atlas.
  fonts_ = QvLoadFormFonts(form_);
  sdlBackend_ = ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  glBackend_ = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!sdlBackend_ || !glBackend_) return false;

  for (const QvControl* control : form_.Controls) {
    if (control->Kind != QvControlKind::Image) continue;
    QvPicture picture;
    const std::string& path = static_cast<const QvImageControl*>(control)->PicturePath;
    std::string reason;
    if (QvLoadPicture(path, picture, &reason)) {
      background_ = MakeTexture(gl_, picture);
      // ImGui carries the texture name through its draw lists as an opaque id, and the OpenGL
      // backend turns it back into the number.
      view_.Background = reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(background_));
    } else {
      // The dialog works without its picture; the viewer learns why it is missing.
      std::fprintf(stderr, "%s: warning: picture \"%s\": %s\n", QvProgramName().c_str(), QvPrintable(path, 260).c_str(),
                   reason.c_str());
    }
  }
  view_.Form = &form_;
  view_.Keyboard = &keyboard_;
  view_.Fonts = &fonts_;
  SDL_RaiseWindow(window_);
  return true;
}

// Undoes Open in reverse order. The texture and ImGui's renderer need the OpenGL context, and the
// context needs the window. Each field is reset, so a second call finds nothing left to do.
void FormWindow::Close() {
  if (background_ != 0) gl_.DeleteTextures(1, &background_);
  background_ = 0;
  if (glBackend_) ImGui_ImplOpenGL3_Shutdown();
  if (sdlBackend_) ImGui_ImplSDL2_Shutdown();
  if (imguiStarted_) ImGui::DestroyContext();
  glBackend_ = sdlBackend_ = imguiStarted_ = false;
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

// Handles the first event, then empties the queue, so one frame sees all input that has arrived. A
// quit or close request overrides a key's result with Cancel.
QvModalResult FormWindow::ReadEvents(bool wait) {
  QvModalResult result = QvModalResult::None;
  SDL_Event event;
  // Waiting keeps an idle dialog from spinning; the timeout keeps hints and hover fresh.
  bool have = wait ? SDL_WaitEventTimeout(&event, 50) != 0 : SDL_PollEvent(&event) != 0;
  while (have) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_QUIT) result = QvModalResult::Cancel;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) result = QvModalResult::Cancel;
    // Once a result is set, later keys in the same batch no longer reach the form.
    if (event.type == SDL_KEYDOWN && result == QvModalResult::None) result = HandleKey(event.key, view_);
    if (event.type == SDL_MOUSEMOTION) {
      mouseSeen_ = true;
      mouse_ = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
    }
    if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
        event.button.button == SDL_BUTTON_LEFT) {
      mouseSeen_ = true;
      mouse_ = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
      // Keeps an earlier press even when the release arrives in the same batch.
      mousePressed_ = mousePressed_ || mouseDown_;
    }
    have = SDL_PollEvent(&event) != 0;
  }
  return result;
}

// Draws frames until a key, a window event or a click gives a result.
QvModalResult FormWindow::Run() {
  const std::string shotPath = g_dialogPicturePath;  // for documentation pictures
  for (int frame = 0;; ++frame) {
    if (g_frameHook) g_frameHook(frame);
    const bool hooked = g_frameHook != nullptr || !shotPath.empty();
    // The first three frames never wait for events. With a frame hook or a picture path set, no
    // frame does, so the frame count moves on without input.
    QvModalResult result = ReadEvents(!hooked && frame > 2);
    // A result from events closes the dialog without drawing another frame; one from a click,
    // below, returns after its frame is shown.
    if (result != QvModalResult::None) return result;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Must come after the SDL backend's NewFrame, which writes its own mouse state, and before
    // ImGui::NewFrame, which reads it.
    if (mouseSeen_) {
      ImGuiIO& io = ImGui::GetIO();
      io.MousePos = mouse_;
      // If press and release arrive together, mouseDown_ is false but mousePressed_ is true: ImGui
      // sees the button down in this frame and up in the next, which makes a click.
      io.MouseDown[0] = mouseDown_ || mousePressed_;  // a click shorter than a frame still counts
      mousePressed_ = false;
    }
    ImGui::NewFrame();
    result = QvDrawForm(view_);
    ImGui::Render();
    gl_.Viewport(0, 0, form_.ClientWidth, form_.ClientHeight);
    gl_.ClearColor(0.94f, 0.94f, 0.94f, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Frames count from 0, so this is the sixth; a dialog closed sooner saves no picture.
    if (!shotPath.empty() && frame == 5) SaveFrame(gl_, form_.ClientWidth, form_.ClientHeight, shotPath);
    // A request made by this frame's hook is met in the same frame, because the hook runs first.
    if (!g_screenshotPath.empty()) {
      SaveFrame(gl_, form_.ClientWidth, form_.ClientHeight, g_screenshotPath);
      g_screenshotPath.clear();
    }
    SDL_GL_SwapWindow(window_);
    if (result != QvModalResult::None) return result;
  }
}

}  // namespace

void QvSetFrameHook(std::function<void(int frame)> hook) { g_frameHook = std::move(hook); }

void QvRequestScreenshot(const std::string& pngPath) { g_screenshotPath = pngPath; }
void QvSetDialogPicturePath(const std::string& pngPath) { g_dialogPicturePath = pngPath; }

QvModalResult QvShowFormWindow(QvForm& form) {
  FormWindow window(form);
  if (!window.Open()) {
    std::fprintf(stderr, "%s: the dialog \"%s\" cannot open a window: %s\n", QvProgramName().c_str(),
                 form.Caption.c_str(), SDL_GetError());
    // A dialog that cannot be shown counts as cancelled, so the caller cannot tell the two apart
    // by the result.
    return QvModalResult::Cancel;
  }
  return window.Run();
}
