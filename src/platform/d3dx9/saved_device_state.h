// Reads a set of device states and writes them back later: what the sprite (and the font,
// which draws through a sprite) change while drawing.
#pragma once

#include <utility>
#include <vector>

#include "platform/d3d9/device.h"

class QvSavedDeviceState {
 public:
  QvSavedDeviceState() = default;
  QvSavedDeviceState(const QvSavedDeviceState&) = delete;
  QvSavedDeviceState& operator=(const QvSavedDeviceState&) = delete;
  ~QvSavedDeviceState() { Drop(); }

  // Reads every state the sprite sets.
  void CaptureSpriteStates(IDirect3DDevice9* device);
  // Writes them back and forgets them.
  void Restore();
  bool Holding() const { return device_ != nullptr; }

 private:
  void Drop();

  IDirect3DDevice9* device_ = nullptr;
  std::vector<std::pair<DWORD, DWORD>> renderStates_;
  std::vector<std::pair<std::pair<DWORD, DWORD>, DWORD>> stageStates_;    // ((stage, type), value)
  std::vector<std::pair<DWORD, DWORD>> samplerStates_;                    // stage 0
  IDirect3DBaseTexture9* texture_ = nullptr;
  IDirect3DVertexShader9* vertexShader_ = nullptr;
  IDirect3DPixelShader9* pixelShader_ = nullptr;
  DWORD fvf_ = 0;
};

// The states the sprite sets for drawing (see sprite.cpp).
void QvSetSpriteStates(IDirect3DDevice9* device, bool alphaBlend);
