/*
 * Holds what a model needs to be drawn and turns its transform inputs into the device's world
 * matrix. UpdateWorld has to run before a draw whenever position or rotation changed, as the
 * drawing methods use whatever world transform the device holds. DrawReflection sets up stage 0
 * and then goes through DrawPrimitives; both return at once without a device or a buffer.
 */
#include "models/zel_v3d.h"

#include "engine/zel_d3d.h"

TzelV3D::TzelV3D(TzelD3D* d3d) : Device(d3d) {
  ResetMaterial(1.0f);
  D3DXMatrixIdentity(&World);
}

TzelV3D::~TzelV3D() {
  if (VertexBuffer) {
    VertexBuffer->Release();
    VertexBuffer = nullptr;
  }
  Texture.Reset();
  ReflectionTexture.Reset();
}

IDirect3DDevice9* TzelV3D::DeviceInterface() const { return Device ? Device->D3DDevice : nullptr; }

void TzelV3D::ResetMaterial(float gray) {
  Material = D3DMATERIAL9{};
  Material.Diffuse = {gray, gray, gray, 1.0f};
  Material.Ambient = {0.05f, 0.05f, 0.05f, 1.0f};
}

static bool AnyNonZero(const D3DXVECTOR3& v) {
  // -0.0 compares equal to 0.0, so it counts as zero here.
  return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

void TzelV3D::UpdateWorld() {
  D3DXMATRIX translation, rotation;
  D3DXMatrixTranslation(&translation, Position.x, Position.y, Position.z);
  D3DXMatrixRotationYawPitchRoll(&rotation, Rotation.y, Rotation.x, Rotation.z);
  // Row vectors meet the left matrix first, so the model turns about its own origin and then
  // moves; swapped, the position itself would swing round.
  D3DXMatrixMultiply(&World, &rotation, &translation);
  if (AnyNonZero(OrbitRotation)) {
    D3DXMATRIX orbit;
    D3DXMatrixRotationYawPitchRoll(&orbit, OrbitRotation.y, OrbitRotation.x, OrbitRotation.z);
    D3DXMATRIX moved = World;
    // The orbit comes after the position and so carries the model round the group's origin: at (2,
    // 0, 0) a yaw of half a turn takes it to (-2, 0, 0).
    D3DXMatrixMultiply(&World, &moved, &orbit);
  }
  if (AnyNonZero(GroupTranslation)) {
    D3DXMATRIX group;
    D3DXMatrixTranslation(&group, GroupTranslation.x, GroupTranslation.y, GroupTranslation.z);
    D3DXMATRIX placed = World;
    D3DXMatrixMultiply(&World, &placed, &group);
  }
  if (IDirect3DDevice9* device = DeviceInterface()) device->SetTransform(D3DTS_WORLD, &World);
}

void TzelV3D::DrawPrimitives() {
  IDirect3DDevice9* device = DeviceInterface();
  if (!device || !VertexBuffer) return;
  device->SetStreamSource(0, VertexBuffer, 0, static_cast<UINT>(Stride));
  device->SetFVF(FVF);
  device->DrawPrimitive(PrimitiveType, 0, static_cast<UINT>(PrimitiveCount));
}

D3DXMATRIX ReflectionTextureMatrix() {
  // A normal with y = 1 gives v = -1 and one with y = -1 gives v = 0.
  return D3DXMATRIX(0.5f, 0.0f, 0.0f, 0.0f,   //
                    0.0f, -0.5f, 0.0f, 0.0f,  //
                    0.0f, 0.0f, 0.0f, 0.0f,   //
                    0.5f, -0.5f, 0.0f, 1.0f);
}

void TzelV3D::DrawReflection() {
  IDirect3DDevice9* device = DeviceInterface();
  if (!device || !VertexBuffer) return;
  IDirect3DTexture9* texture = ReflectionTexture ? ReflectionTexture.Get() : Texture.Get();
  device->SetTexture(0, texture);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, TexGenMode);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  const D3DXMATRIX matrix = ReflectionTextureMatrix();
  device->SetTransform(D3DTS_TEXTURE0, &matrix);
  // Generated coordinates come from the normals, which must stay unit length when the
  // world matrix scales; the state is left on.
  device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  device->SetMaterial(&Material);
  DrawPrimitives();
  // Back to the mesh's own coordinates, or the next textured draw would use the generated ones.
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}
