#include "demo/load.h"

#include <array>
#include <string>

#include "demo/demo_options.h"
#include "demo/demo_state.h"
#include "demo/loading_state.h"
#include "demo/part1.h"
#include "demo/part2.h"
#include "demo/part3.h"
#include "demo/part4.h"
#include "demo/part5.h"
#include "demo/post_effects.h"
#include "demo/program_warm_up.h"
#include "demo/scene_table.h"
#include "engine/data_files.h"
#include "engine/zel_bass_player.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_error.h"
#include "engine/zel_release.h"
#include "engine/zel_resource.h"
#include "engine/zel_warnings.h"
#include "platform/win32/win32.h"
#include "water/water_effect.h"
#include "platform/win32/process_memory.h"

namespace {
const std::array<TScene, SceneCount> Scenes{{
    {Part1Init, Part1Free, Part1Update, Part1Render},
    {Part2Init, Part2Free, Part2Update, Part2Render},
    {Part3Init, Part3Free, Part3Update, Part3Render},
    {Part4Init, Part4Free, Part4Update, Part4Render},
    {Part5Init, Part5Free, Part5Update, Part5Render},
}};

// The archive is freed when the block ends, also when a step raised an error.
struct ArchiveScope {
  ArchiveScope() { Archive = new TzelResource(); }
  ~ArchiveScope() {
    TzelResource::FreeEntry(ArchiveEntry);
    FreeAndNil(Archive);
  }
};

// The arrow cursor comes back when loading ends, also on error.
struct WaitCursorScope {
  WaitCursorScope() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }
  ~WaitCursorScope() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }
};

// A file that is there but is no archive (wrong magic, or a header with no entries) stops
// the load with the archive's own reason; nothing could be found in it. So does a directory
// cut short or damaged: said once for the file, rather than as a missing picture or effect
// for every entry looked up past the damage.
void OpenArchive(const std::string& fileName) {
  if (!Archive->Open(fileName)) throw EzelError("\"" + fileName + "\": " + Archive->LastError);
  if (Archive->EntryCount <= 0)
    throw EzelError("\"" + fileName + "\": the archive holds no entries (damaged or cut short).");
  if (!Archive->CheckDirectory()) throw EzelError("\"" + fileName + "\": " + Archive->LastError);
}

// Without the water effect the first and last scenes would draw with nothing to draw it:
// stop the load with a clear message instead.
void RequireWaterEffect() {
  if (Demo.WaterEffect != nullptr && Demo.WaterEffect->Effect != nullptr) return;
  std::string text = "The water effect \"WaterFX\" could not be built from the archive.";
  if (Demo.WaterEffect != nullptr && !Demo.WaterEffect->EffectErrorText.empty())
    text += "\r" + Demo.WaterEffect->EffectErrorText;
  throw EzelError(text);
}

void LoadSharedTextures() {
  LoadTextureFromArchive("texEye", Demo.EyeTexture, 0, 0);
  LoadTextureFromArchive("Drelvonisk-front", Demo.WrapperFrontTexture, 0, 0);
  LoadTextureFromArchive("Drelvonisk-back", Demo.WrapperBackTexture, 0, 0);
  LoadTextureFromArchive("Drelvonisk-side", Demo.WrapperSideTexture, 0, 0);
  LoadTextureFromArchive("Drelvonisk-top", Demo.WrapperTopTexture, 0, 0);
  LoadTextureFromArchive("Water", Demo.WaterTexture, 0, 0);
  LoadTextureFromArchive("fog", Demo.FogTexture, 0, 0);
  for (int i = 1; i <= WrapperTextureCount; ++i)
    LoadTextureFromArchive(std::to_string(i) + "_dlv", Demo.WrapperTextures[static_cast<size_t>(i)], 0, 0);
  LoadTextureFromArchive("Floor", Demo.FloorTexture, 0, 0);
  LoadTextureFromArchive("particle", Demo.ParticleTexture, 0, 0);
}

void FreeSharedTextures() {
  ReleaseInterface(Demo.EyeTexture);
  ReleaseInterface(Demo.WrapperFrontTexture);
  ReleaseInterface(Demo.WrapperBackTexture);
  ReleaseInterface(Demo.WrapperSideTexture);
  ReleaseInterface(Demo.WrapperTopTexture);
  ReleaseInterface(Demo.WaterTexture);
  ReleaseInterface(Demo.FogTexture);
  for (IDirect3DTexture9*& texture : Demo.WrapperTextures) ReleaseInterface(texture);
  ReleaseInterface(Demo.FloorTexture);
  // Every holder of the particle picture counts its own reference, so the slot releases
  // its one here too.
  ReleaseInterface(Demo.ParticleTexture);
}

}  // namespace

const TScene& SceneNumber(int number) { return Scenes.at(static_cast<size_t>(number - 1)); }

void StartNextScene() {
  if (Demo.CurrentPart < 1 || Demo.CurrentPart >= SceneCount) return;
  const TScene& next = SceneNumber(Demo.CurrentPart + 1);
  Engine->SetScene(next.Update, next.Render);
}

void LoadDemo(const QvSettings& settings) {
  {
    WaitCursorScope cursor;
    {
      ArchiveScope archive;
      OpenArchive(FindDataFile("Quorvendalix.zlr", settings.DataDir));
      CreatePostTarget();
      LoadSharedTextures();
      // The first scene builds last, after the blur shader.
      for (int n = 2; n <= SceneCount; ++n) SceneNumber(n).Init();
      LoadPostEffects();
      SceneNumber(1).Init();
      Archive->Close();
      Archive->FreeEntry(ArchiveEntry);
    }
    RequireWaterEffect();
    Engine->D3D->SetProjection(Engine->D3D->AspectRatio, 0.1f, 1000.0f, 0.7853982f);
    // The driver keeps each compiled program in blocks it mostly leaves unwritten. Free heap
    // pages the pictures' decoding just dirtied go back first, so those blocks do not make
    // them resident again (from the second run of a loop on, they land there).
    QvReturnFreeMemory();
    // Every shader program the scenes will draw with, now rather than at their first frames.
    WarmUpPrograms(Engine->D3D->D3DDevice, DataFileOrFirstPlace(ProgramListFile, settings.DataDir).c_str());
    // Hand back what loading used and freed (the archive, decoded pictures) instead of
    // keeping it in the heap for the whole demo.
    QvReturnFreeMemory();
    Player = new TzelBassPlayer(Engine->WindowHandle);
    // Without a sound output no music file can be opened: say that, not that the file is bad.
    const bool soundOutput = Player->Ok;
    if (!soundOutput) ShowWarning("sound", "output", "no audio output could be opened; the demo plays without music");
    const DataFileLookup music = LookUpDataFile("Quorvendalix.ogg", settings.DataDir);
    if (!Player->LoadMusic(MusicChannel, PathOrFirstPlace(music)) && soundOutput)
      ShowWarning("music", "Quorvendalix.ogg",
                  music.Path.empty() ? DataFileMissingText("Quorvendalix.ogg", music) : Player->ErrorText);
    Player->SetVolume(100);
    // Space stops the music with the clock, so both go on from the same place.
    Engine->PauseChanged = [](bool paused) {
      if (Player == nullptr) return;
      if (paused) Player->Pause();
      else Player->Resume();
    };
    Sleep(1000);
  }
  if (FullScreen) Engine->SetCursorVisible(false);
  Player->Play(MusicChannel, false);
  Engine->ResetClock();
}

void UnloadDemo() {
  for (const TScene& scene : Scenes) scene.Free();
  FreeSharedTextures();
  FreePostEffects();
}
