// Pictures for headless image tests: read back a render target, read and write PNG files,
// and compare a rendered picture with a reference.
//
// A reference pixel with alpha 0 is not compared: tests mark pixels whose value depends on
// rasteriser tie rules (triangle edges, texel borders) that way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/device.h"

struct QvImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first

  QvImage() = default;
  QvImage(int w, int h, uint32_t argb = 0) : width(w), height(h), rgba(size_t(w) * h * 4) { Fill(argb); }
  void Fill(uint32_t argb);
  uint32_t At(int x, int y) const;  // as an ARGB word
  void Set(int x, int y, uint32_t argb);
  void Skip(int x, int y) { rgba[(size_t(y) * width + x) * 4 + 3] = 0; }
  bool Skipped(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3] == 0; }
};

// Reads the device's current render target (through an off-screen surface); empty on failure.
QvImage QvReadRenderTarget(IDirect3DDevice9* device);
QvImage QvReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* renderTarget);

bool QvWritePng(const std::string& path, const QvImage& image);
bool QvReadPng(const std::string& path, QvImage* image);

struct QvCompareResult {
  bool same = false;
  int worst = 0;           // largest channel difference over compared pixels
  int badPixels = 0;
  int firstX = -1, firstY = -1;
  std::string message;
};
// Compares colour channels of every pixel the reference does not skip.
QvCompareResult QvCompareImages(const QvImage& rendered, const QvImage& reference, int tolerance = 2);

// Checks a rendered picture against tests/render_gl/reference/<name>.png (from QV_SOURCE_DIR).
// When expected is given, the reference file must also match it (the derivation of the file).
// QV_UPDATE_REFERENCE=1 rewrites the file from expected (or from the rendered picture when
// there is no expected one). Failures leave <name>.rendered.png in the build tree's
// tests/render_gl/render_gl_out folder.
QvCompareResult QvCheckReference(const std::string& name, const QvImage& rendered, const QvImage* expected);
