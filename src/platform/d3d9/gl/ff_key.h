// The fixed-function key: every piece of device state that changes generated shader code.
// Everything else (matrices, colours, distances, light values) is data and lives in uniforms.
// The key is normalised (state that cannot affect the picture is zeroed) so that equal
// pictures share one program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3d9/device.h"

enum class QvTexKind : uint8_t { None = 0, Flat = 1, Cube = 2 };

struct QvStageKey {
  uint8_t colorOp, colorArg1, colorArg2;
  uint8_t alphaOp, alphaArg1, alphaArg2;
  uint8_t texKind;     // QvTexKind of the sampled texture, None when the stage samples nothing
  uint8_t coordIndex;  // vertex texture-coordinate set (pass-through)
  uint8_t texGen;      // D3DTSS_TCI_* >> 16
  uint8_t transform;   // D3DTTFF_COUNTn, +8 when projected; 0: no texture matrix
  uint8_t pad[2];
};

struct QvFFKey {
  uint32_t vsId;  // user vertex shader, 0 = fixed-function vertex path
  uint32_t psId;  // user pixel shader, 0 = texture stages
  uint32_t fvf;   // vertex layout (only the bits the vertex path reads)
  uint8_t lighting, numLights, normalizeNormals, localViewer;
  uint8_t diffuseSrc, ambientSrc, emissiveSrc, flat;
  uint8_t fogMode;  // D3DFOG_*, 0 = off
  uint8_t rangeFog, points, pointScale, pointSprite;
  uint8_t alphaFunc;  // D3DCMP_*, 0 = no alpha test
  uint8_t pad[2];
  QvStageKey stages[QvMaxTextureStages];
};

// Where a material colour comes from after normalisation.
enum : uint8_t { QvSourceMaterial = 0, QvSourceDiffuse = 1, QvSourceSpecular = 2 };

// The device state the key is made from.
struct QvFFInputs {
  const DWORD* renderStates;                 // D3DRS_COUNT entries
  const DWORD (*stageStates)[D3DTSS_COUNT];  // QvMaxTextureStages rows
  const QvTexKind* boundTextures;            // QvMaxTextureStages entries
  DWORD fvf;
  D3DPRIMITIVETYPE primitive;
  uint32_t vsId, psId;
  uint32_t enabledDirectionalLights;
};

QvFFKey QvBuildFFKey(const QvFFInputs& in);

bool operator==(const QvFFKey& a, const QvFFKey& b);
struct QvFFKeyHash {
  size_t operator()(const QvFFKey& k) const;
};

// How many texture stages take part (the cascade ends at the first disabled stage).
int QvActiveStages(const QvFFKey& k);
// A readable one-line summary for dumps and test messages.
std::string QvDescribeKey(const QvFFKey& k);
