/*
 * Redirects drawing into a texture and later draws that texture as a quad. BeginCapture saves the
 * device's current target and binds the texture's surface, EndCapture binds the saved one again,
 * and DrawQuad uses the corners the setters left. The two capture calls must alternate, since a
 * second BeginCapture would save this object's own surface as the one to go back to.
 */
#include "engine/zel_render_target.h"

#include "engine/zel_d3d.h"
#include "engine/zel_release.h"

TzelRenderTarget::TzelRenderTarget(TzelD3D* d3d, int32_t width, int32_t height)
    : D3D(d3d), Width(width), Height(height) {
  for (QuadVertex& v : Quad) v = QuadVertex{0, 0, 0, 1, 0, 0};
  if (d3d == nullptr || d3d->D3DDevice == nullptr) {
    SetError("Render target create error.");
    return;
  }
  D3DSURFACE_DESC desc{};
  desc.Format = D3DFMT_X8R8G8B8;
  d3d->GetBackBufferDesc(desc);
  if (width > 0 && height > 0)
    d3d->D3DDevice->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET,
                                  desc.Format, D3DPOOL_DEFAULT, &Texture, nullptr);
  SetTexCoords(0, 0, 1, 1);
  // The default quad spans the screen, not Width by Height, so a 256 by 256 texture is stretched
  // over the whole picture.
  SetRect(0, 0, d3d->Width, d3d->Height);
  // The texture starts cleared to transparent black.
  BeginCapture();
  d3d->ClearTarget(0);
  EndCapture();
}

TzelRenderTarget::~TzelRenderTarget() {
  ReleaseInterface(Texture);
  ReleaseInterface(Surface);
  // SavedTarget stays held after EndCapture; a Direct3D 9 device cannot be reset while such a
  // reference or the default-pool texture remains.
  ReleaseInterface(SavedTarget);
}

void TzelRenderTarget::SetTexCoords(float u0, float v0, float u1, float v1) {
  Quad[0].u = u0, Quad[0].v = v0;
  Quad[1].u = u1, Quad[1].v = v0;
  Quad[2].u = u0, Quad[2].v = v1;
  Quad[3].u = u1, Quad[3].v = v1;
}

void TzelRenderTarget::SetRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  const float l = static_cast<float>(left), t = static_cast<float>(top);
  const float r = static_cast<float>(left + width), b = static_cast<float>(top + height);
  Quad[0].x = l, Quad[0].y = t;
  Quad[1].x = r, Quad[1].y = t;
  Quad[2].x = l, Quad[2].y = b;
  Quad[3].x = r, Quad[3].y = b;
}

void TzelRenderTarget::BeginCapture() {
  if (D3D == nullptr || D3D->D3DDevice == nullptr || Texture == nullptr) return;
  IDirect3DDevice9* device = D3D->D3DDevice;
  // GetRenderTarget adds a reference, so the one from the previous capture must go first or every
  // capture would leak one.
  ReleaseInterface(SavedTarget);
  if (FAILED(device->GetRenderTarget(0, &SavedTarget))) {
    SavedTarget = nullptr;
    return;
  }
  ReleaseInterface(Surface);
  if (FAILED(Texture->GetSurfaceLevel(0, &Surface))) {
    Surface = nullptr;
    return;
  }
  device->SetRenderTarget(0, Surface);
}

void TzelRenderTarget::EndCapture() {
  // With nothing saved there is nothing to go back to.
  if (D3D == nullptr || D3D->D3DDevice == nullptr || SavedTarget == nullptr) return;
  D3D->D3DDevice->SetRenderTarget(0, SavedTarget);
}

void TzelRenderTarget::DrawQuad() {
  if (D3D == nullptr || D3D->D3DDevice == nullptr) return;
  IDirect3DDevice9* device = D3D->D3DDevice;
  device->SetTexture(0, Texture);
  device->SetFVF(QuadFVF);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Quad.data(), sizeof(QuadVertex));
}
