// Reading the effect source format (docs/effect-format.md): one statement per line,
// GLSL blocks between "<<<" and ">>>".
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/d3d9/shader_blob.h"
#include "platform/d3dx9/effect_desc.h"
#include "platform/d3dx9/effect_words.h"
#include "platform/d3dx9/glsl_stage.h"
#include "platform/win32/printable_text.h"

// Returns the index of the first parameter with exactly this name, or -1. Bindings keep this index
// instead of the name, so the order of params must not change once passes have been read.
int QvEffectDesc::FindParam(std::string_view name) const {
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == name) return static_cast<int>(i);
  return -1;
}

// While parsing, this sees only techniques whose 'end' has been read, because an open technique is
// held by the parser and not yet in the list.
int QvEffectDesc::FindTechnique(std::string_view name) const {
  for (size_t i = 0; i < techniques.size(); ++i)
    if (techniques[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

// The text is a view into the source, so the source has to outlive each Line made from it.
struct Line {
  int number;
  std::string_view text;  // without the line break
};

std::vector<Line> SplitLines(std::string_view source) {
  std::vector<Line> lines;
  int number = 1;
  size_t start = 0;
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(start, end - start);
    // Drops the carriage return of a CRLF ending. Otherwise it would stick to the last word of a
    // statement, and "end\r" would not match "end".
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back({number++, text});
    if (end == source.size()) break;
    start = end + 1;
  }
  return lines;
}

// Splits a statement at spaces and tabs; "state X 1 # note" gives three words. A '#' ends the text
// even in the middle of a word. GLSL lines must not pass through here, since their preprocessor
// lines start with '#'; ReadBlock takes the raw text instead.
std::vector<std::string_view> Words(std::string_view text) {
  // Comments run from '#' or "//" to the end of the line.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '#' || (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
      text = text.substr(0, i);
      break;
    }
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool IsName(std::string_view w) {
  // The casts are needed because isalpha and isalnum are undefined for negative char values, which
  // bytes above 127 can be.
  if (w.empty() || !(std::isalpha(static_cast<unsigned char>(w[0])) || w[0] == '_')) return false;
  return std::all_of(w.begin(), w.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::optional<float> Float(std::string_view w) {
  // strtof needs a terminated string and a view has no terminator, hence the copy.
  const std::string text(w);
  char* end = nullptr;
  const float f = std::strtof(text.c_str(), &end);
  // The whole word has to be consumed: "1.5" is accepted, while "1.5x" and "1.0f" stop early and
  // give no value.
  if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
  return f;
}

// Words of the source inside a message: escaped and bounded, whatever bytes they hold.
// Built front to back (GCC 12 warns falsely about a literal put before a temporary string).
std::string Quote(std::string_view w) {
  std::string quoted(1, '\'');
  quoted.append(QvPrintable(w, 40)).append(1, '\'');
  return quoted;
}

// The match is exact and case-sensitive. None doubles as the answer "not a device transform",
// which Parameter and BindStage rely on.
QvTransformSource TransformByName(std::string_view name) {
  if (name == "World") return QvTransformSource::World;
  if (name == "View") return QvTransformSource::View;
  if (name == "Projection") return QvTransformSource::Projection;
  if (name == "WorldViewProjection") return QvTransformSource::WorldViewProjection;
  return QvTransformSource::None;
}

// A vector parameter may feed a vec2, vec3 or vec4, although it always stores four floats. Every
// other parameter type fits exactly one uniform type.
bool ParamFitsUniform(QvParamType param, QvUniformType uniform) {
  switch (param) {
    case QvParamType::Float: return uniform == QvUniformType::Float;
    case QvParamType::Vector:
      return uniform == QvUniformType::Vec2 || uniform == QvUniformType::Vec3 || uniform == QvUniformType::Vec4;
    case QvParamType::Matrix: return uniform == QvUniformType::Mat4;
    case QvParamType::Texture: return uniform == QvUniformType::Sampler2D;
    case QvParamType::Cube: return uniform == QvUniformType::SamplerCube;
  }
  return false;
}

const char* ParamTypeName(QvParamType t) {
  switch (t) {
    case QvParamType::Float: return "float";
    case QvParamType::Vector: return "vector";
    case QvParamType::Matrix: return "matrix";
    case QvParamType::Texture: return "texture";
    case QvParamType::Cube: return "cube";
  }
  return "?";
}

// A pass as read, before its stages are turned into bindings.
struct PassSource {
  QvEffectPass pass;
  int line = 0;
  // The optional tells a missing stage from an empty block: "vertex <<<" directly followed by
  // ">>>" still counts as a stage.
  std::optional<std::string> vertex, pixel;  // GLSL, padded with line breaks to its place
  int vertexLine = 0, pixelLine = 0;
  struct SamplerLine {
    int line;
    std::string param;
    DWORD state, value;
  };
  // Kept by name until the pass ends, because the texture stage of a parameter is known only after
  // the shaders are laid out and the 'texture' lines are applied. A 'sampler' line may therefore
  // stand before the line that binds its texture.
  std::vector<SamplerLine> samplerLines;
  struct TextureLine {
    int line;
    DWORD stage;
    std::string param;
  };
  std::vector<TextureLine> textureLines;
};

// A line-by-line state machine. Which of pass_ and technique_ is set decides how Run reads the
// next statement: as part of a pass, of a technique, or at top level. Finished passes move into
// the technique and finished techniques into the effect. Most errors are recorded and reading goes
// on, so one run can report several problems; the effect may then be only partly filled.
class Parser {
 public:
  Parser(QvEffectDesc* effect, std::vector<std::string>* errors) : effect_(*effect), errors_(*errors) {}

  void Run(std::string_view source) {
    const std::vector<Line> lines = SplitLines(source);
    bool sawHeader = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      const int n = lines[i].number;
      const auto w = Words(lines[i].text);
      if (w.empty()) continue;
      if (!sawHeader) {
        // Without a valid header the rest is not read, so a source in some other format gives one
        // message instead of one for each line.
        if (w.size() != 2 || w[0] != "effect" || w[1] != "1") {
          Error(n, "the source must start with 'effect 1'");
          return;
        }
        sawHeader = true;
        continue;
      }
      // pass_ has to be tested before technique_, because the technique stays open while one of
      // its passes is read.
      if (pass_) {
        if ((w[0] == "vertex" || w[0] == "pixel") && w.size() == 2 && w[1] == "<<<") {
          // ReadBlock returns the index of the closing line, and the loop's ++i then steps past
          // it. For an unclosed block it returns lines.size(), which ends the loop.
          i = ReadBlock(lines, i, w[0] == "vertex");
          continue;
        }
        PassStatement(n, w);
      } else if (technique_) {
        TechniqueStatement(n, w);
      } else {
        TopStatement(n, w);
      }
    }
    const int last = lines.empty() ? 1 : lines.back().number;
    if (!sawHeader) Error(last, "the source must start with 'effect 1'");
    // Whatever is still open here never met its 'end'. The message points to the line that opened
    // it, since the last line of the source would say little.
    if (pass_) Error(pass_->line, "pass " + Quote(pass_->pass.name) + " has no 'end'");
    if (technique_) Error(techniqueLine_, "technique " + Quote(technique_->name) + " has no 'end'");
    // Left out when a technique is still open, as the message above already covers that case.
    if (sawHeader && effect_.techniques.empty() && !technique_) Error(last, "the effect has no technique");
  }

 private:
  void Error(int line, const std::string& what) {
    // Bounded, so that a hostile source cannot make the message list huge.
    if (errors_.size() < 100) errors_.push_back("line " + std::to_string(line) + ": " + what);
  }

  // Messages that already carry their line number.
  void AddErrors(const std::vector<std::string>& messages) {
    for (const auto& m : messages)
      if (errors_.size() < 100) errors_.push_back(m);
  }

  void TopStatement(int n, const std::vector<std::string_view>& w) {
    if (w[0] == "parameter") return Parameter(n, w);
    if (w[0] == "technique") {
      if (w.size() != 2 || !IsName(w[1])) return Error(n, "expected 'technique <name>'");
      // A duplicate is reported but opened all the same. Returning here would make each line of
      // its body look like an unknown top-level statement.
      if (effect_.FindTechnique(w[1]) >= 0) Error(n, "technique " + Quote(w[1]) + " is defined twice");
      technique_.emplace();
      technique_->name = std::string(w[1]);
      techniqueLine_ = n;
      return;
    }
    Error(n, "unknown statement " + Quote(w[0]) + " (expected parameter or technique)");
  }

  // Nothing is added to the effect until every check has passed, so a faulty declaration leaves no
  // parameter behind. Later uses of that name are then reported as well.
  void Parameter(int n, const std::vector<std::string_view>& w) {
    if (w.size() < 3 || !IsName(w[2])) return Error(n, "expected 'parameter <type> <name> [= values]'");
    QvEffectParam p;
    p.name = std::string(w[2]);
    if (w[1] == "float") p.type = QvParamType::Float;
    else if (w[1] == "vector") p.type = QvParamType::Vector;
    else if (w[1] == "matrix") p.type = QvParamType::Matrix;
    else if (w[1] == "texture") p.type = QvParamType::Texture;
    else if (w[1] == "cube") p.type = QvParamType::Cube;
    else return Error(n, "unknown parameter type " + Quote(w[1]) + " (float, vector, matrix, texture, cube)");
    // A matrix without values starts as the identity: i * 5 gives elements 0, 5, 10 and 15, the
    // diagonal of four rows of four.
    if (p.type == QvParamType::Matrix)
      for (int i = 0; i < 4; ++i) p.value[i * 5] = 1;
    if (w.size() > 3) {
      const size_t maxValues = p.type == QvParamType::Float ? 1 : p.type == QvParamType::Vector ? 4 : 16;
      // The values follow the type, the name and '=', so four words are not values. "parameter
      // vector v = 1 2" has six words and a count of 2; the other two components stay 0.
      const size_t count = w.size() - 4;
      if (w[3] != "=" || count == 0) return Error(n, "expected '= <values>' after the parameter name");
      if (p.type == QvParamType::Texture || p.type == QvParamType::Cube)
        return Error(n, "a texture parameter takes no initial value");
      // A vector may give fewer than four values, but a matrix needs all 16, since a partial list
      // would be mixed with the identity set above.
      if (count > maxValues || (p.type == QvParamType::Matrix && count != 16))
        return Error(n, "wrong number of values for a " + std::string(ParamTypeName(p.type)) + " parameter");
      for (size_t i = 0; i < count; ++i) {
        const auto f = Float(w[4 + i]);
        if (!f) return Error(n, Quote(w[4 + i]) + " is not a number");
        p.value[i] = *f;
      }
    }
    // BindStage looks for a device transform before a parameter, so a parameter with such a name
    // could never reach a uniform.
    if (TransformByName(p.name) != QvTransformSource::None)
      return Error(n, Quote(p.name) + " is the name of a device transform");
    // rfind with position 0 can match only at the start, which makes it a prefix test: "qv_x" is
    // refused and "my_qv_x" is not.
    if (p.name.rfind("qv_", 0) == 0 || p.name.rfind("gl_", 0) == 0)
      return Error(n, "names starting with qv_ or gl_ are reserved");
    if (effect_.FindParam(p.name) >= 0) return Error(n, "parameter " + Quote(p.name) + " is declared twice");
    effect_.params.push_back(p);
  }

  void TechniqueStatement(int n, const std::vector<std::string_view>& w) {
    if (w[0] == "requires") {
      if (!technique_->passes.empty()) return Error(n, "'requires' comes before the passes");
      if (w.size() < 2) return Error(n, "expected 'requires <capability>...'");
      for (size_t i = 1; i < w.size(); ++i) Requirement(n, w[i]);
      return;
    }
    if (w[0] == "pass") {
      if (w.size() != 2 || !IsName(w[1])) return Error(n, "expected 'pass <name>'");
      for (const auto& p : technique_->passes)
        if (p.name == w[1]) Error(n, "pass " + Quote(w[1]) + " is defined twice");
      pass_.emplace();
      pass_->pass.name = std::string(w[1]);
      pass_->line = n;
      return;
    }
    if (w[0] == "end" && w.size() == 1) {
      if (technique_->passes.empty()) Error(techniqueLine_, "technique " + Quote(technique_->name) + " has no pass");
      // The move leaves technique_ engaged with emptied contents. The reset after it is what
      // returns Run to top-level statements.
      effect_.techniques.push_back(std::move(*technique_));
      technique_.reset();
      return;
    }
    Error(n, "unknown statement " + Quote(w[0]) + " in a technique (expected requires, pass or end)");
  }

  // Several capabilities add up, over one or more 'requires' lines, and the highest version wins:
  // "vs_3_0 vs_2_0" keeps 3.0 in either order.
  void Requirement(int n, std::string_view word) {
    auto& r = technique_->requires_;
    if (word == "vs_2_0") r.vertexShaderVersion = std::max(r.vertexShaderVersion, D3DVS_VERSION(2, 0));
    else if (word == "vs_3_0") r.vertexShaderVersion = std::max(r.vertexShaderVersion, D3DVS_VERSION(3, 0));
    else if (word == "ps_2_0") r.pixelShaderVersion = std::max(r.pixelShaderVersion, D3DPS_VERSION(2, 0));
    else if (word == "ps_3_0") r.pixelShaderVersion = std::max(r.pixelShaderVersion, D3DPS_VERSION(3, 0));
    else if (word == "cubemap") r.cubeMaps = true;
    else Error(n, "unknown capability " + Quote(word) + " (vs_2_0, vs_3_0, ps_2_0, ps_3_0, cubemap)");
  }

  // Render states are resolved at once, while sampler and texture lines are only recorded and
  // checked for their parameter in FinishPass. The opening line of a GLSL block normally never
  // gets here; a malformed one such as "vertex" alone ends up as an unknown statement.
  void PassStatement(int n, const std::vector<std::string_view>& w) {
    QvEffectPass& pass = pass_->pass;
    if (w[0] == "state") {
      DWORD state = 0, value = 0;
      if (w.size() != 3) return Error(n, "expected 'state <NAME> <value>'");
      if (!QvRenderStateByName(w[1], &state)) return Error(n, "unknown render state " + Quote(w[1]));
      if (!QvRenderStateValue(w[2], &value)) return Error(n, "bad value " + Quote(w[2]) + " for " + Quote(w[1]));
      pass.renderStates.push_back({state, value});
      return;
    }
    if (w[0] == "sampler") {
      DWORD state = 0, value = 0;
      if (w.size() != 4) return Error(n, "expected 'sampler <texture parameter> <STATE> <value>'");
      if (!QvSamplerStateByName(w[2], &state)) return Error(n, "unknown sampler state " + Quote(w[2]));
      if (!QvSamplerStateValue(w[3], &value)) return Error(n, "bad value " + Quote(w[3]) + " for " + Quote(w[2]));
      pass_->samplerLines.push_back({n, std::string(w[1]), state, value});
      return;
    }
    if (w[0] == "texture") {
      DWORD stage = 0;
      if (w.size() != 3) return Error(n, "expected 'texture <stage> <texture parameter>'");
      // Checking for a single character first lets the digit be converted by subtraction, with no
      // number parsing or overflow: "7" gives 7, and "10" or "07" is refused.
      if (w[1].size() != 1 || w[1][0] < '0' || w[1][0] > '7') return Error(n, "texture stage must be 0..7");
      stage = static_cast<DWORD>(w[1][0] - '0');
      pass_->textureLines.push_back({n, stage, std::string(w[2])});
      return;
    }
    if (w[0] == "end" && w.size() == 1) return FinishPass();
    Error(n, "unknown statement " + Quote(w[0]) + " in a pass (expected state, sampler, texture, vertex, pixel or end)");
  }

  // Returns the index of the line holding ">>>".
  size_t ReadBlock(const std::vector<Line>& lines, size_t start, bool vertex) {
    const int first = lines[start].number;
    std::optional<std::string>& block = vertex ? pass_->vertex : pass_->pixel;
    // Reading goes on after this error so that the second block is consumed; otherwise its GLSL
    // lines would be taken for pass statements.
    if (block) Error(first, std::string("the pass already has a ") + (vertex ? "vertex" : "pixel") + " stage");
    // Line breaks in front keep the GLSL's line numbers equal to the file's.
    std::string text(static_cast<size_t>(first), '\n');
    for (size_t i = start + 1; i < lines.size(); ++i) {
      std::string_view t = lines[i].text;
      const size_t b = t.find_first_not_of(" \t");
      const size_t e = t.find_last_not_of(" \t");
      // The marker must stand alone on its line, apart from spaces and tabs. "  >>>" closes the
      // block, while "x >>>" or ">>> # done" is taken as GLSL.
      if (b != std::string_view::npos && t.substr(b, e - b + 1) == ">>>") {
        block = std::move(text);
        (vertex ? pass_->vertexLine : pass_->pixelLine) = first;
        return i;
      }
      text.append(t);
      text += '\n';
    }
    Error(first, "GLSL block is not closed with '>>>'");
    return lines.size();
  }

  // Uniforms of one stage become bindings; returns false on errors.
  bool BindStage(QvShaderStage stage, const std::string& glsl, std::vector<DWORD>* packed,
                 std::vector<int>* samplerStage) {
    // Works in two steps: every uniform is checked first, then the stage is laid out and bindings
    // are added. All failing returns come before the first push_back, so a failed stage adds
    // nothing to the pass.
    QvEffectPass& pass = pass_->pass;
    const QvGlslScan scan = QvScanGlsl(glsl);
    AddErrors(scan.errors);
    if (!scan.errors.empty()) return false;
    bool ok = true;
    for (const auto& u : scan.uniforms) {
      const QvTransformSource transform = TransformByName(u.name);
      if (transform != QvTransformSource::None) {
        if (u.type != QvUniformType::Mat4) {
          Error(u.line, "device transform " + Quote(u.name) + " is a mat4");
          ok = false;
        }
        // A device transform needs no parameter, so the lookup below is skipped; its binding is
        // made from the layout further down.
        continue;
      }
      const int p = effect_.FindParam(u.name);
      if (p < 0) {
        Error(u.line, "uniform " + Quote(u.name) + " is not a parameter of the effect");
        ok = false;
      } else if (!ParamFitsUniform(effect_.params[p].type, u.type)) {
        Error(u.line, "parameter " + Quote(u.name) + " is a " + ParamTypeName(effect_.params[p].type) +
                          ", the uniform a " + QvUniformTypeName(u.type));
        ok = false;
      }
    }
    // Checked only after the loop, so that all mismatched uniforms of the stage are reported
    // together.
    if (!ok) return false;
    QvStageLayout layout;
    std::vector<std::string> layoutErrors;
    if (!QvLayoutStage(stage, glsl, scan, &layout, &layoutErrors)) {
      AddErrors(layoutErrors);
      return false;
    }
    for (size_t i = 0; i < layout.slots.size(); ++i) {
      const QvConstantSlot& slot = layout.slots[i];
      const int p = effect_.FindParam(slot.name);
      // Slot i is taken to describe uniform i of the scan, so the layout has to keep that order. A
      // uniform that is declared but not used still gets its binding, but does not count as a
      // parameter the pass reads. Device transforms have p = -1 and are left out as well.
      if (scan.uniforms[i].used && p >= 0) pass.usedParams.push_back(p);
      if (QvIsSampler(slot.type)) {
        // The sampler's register serves as its texture stage. p is a valid index here, because the
        // checks above let only declared texture and cube parameters reach a sampler uniform.
        pass.textures.push_back({p, static_cast<DWORD>(slot.firstRegister)});
        (*samplerStage)[static_cast<size_t>(p)] = slot.firstRegister;
        continue;
      }
      QvConstantBinding b;
      b.pixel = stage == QvShaderStage::Pixel;
      b.param = p;
      // Either param or transform is set, not both: a negative p can only be a device transform,
      // since unknown names were refused above.
      b.transform = p < 0 ? TransformByName(slot.name) : QvTransformSource::None;
      b.type = slot.type;
      b.firstRegister = static_cast<UINT>(slot.firstRegister);
      pass.constants.push_back(b);
    }
    *packed = QvPackShader(stage, layout.body);
    return true;
  }

  // The order matters. The shader stages bind their samplers first, then 'texture' lines may take
  // stages that are still free, and only then can 'sampler' lines look up the stage of their
  // texture.
  void FinishPass() {
    PassSource& src = *pass_;
    QvEffectPass& pass = src.pass;
    // Sized once for all parameters. This holds because parameters are declared only at top level,
    // so none can be added while a technique is open; a pass sees just those declared above its
    // technique.
    std::vector<int> stageOf(effect_.params.size(), -1);  // texture stage of each parameter
    if (src.vertex.has_value() != src.pixel.has_value()) {
      Error(src.vertex ? src.vertexLine : src.pixelLine, "a pass has both a vertex and a pixel stage, or neither");
    } else if (src.vertex) {
      pass.hasShaders = true;
      // The results can be ignored, because a failing stage has already recorded its errors and
      // that fails the whole parse. The pixel stage is still tried, so its errors are reported
      // too.
      BindStage(QvShaderStage::Vertex, *src.vertex, &pass.vertexShader, &stageOf);
      BindStage(QvShaderStage::Pixel, *src.pixel, &pass.pixelShader, &stageOf);
    }
    for (const auto& t : src.textureLines) {
      const int p = effect_.FindParam(t.param);
      if (p < 0 || (effect_.params[p].type != QvParamType::Texture && effect_.params[p].type != QvParamType::Cube)) {
        Error(t.line, Quote(t.param) + " is not a texture parameter");
        continue;
      }
      // Also finds stages taken by shader samplers: if a sampler was laid out at register 0,
      // "texture 0 t" is refused.
      const bool taken = std::any_of(pass.textures.begin(), pass.textures.end(),
                                     [&](const QvTextureBinding& b) { return b.stage == t.stage; });
      if (taken) {
        Error(t.line, "texture stage " + std::to_string(t.stage) + " is already bound in this pass");
        continue;
      }
      pass.textures.push_back({p, t.stage});
      stageOf[static_cast<size_t>(p)] = static_cast<int>(t.stage);
      pass.usedParams.push_back(p);
    }
    for (const auto& s : src.samplerLines) {
      const int p = effect_.FindParam(s.param);
      if (p < 0 || (effect_.params[p].type != QvParamType::Texture && effect_.params[p].type != QvParamType::Cube)) {
        Error(s.line, Quote(s.param) + " is not a texture parameter");
        continue;
      }
      // Sampler states are stored per stage and not per texture, so a texture without a stage in
      // this pass has nowhere to put them.
      if (stageOf[static_cast<size_t>(p)] < 0) {
        Error(s.line, "texture " + Quote(s.param) + " is not bound to a stage in this pass");
        continue;
      }
      pass.samplerStates.push_back({static_cast<DWORD>(stageOf[static_cast<size_t>(p)]), s.state, s.value});
    }
    // unique removes only neighbouring duplicates, hence the sort: indices 3, 1, 3 become 1, 3, 3
    // and then 1, 3. A parameter read by both stages is thus listed once.
    std::sort(pass.usedParams.begin(), pass.usedParams.end());
    pass.usedParams.erase(std::unique(pass.usedParams.begin(), pass.usedParams.end()), pass.usedParams.end());
    // pass and src refer to the inside of pass_, so the move must come before the reset, and
    // neither may be used after it.
    technique_->passes.push_back(std::move(pass));
    pass_.reset();
  }

  QvEffectDesc& effect_;
  std::vector<std::string>& errors_;
  std::optional<QvEffectTechnique> technique_;
  int techniqueLine_ = 0;
  // Set only while technique_ is set too; TechniqueStatement and FinishPass use technique_ without
  // checking it.
  std::optional<PassSource> pass_;
};

}  // namespace

bool QvParseEffect(std::string_view source, QvEffectDesc* effect, std::vector<std::string>* errors) {
  *effect = QvEffectDesc();
  // Success is judged by whether this call added messages, so the caller may pass a list that
  // already holds some. The old contents of the effect are dropped in either case, and after a
  // failure it may hold the parts read so far.
  const size_t before = errors->size();
  Parser(effect, errors).Run(source);
  return errors->size() == before;
}
