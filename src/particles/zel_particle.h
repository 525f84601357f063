// A fountain of additive point sprites: particles are emitted with random upward
// velocities, fly on ballistic paths under gravity, fade from an emit colour towards a
// fade colour, die below the floor level and are drawn as short streaks of points.
#pragma once

#include <cstdint>

#include "engine/zel_object.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9/d3dx9.h"

class TzelD3D;

// One particle; records are chained through Next into the live or the spare list.
struct TParticle {
  D3DXVECTOR3 Pos;   // current position, system space
  D3DXVECTOR3 Vel;   // current velocity; only Vel.y changes after emission
  D3DXVECTOR3 Pos0;  // position at emission
  D3DXVECTOR3 Vel0;  // velocity at emission
  float Time0 = 0;   // ParticleClock at emission, seconds
  D3DXCOLOR Diffuse;
  D3DXCOLOR FadeColor;
  float Fade = 0;    // 1 at emission, falls to 0
  TParticle* Next = nullptr;
  uint8_t Mirror = 0;  // 1: drawn point-mirrored through the system's origin
};

// The point buffer's vertex: position and an ARGB colour.
struct TParticleVertex {
  float x, y, z;
  D3DCOLOR Color;
};
static_assert(sizeof(TParticleVertex) == 16);

constexpr DWORD PARTICLE_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Seconds of particle time, shared by every system; each Update adds its frame time.
extern float ParticleClock;

class TzelParticle : public TzelObject {
 public:
  // Creates the dynamic point buffer of `discard` vertices, filled `flush` at a time.
  TzelParticle(TzelD3D* d3d, uint32_t flush, uint32_t discard, uint32_t maxParticles);
  ~TzelParticle() override;

  // Moves the live particles, removes the dead ones and emits up to numToEmit new ones.
  // E_OUTOFMEMORY when a record cannot be allocated.
  HRESULT Update(uint32_t numToEmit, const D3DXCOLOR& emitColor, float frameSeconds, const D3DXCOLOR& fadeColor,
                 float emitVel, const D3DXVECTOR3& position);
  // Writes the live particles into the point buffer and draws them.
  HRESULT Render(IDirect3DDevice9* device);
  // Additive blending, the texture and the world translation by Offset, then Render.
  void Draw();

  TzelD3D* Device = nullptr;
  uint32_t Base = 0;     // first vertex of the chunk in use
  uint32_t Flush = 0;    // vertices per chunk
  uint32_t Discard = 0;  // capacity of the point buffer in vertices
  uint32_t Count = 0;    // live particles
  uint32_t MaxParticles = 0;
  TParticle* Live = nullptr;   // newest first
  TParticle* Spare = nullptr;  // dead records kept for reuse
  IDirect3DVertexBuffer9* VertexBuffer = nullptr;
  D3DXVECTOR3 Offset{0, 0, 0};  // emit offset, floor level (y) and world translation
  float Spread = 2.0f;
  // Borrowed: the owner keeps the texture alive while the system draws; never released here.
  IDirect3DTexture9* Texture = nullptr;
  bool RandomMirror = false;
  float Gravity = -10.0f;
  float FadeRate = 0.25f;
  float PointSize = 0.1f;

 private:
  // Vertices per lock: Flush, but never more than the buffer holds.
  uint32_t ChunkSize() const;
  HRESULT TakeChunk(TParticleVertex** vertices);
  HRESULT WriteStreaks(IDirect3DDevice9* device, HRESULT* lastDraw);
  void EndPointSprites(IDirect3DDevice9* device);
  TParticle* NewRecord();
  static void FreeList(TParticle* list);
};

// Points per streak for a particle of the given squared speed: 2 (slow) to 8 (fast).
uint32_t StreakSteps(float squaredSpeed);
