/*
 * Moves pictures between device surfaces, PNG files and memory, and judges a rendered picture
 * against a reference. In memory a picture is tightly packed R, G, B, A bytes, while callers pass
 * and receive ARGB words, so At and Set do the reordering. QvCheckReference ties the parts
 * together: it optionally rewrites the reference file, loads it, compares, and saves the rendered
 * picture when that comparison fails. Alpha in a reference serves as a mask, not as a colour to
 * compare.
 */
#include "image_compare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

void QvImage::Fill(uint32_t argb) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Set(x, y, argb);
}

// Bytes 11 22 33 FF (hex) in memory give the word FF112233. Neither At nor Set checks bounds, so x
// and y must lie inside the picture.
uint32_t QvImage::At(int x, int y) const {
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

void QvImage::Set(int x, int y, uint32_t argb) {
  uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  p[0] = (argb >> 16) & 0xFF;
  p[1] = (argb >> 8) & 0xFF;
  p[2] = argb & 0xFF;
  p[3] = argb >> 24;
}

QvImage QvReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* target) {
  QvImage image;
  D3DSURFACE_DESC desc{};
  if (target == nullptr || FAILED(target->GetDesc(&desc))) return image;
  // GetRenderTargetData copies into a system-memory surface of the target's size, and that copy
  // can then be locked and read by the CPU.
  IDirect3DSurface9* copy = nullptr;
  if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                 nullptr))) {
    return image;
  }
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(device->GetRenderTargetData(target, copy)) && SUCCEEDED(copy->LockRect(&locked, nullptr, 0))) {
    image = QvImage(static_cast<int>(desc.Width), static_cast<int>(desc.Height));
    for (int y = 0; y < image.height; ++y) {
      // Rows are Pitch bytes apart, which can be more than width * 4, so each row start is
      // computed from Pitch.
      const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
      for (int x = 0; x < image.width; ++x) {
        // B, G, R, A bytes in memory.
        const uint8_t* p = row + 4 * x;
        image.Set(x, y, (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]);
      }
    }
    copy->UnlockRect();
  }
  // Reached after a failed copy or lock too; the image is then still the empty 0 x 0 one.
  copy->Release();
  return image;
}

QvImage QvReadRenderTarget(IDirect3DDevice9* device) {
  IDirect3DSurface9* target = nullptr;
  if (FAILED(device->GetRenderTarget(0, &target))) return {};
  QvImage image = QvReadSurface(device, target);
  // GetRenderTarget added a reference for this function, which has to be given back.
  target->Release();
  return image;
}

bool QvWritePng(const std::string& path, const QvImage& image) {
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

bool QvReadPng(const std::string& path, QvImage* image) {
  int w = 0, h = 0, n = 0;
  // The last argument makes stb_image deliver four channels whatever the file holds, so the buffer
  // is w * h * 4 bytes; n only receives the file's own channel count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (data == nullptr) return false;
  image->width = w;
  image->height = h;
  image->rgba.assign(data, data + size_t(w) * h * 4);
  stbi_image_free(data);
  return true;
}

QvCompareResult QvCompareImages(const QvImage& rendered, const QvImage& reference, int tolerance) {
  QvCompareResult r;
  // Pictures of different sizes are not compared pixel by pixel: same stays false, badPixels stays
  // 0 and the message gives both sizes.
  if (rendered.width != reference.width || rendered.height != reference.height) {
    std::ostringstream s;
    s << "size " << rendered.width << "x" << rendered.height << " vs " << reference.width << "x" << reference.height;
    r.message = s.str();
    return r;
  }
  for (int y = 0; y < reference.height; ++y) {
    for (int x = 0; x < reference.width; ++x) {
      if (reference.Skipped(x, y)) continue;
      const uint8_t* a = &rendered.rgba[(size_t(y) * rendered.width + x) * 4];
      const uint8_t* b = &reference.rgba[(size_t(y) * reference.width + x) * 4];
      int worst = 0;
      // A pixel is judged by its worst colour channel. Rendered (10, 20, 30) against (12, 20, 27)
      // differs by 2, 0 and 3, so worst is 3 and a tolerance of 2 counts one bad pixel.
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
      // Recorded before the tolerance test, so r.worst also shows differences small enough to
      // pass.
      r.worst = std::max(r.worst, worst);
      if (worst > tolerance) {
        if (r.badPixels++ == 0) {
          r.firstX = x;
          r.firstY = y;
          std::ostringstream s;
          s << "first difference at (" << x << ", " << y << "): rendered " << std::hex << (rendered.At(x, y) & 0xFFFFFF)
            << " expected " << (reference.At(x, y) & 0xFFFFFF);
          r.message = s.str();
        }
      }
    }
  }
  r.same = r.badPixels == 0;
  if (!r.same) r.message += " (" + std::to_string(r.badPixels) + " pixels, worst " + std::to_string(r.worst) + ")";
  return r;
}

QvCompareResult QvCheckReference(const std::string& name, const QvImage& rendered, const QvImage* expected) {
  const char* root = std::getenv("QV_SOURCE_DIR");
  const std::string dir = std::string(root ? root : QV_TEST_SOURCE_DIR) + "/tests/render_gl/reference/";
  const std::string path = dir + name + ".png";
  const char* update = std::getenv("QV_UPDATE_REFERENCE");
  // Done before the file is read, so an update run goes on to check the picture against the file
  // just written.
  if (update != nullptr && std::string(update) == "1") QvWritePng(path, expected ? *expected : rendered);
  QvImage reference;
  QvCompareResult result;
  if (!QvReadPng(path, &reference)) {
    result.message = "no reference image " + path;
  } else {
    if (expected != nullptr) {
      // No tolerance here: PNG is lossless, so a file made from expected must give back the same
      // colours. The file is passed as the reference, so its own alpha 0 pixels are the ones left
      // out.
      QvCompareResult derivation = QvCompareImages(*expected, reference, 0);
      if (!derivation.same) {
        derivation.message = "reference file differs from its derivation: " + derivation.message;
        return derivation;
      }
    }
    result = QvCompareImages(rendered, reference);
  }
  if (!result.same) {
    std::filesystem::create_directories(QV_TEST_OUTPUT_DIR);
    QvWritePng(std::string(QV_TEST_OUTPUT_DIR) + "/" + name + ".rendered.png", rendered);
  }
  return result;
}
