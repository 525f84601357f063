// Scenes on the recording null device: an engine in a headless window, an archive of
// small generated pictures (plus the real water effect and blur sources) in a temporary
// file, the shared textures loaded from it, and a frame driver that calls the engine's
// callbacks at chosen demo times exactly as the engine's frame does.
//
// Tests free their scenes' objects themselves (PartNFree) before this fixture's
// TearDown, which then finds every device object released or reports a leak.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_options.h"
#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/loading_state.h"
#include "demo/post_effects.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/random.h"
#include "engine/rounding.h"
#include "engine/zel_release.h"
#include "engine/zel_resource.h"
#include "engine/zel_sprite.h"
#include "platform/d3d9/null/null_device.h"
#include "platform/win32/test_hooks.h"
#include "null_calls.h"
#include "null_device_guard.h"
#include "zlr_writer.h"

// The device wrapper makes a text font; fontconfig keeps its font set for the life of the
// process, which the leak checker must not count against these tests. (Inline and kept,
// so every test file may include this header.)
extern "C" [[gnu::used]] inline const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libfreetype\n";
}

namespace scenes {

// A width x height 24-bit Windows bitmap of one colour.
inline std::vector<uint8_t> Bitmap(uint32_t width, uint32_t height, uint8_t r = 0x80, uint8_t g = 0x80,
                                   uint8_t b = 0x80) {
  const uint32_t row = (width * 3 + 3) / 4 * 4;
  const uint32_t pixels = row * height;
  std::vector<uint8_t> out(54 + pixels, 0);
  auto put32 = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, 54 + pixels);
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  out[26] = 1;   // planes
  out[28] = 24;  // bits per pixel
  put32(34, pixels);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &out[54 + y * row + x * 3];
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  return out;
}

// A file of the source tree (QV_SOURCE_DIR), or "" when it is not there.
inline std::string SourceFile(const std::string& relative) {
  const char* root = std::getenv("QV_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/" + relative, std::ios::binary);
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Sizes of the pictures in the test archive, so tests can compute where they land.
constexpr uint32_t TitleWidth = 300, TitleHeight = 60;
constexpr uint32_t LogoWidth = 96, LogoHeight = 24;
constexpr uint32_t CreditWidth = 200, CreditHeight = 40;
constexpr uint32_t TextureSize = 8;

// The shared textures in the order the load sequence reads them.
inline std::vector<std::pair<std::string, IDirect3DTexture9**>> SharedTextureSlots() {
  std::vector<std::pair<std::string, IDirect3DTexture9**>> slots = {
      {"texEye", &Demo.EyeTexture},          {"Drelvonisk-front", &Demo.WrapperFrontTexture},
      {"Drelvonisk-back", &Demo.WrapperBackTexture}, {"Drelvonisk-side", &Demo.WrapperSideTexture},
      {"Drelvonisk-top", &Demo.WrapperTopTexture},   {"Water", &Demo.WaterTexture},
      {"fog", &Demo.FogTexture}};
  for (int n = 1; n <= WrapperTextureCount; ++n)
    slots.emplace_back(std::to_string(n) + "_dlv", &Demo.WrapperTextures[static_cast<size_t>(n)]);
  slots.emplace_back("Floor", &Demo.FloorTexture);
  slots.emplace_back("particle", &Demo.ParticleTexture);
  return slots;
}

// Every entry the scenes read: shared textures, the first scene's pictures, the cube map,
// the water effect source and (once it exists) the blur shader source.
inline std::vector<zlr::PackEntry> SceneArchiveEntries() {
  std::vector<zlr::PackEntry> entries;
  auto picture = [&entries](const std::string& name, uint32_t w, uint32_t h) {
    entries.push_back({name, zlr::kBitmap, true, Bitmap(w, h)});
  };
  for (const auto& slot : SharedTextureSlots()) picture(slot.first, TextureSize, TextureSize);
  picture("Quorvendalix", TitleWidth, TitleHeight);
  for (const char* name : {"vonalkod", "Lumbrix", "Grendola"}) picture(name, LogoWidth, LogoHeight);
  for (const char* name : {"Pardune", "Tovmek", "Quil"}) picture(name, CreditWidth, CreditHeight);
  picture("WaterCube", 6, 1);  // a strip of six one-pixel faces
  entries.push_back({"WaterFX", zlr::kData, true, Bytes(SourceFile("assets/shaders/WaterFX.fx"))});
  const std::string blur = SourceFile("assets/shaders/pshBlur.glsl");
  if (!blur.empty()) entries.push_back({"pshBlur", zlr::kData, true, Bytes(blur)});
  return entries;
}

}  // namespace scenes

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(800, 600); }

  // Engine of width x height on the null device, archive open, shared textures loaded,
  // shared state as at program start. Entries named in `omit` are left out of the archive,
  // `extra` ones are added at its end.
  void Start(int32_t width, int32_t height, const std::set<std::string>& omit = {},
             const std::vector<zlr::PackEntry>& extra = {}) {
    QvSetHeadlessWindows(true);
    QvResetWindowSystem();
    QvSetMessageBoxHook([](const QvMessageBoxRecord&) { return IDOK; });
    QvSetBackend(QvBackend::Null);
    guard_.Start();
    Engine = new TzelEngine(
        {.Caption = "Quorvendalix", .UpdateProc = Idle, .RenderProc = Idle, .Device = {.Width = width, .Height = height}});
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    ResetSharedState();
    WriteArchive(omit, extra);
    for (const auto& slot : scenes::SharedTextureSlots()) LoadTextureFromArchive(slot.first, *slot.second, 0, 0);
  }

  void TearDown() override {
    CloseArchive();
    std::error_code ignored;
    std::filesystem::remove(archivePath_, ignored);
    for (const auto& slot : scenes::SharedTextureSlots()) ReleaseInterface(*slot.second);
    FreePostEffects();
    delete Engine;
    Engine = nullptr;
    QvSetMessageBoxHook(nullptr);
    QvResetWindowSystem();
    guard_.Check();
  }

  // The load sequence closes the archive after the last init routine.
  void CloseArchive() {
    TzelResource::FreeEntry(ArchiveEntry);
    if (Archive) Archive->Close();
    FreeAndNil(Archive);
  }

  // The capture target and the blur shader, as the load sequence makes them.
  void MakePostEffects() {
    CreatePostTarget();
    LoadPostEffects();
  }

  // Installs a scene as the running pair of callbacks, not yet started.
  void Install(TFrameProc update, TFrameProc render) {
    Engine->SetScene(update, render);
    Demo.SceneStep = 0;
  }

  // The engine's update step alone at demo time `now`, for timelines that need no drawing.
  void UpdateOnly(uint32_t now) {
    Engine->FrameTime = now - Engine->DemoTime;
    Engine->DemoTime = now;
    Engine->D3D->DemoTime = now;
    if (Engine->UpdateProc) Engine->UpdateProc(Engine->FrameTime);
  }

  // One frame at demo time t, as the engine draws it: clock, update callback, scene, render
  // callback read after the update (so a SetScene takes effect in the same frame), present.
  void Frame(uint32_t t) {
    const uint32_t frameTime = t - Engine->DemoTime;
    Engine->FrameTime = frameTime;
    Engine->DemoTime = t;
    Engine->D3D->DemoTime = t;
    if (Engine->UpdateProc) Engine->UpdateProc(frameTime);
    Device()->BeginScene();
    if (Engine->RenderProc) Engine->RenderProc(frameTime);
    Device()->EndScene();
    Device()->Present(nullptr, nullptr, nullptr, nullptr);
  }

  // Frames at from, from + step, ... up to and including `to`.
  void Frames(uint32_t from, uint32_t to, uint32_t step) {
    for (uint32_t t = from; t <= to; t += step) Frame(t);
  }

  // WM_CLOSE messages waiting for the engine's window; takes them off the queue.
  int TakeCloseMessages() {
    int n = 0;
    MSG msg{};
    while (PeekMessageA(&msg, Engine->WindowHandle, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ++n;
    return n;
  }

  IDirect3DDevice9* Device() { return Engine->D3D->D3DDevice; }

  DWORD RenderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    Device()->GetRenderState(state, &value);
    return value;
  }

  // Calls logged since the last QvNull().ClearCalls() that `match` accepts (all when empty).
  static int CountCalls(const std::string& name, const qvtest::CallMatch& match = {}) {
    return qvtest::CountCalls(name, match);
  }

  // Render-state sets of `state` to `value` since the last QvNull().ClearCalls().
  static int StateSets(D3DRENDERSTATETYPE state, DWORD value) {
    int n = 0;
    for (DWORD set : qvtest::RenderStatesSet(state)) n += set == value ? 1 : 0;
    return n;
  }

  // Draws of a sprite since the last QvNull().ClearCalls(): a draw binds the sprite's
  // texture to stage 0, and nothing else ever binds it.
  static int Draws(const TzelSprite* sprite) {
    if (sprite == nullptr || sprite->Texture == nullptr) return 0;
    int n = 0;
    for (const IQvUnknown* bound : qvtest::TexturesBound(0)) n += bound == sprite->Texture ? 1 : 0;
    return n;
  }

  static constexpr float Pi = 3.1415927f;
  static float Radians(float degrees) { return degrees * (Pi / 180.0f); }

 private:
  static void Idle(uint32_t) {}

  // The demo as at program start; the options the tests assume.
  static void ResetSharedState() {
    ResetDemoState();
    Demo.FrameCounter = 0;  // each test is a program of its own
    PostProcess = false;
  }

  void WriteArchive(const std::set<std::string>& omit, const std::vector<zlr::PackEntry>& extra) {
    std::vector<zlr::PackEntry> entries;
    for (zlr::PackEntry& entry : scenes::SceneArchiveEntries())
      if (omit.count(entry.name) == 0) entries.push_back(std::move(entry));
    entries.insert(entries.end(), extra.begin(), extra.end());
    archivePath_ = std::filesystem::temp_directory_path() /
                   ("qv_scenes_" + std::to_string(::getpid()) + "_" + std::to_string(++archiveCount_) + ".zlr");
    zlr::WriteArchiveFile(archivePath_, entries);
    Archive = new TzelResource();
    ASSERT_TRUE(Archive->Open(archivePath_.string()));
  }

  std::filesystem::path archivePath_;
  qvtest::NullDeviceGuard guard_;
  static inline int archiveCount_ = 0;
};
