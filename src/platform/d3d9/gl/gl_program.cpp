/*
 * Turns fixed-function keys into linked OpenGL programs and keeps them in a map. Get looks a key
 * up and falls back to Build, which picks the source of each stage and passes both to
 * QvBuildProgram to compile, link and look up the uniform locations. A key whose sources fail
 * keeps its entry with id 0, so later requests find it instead of compiling it again. DrawnList
 * writes the keys that went through Get as bytes, and WarmUp reads such bytes to build programs
 * ahead of their first draw.
 */
#include "platform/d3d9/gl/gl_program.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/d3d9/device_report.h"
#include "platform/d3d9/gl/ff_glsl.h"
#include "platform/d3d9/gl/gl_debug.h"
#include "platform/d3d9/gl/gl_dialect.h"
#include "platform/d3d9/gl_switches.h"

namespace {

// On failure the shader object is already deleted and the result is 0, so the caller owns
// something only when it gets a nonzero name. Messages are appended to log, which lets two stages
// share one string; log may be null.
GLuint CompileStage(GLenum stage, const std::string& source, std::string* log) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[4096] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    if (log) *log += buffer;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Deletes in the current context, so that must be the one the program was made in. Remake zeroes
// id first to keep this from running on names of a lost context.
QvGlProgram::~QvGlProgram() {
  if (id != 0) glDeleteProgram(id);
}

bool QvCompiles(GLenum stage, const std::string& source, std::string* log) {
  GLuint shader = CompileStage(stage, source, log);
  if (shader == 0) return false;
  glDeleteShader(shader);
  return true;
}

// Returns an object on failure too, with id 0 and all locations -1; callers test id, not the
// pointer.
std::unique_ptr<QvGlProgram> QvBuildProgram(const std::string& vertex, const std::string& pixel, std::string* log) {
  auto program = std::make_unique<QvGlProgram>();
  // Both stages are compiled before either result is tested, so the log can hold the errors of
  // both.
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, log);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, pixel, log);
  if (vs == 0 || fs == 0) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  // Locations take effect at the next link, so this loop has to come before glLinkProgram. A slot
  // can have up to three names; an empty one means there is no such variant, and OpenGL ignores
  // names the shader does not use.
  for (unsigned slot = 0; slot < QvAttribCount; ++slot) {
    glBindAttribLocation(id, slot, QvAttribName(slot));
    if (*QvAttribVertexPathName(slot)) glBindAttribLocation(id, slot, QvAttribVertexPathName(slot));
    if (*QvAttribBgraName(slot)) glBindAttribLocation(id, slot, QvAttribBgraName(slot));
  }
  // ES takes the only output for colour 0 by itself and has no call to say so.
  if (!QvGlEs()) glBindFragDataLocation(id, 0, "qv_FragColor");
  glLinkProgram(id);
  // The shaders are still attached, so this only marks them: they go away together with the
  // program, on the failing path as well.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buffer[4096] = {};
    glGetProgramInfoLog(id, sizeof buffer, nullptr, buffer);
    if (log) *log += buffer;
    glDeleteProgram(id);
    return program;
  }
  // A uniform the sources do not use gives -1, which the glUniform calls ignore, so no caller has
  // to know which ones a key needs.
  program->id = id;
  auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
  program->worldView = at("qv_WorldView");
  program->proj = at("qv_Proj");
  program->normalMatrix = at("qv_NormalMatrix");
  program->viewport = at("qv_Viewport");
  program->texMatrix = at("qv_TexMatrix");
  program->matDiffuse = at("qv_MatDiffuse");
  program->matAmbient = at("qv_MatAmbient");
  program->matEmissive = at("qv_MatEmissive");
  program->ambientLight = at("qv_AmbientLight");
  program->lightDir = at("qv_LightDir");
  program->lightDiffuse = at("qv_LightDiffuse");
  program->fogParams = at("qv_FogParams");
  program->fogColor = at("qv_FogColor");
  program->pointParams = at("qv_PointParams");
  program->pointScale = at("qv_PointScale");
  program->tfactor = at("qv_TFactor");
  program->alphaRef = at("qv_AlphaRef");
  program->vc = at("qv_VC");
  program->pc = at("qv_PC");
  // Texture unit N serves both sampler names of stage N.
  glUseProgram(id);
  // Sampler units are stored in the program, so setting them once is enough: qv_Sampler3 and
  // qv_SamplerCube3 both get unit 3. The program is still the current one on return.
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i);
    GLint flat = at(("qv_Sampler" + n).c_str());
    GLint cube = at(("qv_SamplerCube" + n).c_str());
    if (flat >= 0) glUniform1i(flat, i);
    if (cube >= 0) glUniform1i(cube, i);
  }
  return program;
}

QvProgramCache::QvProgramCache(BodyLookup lookup, void* owner) : lookup_(lookup), owner_(owner) {
  dumpDir_ = QvGetGlSwitches().DumpGlslDir;
}

// The map holds pointers, so the result stays valid while other keys are added; Remake and Clear
// end its life.
QvGlProgram* QvProgramCache::Get(const QvFFKey& key) {
  auto found = programs_.find(key);
  QvGlProgram* program = found != programs_.end() ? found->second.get() : Build(key);
  // The flag keeps the list free of duplicates without a search. Only after Remake, when new
  // programs start with the flag unset, is the list searched.
  if (!program->drawn) {
    program->drawn = true;
    // After a lost context a key may be on the list already.
    if (!rebuilt_ || std::find(drawnOrder_.begin(), drawnOrder_.end(), key) == drawnOrder_.end())
      drawnOrder_.push_back(key);
  }
  return program;
}

namespace {
// The list: a tag, the key size of this build, the count, then the keys as they are in memory
// (zeroed padding included: keys are memset before they are filled).
constexpr char ListTag[4] = {'Q', 'V', 'P', 'K'};
struct ListHeader {
  char tag[4];
  uint32_t keyBytes;
  uint32_t count;
};
}  // namespace

std::string QvProgramCache::DrawnList() const {
  ListHeader header{
      {ListTag[0], ListTag[1], ListTag[2], ListTag[3]}, uint32_t(sizeof(QvFFKey)), uint32_t(drawnOrder_.size())};
  std::string list(reinterpret_cast<const char*>(&header), sizeof header);
  for (const QvFFKey& key : drawnOrder_) list.append(reinterpret_cast<const char*>(&key), sizeof key);
  return list;
}

size_t QvProgramCache::ListBytes(const void* list, size_t bytes) {
  ListHeader header{};
  if (list == nullptr || bytes < sizeof header) return 0;
  std::memcpy(&header, list, sizeof header);
  if (std::memcmp(header.tag, ListTag, sizeof ListTag) != 0 || header.keyBytes != sizeof(QvFFKey)) return 0;
  // Dividing instead of multiplying keeps a huge count from overflowing. If a key took 100 bytes,
  // 250 bytes after the header would hold 2 keys, and a count of 3 would give 0.
  if (header.count > (bytes - sizeof header) / sizeof(QvFFKey)) return 0;
  return sizeof header + size_t(header.count) * sizeof(QvFFKey);
}

// The length must match exactly here, while ListBytes accepts bytes after the list. Programs built
// this way are not marked drawn, so they enter DrawnList only once Get asks for them.
bool QvProgramCache::WarmUp(const void* list, size_t bytes, unsigned* built) {
  *built = 0;
  ListHeader header{};
  if (list == nullptr || bytes < sizeof header) return false;
  std::memcpy(&header, list, sizeof header);
  if (std::memcmp(header.tag, ListTag, sizeof ListTag) != 0 || header.keyBytes != sizeof(QvFFKey) ||
      (bytes - sizeof header) / sizeof(QvFFKey) != header.count || (bytes - sizeof header) % sizeof(QvFFKey) != 0) {
    return false;
  }
  const auto* at = static_cast<const char*>(list) + sizeof header;
  for (uint32_t i = 0; i < header.count; ++i, at += sizeof(QvFFKey)) {
    QvFFKey key;
    // Copied out because the list may start at an address that is not aligned for a key.
    std::memcpy(&key, at, sizeof key);
    if (programs_.count(key) != 0) continue;
    if ((key.vsId != 0 && lookup_(owner_, key.vsId).empty()) || (key.psId != 0 && lookup_(owner_, key.psId).empty())) {
      continue;  // a shader this run did not make
    }
    Build(key);
    ++*built;
  }
  return true;
}

// Pointers handed out by Get and Find are invalid after this.
void QvProgramCache::Remake() {
  // Built again as draws ask for them: a frame needs a few of them, the first frame after the
  // context returns does not wait for all. The drawn list keeps its keys.
  for (auto& [key, program] : programs_) program->id = 0;  // not deleted: the name went with the context
  programs_.clear();
  rebuilt_ = true;
}

// Each stage is chosen on its own, so a user vertex shader can be paired with the generated pixel
// stage and the other way round. Call it only for a key that is not in the map: emplace would drop
// the new program and leave the returned pointer dangling.
QvGlProgram* QvProgramCache::Build(const QvFFKey& key) {
  const std::string vs = key.vsId ? QvUserVertexSource(lookup_(owner_, key.vsId)) : QvFFVertexSource(key);
  const std::string fs = key.psId ? QvUserPixelSource(lookup_(owner_, key.psId), key) : QvFFPixelSource(key);
  std::string log;
  auto program = QvBuildProgram(vs, fs, &log);
  QvNoteProgramBuilt();
  if (program->id == 0) {
    program->log = log;
    // Validation fails for it and the effect falls back; the reason is for whoever debugs.
    if (QvGlDebugRequested()) {
      std::fprintf(stderr, "render device: program for [%s] failed:\n%s\n", QvDescribeKey(key).c_str(), log.c_str());
    }
  }
  // Sources that failed to build are written too. A hash of 0x1f gives the names
  // key_000000000000001f.vert and .frag.
  if (!dumpDir_.empty()) {
    char name[32];
    std::snprintf(name, sizeof name, "/key_%016zx", QvFFKeyHash{}(key));
    std::ofstream(dumpDir_ + name + ".vert") << vs;
    std::ofstream(dumpDir_ + name + ".frag") << fs;
  }
  QvGlProgram* raw = program.get();
  programs_.emplace(key, std::move(program));
  return raw;
}
