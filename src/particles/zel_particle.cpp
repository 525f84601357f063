/*
 * Moves particles, turns each into a short row of points and draws these in chunks from one
 * dynamic buffer. Update advances the shared clock, walks the Live list, then emits; Draw sets
 * blending and the world matrix around Render, which fills and draws through WriteStreaks and
 * TakeChunk. Records pass between Live and Spare and are deleted only in the destructor. Count has
 * to match the length of Live because emission is limited by it.
 */
#include "particles/zel_particle.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <new>

#include "engine/zel_d3d.h"
#include "engine/random.h"

float ParticleClock = 0.0f;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Float render states travel as the bit pattern, not a converted value: 1.0f goes in as
// 0x3F800000.
DWORD Bits(float f) {
  // A copy rather than std::bit_cast, which the web build's C++ library lacks.
  DWORD bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float SquaredLength(const D3DXVECTOR3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

uint32_t StreakSteps(float squaredSpeed) {
  if (squaredSpeed < 1.0f) return 2;
  if (squaredSpeed < 4.0f) return 3;
  if (squaredSpeed < 9.0f) return 4;
  if (squaredSpeed < 12.25f) return 5;
  if (squaredSpeed < 16.0f) return 6;
  if (squaredSpeed < 20.25f) return 7;
  return 8;
}

// Base starts at the end of the buffer so that the first TakeChunk wraps to 0 and locks with
// discard.
TzelParticle::TzelParticle(TzelD3D* d3d, uint32_t flush, uint32_t discard, uint32_t maxParticles)
    : Device(d3d), Base(discard), Flush(flush), Discard(discard), MaxParticles(maxParticles) {
  IDirect3DDevice9* device = d3d ? d3d->D3DDevice : nullptr;
  // A failed creation leaves VertexBuffer empty; Render then draws nothing.
  if (device)
    device->CreateVertexBuffer(discard * sizeof(TParticleVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS,
                               PARTICLE_FVF, D3DPOOL_DEFAULT, &VertexBuffer, nullptr);
}

TzelParticle::~TzelParticle() {
  if (VertexBuffer) VertexBuffer->Release();
  VertexBuffer = nullptr;
  FreeList(Live);
  FreeList(Spare);
  Live = Spare = nullptr;
  Count = 0;
}

void TzelParticle::FreeList(TParticle* list) {
  while (list) {
    TParticle* next = list->Next;
    delete list;
    list = next;
  }
}

// A reused record still holds its old values, so Update has to set every field after taking one.
TParticle* TzelParticle::NewRecord() {
  if (Spare) {
    TParticle* p = Spare;
    Spare = p->Next;
    return p;
  }
  return new (std::nothrow) TParticle();
}

HRESULT TzelParticle::Update(uint32_t numToEmit, const D3DXCOLOR& emitColor, float frameSeconds,
                             const D3DXCOLOR& fadeColor, float emitVel, const D3DXVECTOR3& position) {
  ParticleClock += frameSeconds;

  // Walk: move every live particle; the dead go to the front of the spare list.
  TParticle** link = &Live;
  while (TParticle* p = *link) {
    const float t = ParticleClock - p->Time0;
    p->Fade -= frameSeconds * FadeRate;
    if (p->Fade < 0.0f) p->Fade = 0.0f;
    // Worked out from the emission values, not step by step, so frame length does not bend the
    // path: an upward speed of 5 with gravity -10 is back at its start height after 1 second.
    p->Pos = p->Pos0 + p->Vel0 * t;
    p->Pos.y += 0.5f * Gravity * t * t;
    p->Vel.y = p->Vel0.y + Gravity * t;

    bool dead;
    if (p->Mirror == 0) {
      dead = p->Pos.y < Offset.y;
    } else {
      // Pos was just recomputed from Pos0, so the sign flip does not pile up from frame to frame.
      p->Pos = -p->Pos;
      dead = p->Pos.y > Offset.y;
    }
    if (dead) {
      *link = p->Next;
      p->Next = Spare;
      Spare = p;
      --Count;
    } else {
      link = &p->Next;
    }
  }

  // Emission. The target is counted wide so that a huge numToEmit cannot wrap around.
  const uint64_t target = uint64_t{Count} + numToEmit;
  while (Count < MaxParticles && Count < target) {
    TParticle* p = NewRecord();
    if (!p) return E_OUTOFMEMORY;
    p->Next = Live;
    Live = p;
    ++Count;

    p->Mirror = (RandomMirror && Random(2) != 0) ? 1 : 0;
    p->Pos0 = position + Offset;
    // a1 is the direction around the vertical, a2 the lean away from it. Random values of 0.5 give
    // pi and pi / 8.
    const double a1 = RandomRealDouble() * kPi * 2.0;
    const double a2 = RandomRealDouble() * kPi * 0.25;
    p->Vel0.x = static_cast<float>(std::cos(a1) * std::sin(a2) * Spread);
    p->Vel0.z = static_cast<float>(std::sin(a1) * std::sin(a2) * Spread);
    p->Vel0.y = static_cast<float>(std::cos(a2) * RandomRealDouble() * emitVel);

    p->Pos = p->Pos0;
    p->Vel = p->Vel0;
    p->Diffuse = emitColor;
    p->FadeColor = fadeColor;
    p->Fade = 1.0f;
    // The clock has already advanced, so a new particle starts at age 0 and first moves in the
    // next Update.
    p->Time0 = ParticleClock;
  }
  return S_OK;
}

uint32_t TzelParticle::ChunkSize() const { return std::min(Flush, Discard); }

HRESULT TzelParticle::TakeChunk(TParticleVertex** vertices) {
  const uint32_t chunk = ChunkSize();
  // The next chunk starts after the current one, or at 0 when it would not fit whole.
  const uint64_t next = uint64_t{Base} + chunk;
  // With chunks of 512 in a buffer of 2048 the bases run 0, 512, 1024, 1536 and back to 0.
  Base = (next + chunk > Discard) ? 0 : static_cast<uint32_t>(next);
  // NOOVERWRITE promises that vertices of earlier draws stay untouched, which holds while Base
  // moves forward; at 0 DISCARD asks for fresh memory instead.
  const DWORD flags = Base != 0 ? D3DLOCK_NOOVERWRITE : D3DLOCK_DISCARD;
  void* data = nullptr;
  const HRESULT hr = VertexBuffer->Lock(Base * sizeof(TParticleVertex), chunk * sizeof(TParticleVertex), &data, flags);
  *vertices = static_cast<TParticleVertex*>(data);
  return hr;
}

void TzelParticle::EndPointSprites(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
}

// Fills chunks with each live particle's streak, drawing every chunk once it is full.
HRESULT TzelParticle::WriteStreaks(IDirect3DDevice9* device, HRESULT* lastDraw) {
  const uint32_t chunk = ChunkSize();
  TParticleVertex* v = nullptr;
  HRESULT hr = TakeChunk(&v);
  if (FAILED(hr)) return hr;

  uint32_t n = 0;
  for (const TParticle* p = Live; p; p = p->Next) {
    const uint32_t steps = StreakSteps(SquaredLength(p->Vel));
    // The streak trails back over 0.04 seconds of flight: 4 steps put points at 0, 0.01, 0.02 and
    // 0.03 seconds behind.
    const D3DXVECTOR3 d = p->Vel * (-0.04f / static_cast<float>(steps));
    const D3DCOLOR color = (p->FadeColor + (p->Diffuse - p->FadeColor) * p->Fade).ToARGB();
    D3DXVECTOR3 q = p->Pos;
    for (uint32_t s = 0; s < steps; ++s) {
      v[n] = {q.x, q.y, q.z, color};
      if (++n == chunk) {
        VertexBuffer->Unlock();
        // The draw has to come before TakeChunk moves Base. A streak may run on into the next
        // chunk, since each point stands alone.
        hr = device->DrawPrimitive(D3DPT_POINTLIST, Base, n);
        if (FAILED(hr)) return hr;
        hr = TakeChunk(&v);
        if (FAILED(hr)) return hr;
        n = 0;
      }
      q += d;
    }
  }
  VertexBuffer->Unlock();
  *lastDraw = n > 0 ? device->DrawPrimitive(D3DPT_POINTLIST, Base, n) : S_OK;
  // A failed final draw is reported through lastDraw, so Render still switches point sprites off
  // before returning it.
  return S_OK;
}

HRESULT TzelParticle::Render(IDirect3DDevice9* device) {
  if (!device) return D3DERR_INVALIDCALL;
  // Without a buffer (or with empty chunks) there is nothing to fill: leave the device
  // with point sprites off, as a finished draw would.
  if (!VertexBuffer || ChunkSize() == 0) {
    EndPointSprites(device);
    return D3DERR_INVALIDCALL;
  }

  device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
  device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
  device->SetRenderState(D3DRS_POINTSIZE, Bits(PointSize));
  device->SetRenderState(D3DRS_POINTSIZE_MIN, Bits(0.0f));
  device->SetRenderState(D3DRS_POINTSCALE_A, Bits(0.0f));
  device->SetRenderState(D3DRS_POINTSCALE_B, Bits(0.0f));
  // With A and B at 0 and C at 1 the size falls as 1 / distance: twice as far away, half as large.
  device->SetRenderState(D3DRS_POINTSCALE_C, Bits(1.0f));
  device->SetStreamSource(0, VertexBuffer, 0, sizeof(TParticleVertex));
  device->SetFVF(PARTICLE_FVF);

  HRESULT lastDraw = S_OK;
  const HRESULT hr = WriteStreaks(device, &lastDraw);
  if (FAILED(hr)) return hr;  // point sprites stay on, as after any failed draw
  EndPointSprites(device);
  return lastDraw;
}

void TzelParticle::Draw() {
  IDirect3DDevice9* device = Device ? Device->D3DDevice : nullptr;
  if (!device) return;
  // Added colours need no sorting, but written depth would let near points hide those behind them.
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device->SetTexture(0, Texture);

  D3DXMATRIX rotation, translation;
  D3DXMatrixRotationYawPitchRoll(&rotation, 0.0f, 0.0f, 0.0f);
  D3DXMatrixTranslation(&translation, Offset.x, Offset.y, Offset.z);
  const D3DXMATRIX world = rotation * translation;
  device->SetTransform(D3DTS_WORLD, &world);

  Render(device);

  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
