/*
 * Defines the shared pointer, null at start, and the trivial constructor.
 */
#include "engine/shadow_volume.h"

TShadowVolume* ShadowVolume = nullptr;

TShadowVolume::TShadowVolume(TzelD3D* d3d) : Device(d3d) {}

TShadowVolume::~TShadowVolume() = default;
