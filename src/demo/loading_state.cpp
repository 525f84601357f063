/*
 * Holds the archive, its one scratch entry and the music handles that the load sequence and the
 * scenes share, and turns archived pictures into textures. Each load reads into the same
 * ArchiveEntry and frees it after decoding, so its bytes are good only until then. Without an open
 * archive the call does nothing.
 */
#include "demo/loading_state.h"

#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_release.h"
#include "engine/zel_resource.h"
#include "engine/zel_warnings.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9/d3dx9.h"

TzelResource* Archive = nullptr;
TzelResourceEntry ArchiveEntry{};
TzelBassPlayer* Player = nullptr;
uint32_t MusicChannel = 0;

void LoadTextureFromArchive(const std::string& name, IDirect3DTexture9*& texture, uint32_t stage,
                            uint32_t colorKey) {
  if (Archive == nullptr) return;
  if (!Archive->ReadByName(name, ArchiveEntry)) {
    ShowWarning("picture", name, Archive->LastError);
    return;
  }
  ReleaseInterface(texture);
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  HRESULT hr;
  // A key of 0 means no colour keying in D3DX, so the short call serves.
  if (colorKey == 0) {
    hr = D3DXCreateTextureFromFileInMemory(device, ArchiveEntry.Data, static_cast<UINT>(ArchiveEntry.Size),
                                           &texture);
  } else {
    hr = D3DXCreateTextureFromFileInMemoryEx(device, ArchiveEntry.Data, static_cast<UINT>(ArchiveEntry.Size),
                                             D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                             D3DPOOL_DEFAULT, D3DX_FILTER_NONE, D3DX_FILTER_NONE, colorKey,
                                             nullptr, nullptr, &texture);
  }
  if (hr == S_OK) {
    // Sampler states belong to the stage, not to the texture.
    device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  } else {
    // The earlier texture is already released, so a failed decode ends with null.
    texture = nullptr;
    ShowWarning("picture", name, QvLastPictureError());
    Engine->D3D->SetError("Error during load texture " + name);
  }
  Archive->FreeEntry(ArchiveEntry);
}
