// The open archive with its scratch entry, and the music, shared by the load sequence and
// the scenes' init routines.
#pragma once

#include <cstdint>
#include <string>

class TzelResource;
struct TzelResourceEntry;
class TzelBassPlayer;
struct IDirect3DTexture9;

extern TzelResource* Archive;
extern TzelResourceEntry ArchiveEntry;
extern TzelBassPlayer* Player;
extern uint32_t MusicChannel;

// Creates Texture from the archive entry Name. A missing entry leaves Texture as it was;
// a picture that cannot be made sets the device wrapper's error text.
void LoadTextureFromArchive(const std::string& name, IDirect3DTexture9*& texture, uint32_t stage,
                            uint32_t colorKey);
