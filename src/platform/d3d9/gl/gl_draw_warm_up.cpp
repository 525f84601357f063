// The draw-state half of the warm-up list. A driver turns each combination of program,
// raster state, texture formats, sampler modes, vertex layout and target format into machine
// code the first time it draws with it, a cost a frame must not pay, and which building the
// programs ahead does not cover. So the recording run keeps every distinct draw
// state, and the loading run draws a few degenerate vertices with each into a small target of
// its own. The Direct3D state is never touched; OpenGL's is forgotten afterwards, so the
// scenes' first frames are drawn exactly as without the warm-up.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/d3d9/gl/gl_debug.h"
#include "platform/d3d9/gl/gl_device_impl.h"
#include "platform/d3d9/gl/gl_formats.h"

namespace {

bool PowerOfTwo(UINT n) { return n != 0 && (n & (n - 1)) == 0; }

// A side that may or may not be a power of two: the warm-up draws with both.
constexpr uint32_t EitherSide = 2;

// The states to draw: each state once for every choice its either-sides allow.
std::vector<QvGlDrawState> Expanded(const QvGlDrawState* states, size_t count) {
  std::vector<QvGlDrawState> out;
  for (size_t i = 0; i < count; ++i) {
    std::vector<QvGlDrawState> choices{states[i]};
    for (DWORD u = 0; u < QvMaxTextureStages; ++u) {
      for (uint32_t QvGlDrawState::Unit::*side : {&QvGlDrawState::Unit::potWidth, &QvGlDrawState::Unit::potHeight}) {
        if (states[i].units[u].*side != EitherSide) continue;
        const size_t n = choices.size();
        for (size_t c = 0; c < n; ++c) {
          choices[c].units[u].*side = 0;
          choices.push_back(choices[c]);
          choices.back().units[u].*side = 1;
        }
      }
    }
    out.insert(out.end(), choices.begin(), choices.end());
  }
  return out;
}

// The side of every scratch target, in pixels.
constexpr GLsizei Edge = 8;

// The OpenGL objects the warm-up draws with, made the first time a state needs them and kept
// for the states after it: a target per (format, depth), a picture per texture shape, a vertex
// array per (vertex format, stride). Vertices and indices are all zero, so every primitive is
// degenerate and nothing is drawn.
class WarmUpScratch {
 public:
  WarmUpScratch() : zeros_(4096, 0) {
    depth_ = NewRenderbuffer(GL_DEPTH24_STENCIL8);  // like the device's, the target's size
    glGenBuffers(2, buffers_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(zeros_.size()), zeros_.data(), GL_STATIC_DRAW);
  }

  // A state the scratch objects can draw: a primitive and index type OpenGL knows, and
  // three vertices that fit in the zero buffer.
  bool Drawable(const QvGlDrawState& s) const {
    const bool primitive = s.mode <= GL_TRIANGLE_FAN;
    const bool indices = s.indexType == 0 || s.indexType == GL_UNSIGNED_SHORT || s.indexType == GL_UNSIGNED_INT;
    return primitive && indices && s.stride != 0 && s.stride * 3 <= zeros_.size();
  }

  // The framebuffer for the state's target format and depth; 0 when the driver cannot make it.
  GLuint Target(const QvGlDrawState& s) {
    const auto key = std::make_pair(s.targetFormat, s.depth);
    if (auto found = targets_.find(key); found != targets_.end()) return found->second;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    framebuffers_.push_back(fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    QvGlFormat f;
    if (s.targetFormat == 0 || !QvGlFormatOf(static_cast<D3DFORMAT>(s.targetFormat), &f)) {
      // the back buffer's kind of storage
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, NewRenderbuffer(GL_RGBA8));
    } else {
      GLuint color = 0;
      glGenTextures(1, &color);
      textures_.push_back(color);
      glBindTexture(GL_TEXTURE_2D, color);
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internalFormat), Edge, Edge, 0, f.uploadFormat, f.uploadType,
                   nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    }
    if (s.depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) fbo = 0;
    targets_.emplace(key, fbo);
    return fbo;
  }

  // A small picture of the unit's kind and format, with or without levels, with sides that
  // are powers of two where the real one's are; 0 for a format OpenGL is not given.
  GLuint Picture(const QvGlDrawState::Unit& u) {
    const auto key = std::make_tuple(u.kind, u.format, u.mipmapped, u.potWidth, u.potHeight);
    if (auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    QvGlFormat f;
    GLuint id = 0;
    if (QvGlFormatOf(static_cast<D3DFORMAT>(u.format), &f)) {
      const bool cube = u.kind == static_cast<uint32_t>(QvTexKind::Cube);
      const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
      const GLsizei w = u.potWidth ? 4 : 3, h = cube ? w : (u.potHeight ? 4 : 3);
      const GLint levels = u.mipmapped ? 3 : 1;
      glGenTextures(1, &id);
      textures_.push_back(id);
      glBindTexture(target, id);
      for (GLint level = 0; level < levels; ++level) {
        for (int face = 0; face < (cube ? 6 : 1); ++face) {
          glTexImage2D(cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D, level,
                       static_cast<GLint>(f.internalFormat), std::max(1, w >> level), std::max(1, h >> level), 0,
                       f.uploadFormat, f.uploadType, nullptr);
        }
      }
      glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
      QvGlApplySwizzle(target, f);
    }
    pictures_.emplace(key, id);
    return id;
  }

  // The vertex array reading the zero buffers with the state's vertex format and stride.
  GLuint Layout(const QvGlDrawState& s) {
    const auto key = std::make_pair(s.fvf, s.stride);
    if (auto found = layouts_.find(key); found != layouts_.end()) return found->second;
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    arrays_.push_back(vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    QvGlSpecifyAttributes(s.fvf, 0, s.stride);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, 16, zeros_.data(), GL_STATIC_DRAW);
    layouts_.emplace(key, vao);
    return vao;
  }

  // Binds the device's own vertex array and no target or texture again, and deletes every
  // scratch object.
  void Release(GLuint deviceVertexArray) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(deviceVertexArray);
    for (DWORD u = 0; u < QvMaxTextureStages; ++u) {
      glActiveTexture(GL_TEXTURE0 + u);
      glBindTexture(GL_TEXTURE_2D, 0);
      glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    glDeleteVertexArrays(static_cast<GLsizei>(arrays_.size()), arrays_.data());
    glDeleteBuffers(2, buffers_);
    glDeleteFramebuffers(static_cast<GLsizei>(framebuffers_.size()), framebuffers_.data());
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    glDeleteRenderbuffers(static_cast<GLsizei>(renderbuffers_.size()), renderbuffers_.data());
  }

 private:
  GLuint NewRenderbuffer(GLenum format) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    renderbuffers_.push_back(id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    glRenderbufferStorage(GL_RENDERBUFFER, format, Edge, Edge);
    return id;
  }

  const std::vector<uint8_t> zeros_;
  GLuint depth_ = 0;
  GLuint buffers_[2] = {};  // vertices, indices
  std::vector<GLuint> textures_, framebuffers_, renderbuffers_, arrays_;
  std::map<std::pair<uint32_t, uint32_t>, GLuint> targets_;
  std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>, GLuint> pictures_;
  std::map<std::pair<uint32_t, uint32_t>, GLuint> layouts_;
};

}  // namespace

void QvGlDevice::NoteDrawState(GLenum mode, GLenum indexType, UINT stride) {
  QvGlDrawState s;
  std::memset(&s, 0, sizeof s);
  s.program = programKey_;
  s.raster = WantedRaster();
  std::memset(s.raster.viewport, 0, sizeof s.raster.viewport);
  std::memset(s.raster.depthRange, 0, sizeof s.raster.depthRange);
  for (DWORD u = 0; u < QvMaxTextureStages; ++u) {
    QvGlTextureBase* t = glTextures_[u];
    if (t == nullptr) continue;
    D3DSURFACE_DESC desc{};
    t->LevelDesc(0, &desc);
    QvGlDrawState::Unit& unit = s.units[u];
    unit.kind = static_cast<uint32_t>(t->Kind());
    unit.format = static_cast<uint32_t>(desc.Format);
    unit.mipmapped = t->Levels() > 1;
    // A render target's size follows the screen's, which the recording run's does not tell.
    const bool target = (desc.Usage & D3DUSAGE_RENDERTARGET) != 0;
    unit.potWidth = target ? EitherSide : PowerOfTwo(desc.Width);
    unit.potHeight = target ? EitherSide : PowerOfTwo(desc.Height);
    unit.sampler = QvGlSamplerOf(samp_[u]);
  }
  s.fvf = fvf_;
  s.stride = stride;
  s.mode = mode;
  s.indexType = indexType;
  s.targetFormat = renderTarget_ == backBuffer_.get() ? 0u : static_cast<uint32_t>(renderTarget_->Desc().Format);
  s.depth = autoDepth_;
  std::string bytes(reinterpret_cast<const char*>(&s), sizeof s);
  if (drawStateSeen_.emplace(std::move(bytes), drawStates_.size()).second) drawStates_.push_back(s);
}

void QvGlDevice::ForgetOpenGlState() {
  raster_ = RasterShadow{};
  rasterDirty_ = true;
  for (DWORD u = 0; u < QvMaxTextureStages; ++u) gl_.unit2d[u] = gl_.unitCube[u] = ~0u;
  textureDirty_ = samplerDirty_ = 0xFF;
  gl_.program = ~0u;
  gl_.fbo = ~0u;
  currentInput_ = nullptr;
  inputDirty_ = true;
  glBindVertexArray(vao_);
  glActiveTexture(GL_TEXTURE0);
}

unsigned QvGlDevice::WarmUpDraws(const QvGlDrawState* recorded, size_t recordedCount) {
  const std::vector<QvGlDrawState> states = Expanded(recorded, recordedCount);
  if (states.empty()) return 0;
  context_.MakeCurrent();
  const QvDeviceCounts frameSoFar = counts_;  // the warm-up is not a frame's work
  WarmUpScratch scratch;
  unsigned drawn = 0;
  for (const QvGlDrawState& s : states) {
    const QvGlProgram* program = programs_.Find(s.program);
    // A program that did not build, or a damaged state, is passed over.
    if (program == nullptr || program->id == 0 || !scratch.Drawable(s)) continue;
    const GLuint fbo = scratch.Target(s);
    if (fbo == 0) continue;
    GLuint units[QvMaxTextureStages][2] = {};  // flat, cube
    for (DWORD u = 0; u < QvMaxTextureStages; ++u) {
      const QvGlDrawState::Unit& unit = s.units[u];
      if (unit.kind == static_cast<uint32_t>(QvTexKind::None)) continue;
      units[u][unit.kind == static_cast<uint32_t>(QvTexKind::Cube) ? 1 : 0] = scratch.Picture(unit);
    }
    const GLuint vao = scratch.Layout(s);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    QvGlRaster raster = s.raster;
    raster.viewport[2] = raster.viewport[3] = Edge;
    raster.depthRange[1] = 1.0f;
    SendRaster(raster);
    glUseProgram(program->id);
    for (DWORD u = 0; u < QvMaxTextureStages; ++u) {
      glActiveTexture(GL_TEXTURE0 + u);
      glBindTexture(GL_TEXTURE_2D, units[u][0]);
      glBindTexture(GL_TEXTURE_CUBE_MAP, units[u][1]);
      if (s.units[u].kind != static_cast<uint32_t>(QvTexKind::None)) QvGlSendSampler(samplers_[u], s.units[u].sampler);
    }
    glBindVertexArray(vao);
    if (s.indexType != 0) glDrawElements(s.mode, 3, s.indexType, nullptr);
    else glDrawArrays(s.mode, 0, 3);
    ++drawn;
  }
  QvGlCheck("the draw warm-up");
  scratch.Release(vao_);
  ForgetOpenGlState();
  counts_ = frameSoFar;
  return drawn;
}
