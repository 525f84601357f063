// Linked programs, one per fixed-function key, with their uniform locations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/gl/ff_key.h"
#include "platform/d3d9/gl/gl_api.h"

// Groups of uniform data; each has a generation number on the device and each program
// remembers the generation it last received, so an unchanged group costs one compare.
enum QvUniformGroup : int {
  QvUniformTransform = 0,  // world-view and normal matrix: they change with every object
  QvUniformProjection,     // projection and viewport: they change with the camera or target
  QvUniformTexMatrix,
  QvUniformLighting,  // material, ambient, lights
  QvUniformFog,
  QvUniformMisc,  // texture factor, alpha reference, point parameters
  QvUniformVsConst,
  QvUniformPsConst,
  QvUniformGroupCount
};

struct QvGlProgram {
  GLuint id = 0;  // 0: the sources did not build; draws with it are skipped
  GLint worldView = -1, proj = -1, normalMatrix = -1, viewport = -1, texMatrix = -1;
  GLint matDiffuse = -1, matAmbient = -1, matEmissive = -1, ambientLight = -1, lightDir = -1, lightDiffuse = -1;
  GLint fogParams = -1, fogColor = -1, pointParams = -1, pointScale = -1, tfactor = -1, alphaRef = -1;
  GLint vc = -1, pc = -1;
  uint32_t seen[QvUniformGroupCount] = {};
  std::string log;     // the compiler's and linker's messages when it did not build
  bool drawn = false;  // asked for by a draw or a validation, not only built ahead
  ~QvGlProgram();
};

// Compiles and links; on failure the log holds the compiler's messages.
std::unique_ptr<QvGlProgram> QvBuildProgram(const std::string& vertex, const std::string& pixel, std::string* log);
// Checks that one shader stage compiles on its own.
bool QvCompiles(GLenum stage, const std::string& source, std::string* log);

class QvProgramCache {
 public:
  // Source of user shader bodies by id.
  using BodyLookup = const std::string& (*)(void* owner, uint32_t id);
  QvProgramCache(BodyLookup lookup, void* owner);

  // The program of key, built on first use; marks it drawn.
  QvGlProgram* Get(const QvFFKey& key);
  // The program of key when it was built, else null; marks nothing.
  QvGlProgram* Find(const QvFFKey& key) const {
    auto found = programs_.find(key);
    return found == programs_.end() ? nullptr : found->second.get();
  }
  size_t Size() const { return programs_.size(); }
  // After a lost context: the programs are built again when next asked for; the old names
  // are dropped.
  void Remake();
  void Clear() {
    programs_.clear();
    drawnOrder_.clear();
  }

  // The keys drawn with so far, as a list WarmUp takes.
  std::string DrawnList() const;
  // Builds the programs of a DrawnList that are not here yet, skipping keys whose user
  // shaders this device does not have. False when the list is not one of this build.
  bool WarmUp(const void* list, size_t bytes, unsigned* built);
  // The bytes of the DrawnList that list starts with (more may follow it); 0 when it does
  // not start with one of this build.
  static size_t ListBytes(const void* list, size_t bytes);

 private:
  QvGlProgram* Build(const QvFFKey& key);

  std::unordered_map<QvFFKey, std::unique_ptr<QvGlProgram>, QvFFKeyHash> programs_;
  std::vector<QvFFKey> drawnOrder_;
  bool rebuilt_ = false;  // Remake ran: keys come back to Get a second time
  BodyLookup lookup_;
  void* owner_;
  std::string dumpDir_;
};
