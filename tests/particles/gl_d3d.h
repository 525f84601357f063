// A device wrapper on the headless OpenGL device, drawing into a small viewport in the
// top-left corner of its back buffer, and reference pictures kept beside the tests.
#pragma once

#include <memory>
#include <string>

#include "engine/zel_d3d.h"
#include "image_compare.h"
#include "particles/source_dir.h"

constexpr int kViewW = 160, kViewH = 120;

inline std::unique_ptr<TzelD3D> MakeGlD3D() {
  QvSetBackend(QvBackend::GL);
  auto d3d = std::make_unique<TzelD3D>(
      nullptr, TzelD3DOptions{.Width = 640, .Height = 480, .RefreshRate = 60, .RequireVertexShader20 = false});
  if (!d3d->D3DDevice) return nullptr;
  const D3DVIEWPORT9 viewport{0, 0, kViewW, kViewH, 0.0f, 1.0f};
  d3d->D3DDevice->SetViewport(&viewport);
  d3d->D3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  return d3d;
}

// The viewport's pixels of the current render target.
inline QvImage ReadViewport(IDirect3DDevice9* device) {
  const QvImage whole = QvReadRenderTarget(device);
  QvImage part(kViewW, kViewH);
  if (whole.width < kViewW || whole.height < kViewH) return QvImage();
  for (int y = 0; y < kViewH; ++y)
    for (int x = 0; x < kViewW; ++x) part.Set(x, y, whole.At(x, y));
  return part;
}

// Compares with <folder>/reference/<name>.png under the source tree, which must equal the
// derived picture `expected`; QV_UPDATE_REFERENCE=1 rewrites the file from `expected`.
inline QvCompareResult CheckReference(const std::string& folder, const std::string& name, const QvImage& rendered,
                                      const QvImage& expected, int tolerance) {
  const std::string path = SourceDir() + "/tests/" + folder + "/reference/" + name + ".png";
  const char* update = std::getenv("QV_UPDATE_REFERENCE");
  if (update && std::string(update) == "1") QvWritePng(path, expected);
  QvImage reference;
  if (!QvReadPng(path, &reference)) {
    QvCompareResult missing;
    missing.message = "no reference image " + path;
    return missing;
  }
  QvCompareResult derivation = QvCompareImages(expected, reference, 0);
  if (!derivation.same) {
    derivation.message = "reference file differs from its derivation: " + derivation.message;
    return derivation;
  }
  const QvCompareResult result = QvCompareImages(rendered, reference, tolerance);
  if (!result.same) QvWritePng(name + ".rendered.png", rendered);
  return result;
}
