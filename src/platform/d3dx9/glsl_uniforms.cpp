/*
 * Scans GLSL stage bodies for uniform declarations, rewrites uniform names into other expressions,
 * and finds function definitions. All three start from Analyse, which tokenizes the text, sets
 * aside the tokens outside preprocessor lines, checks the brackets, collects declarations and then
 * marks uses. Each step needs the results of the ones before it. Nothing is cached, so every
 * public call that takes source text scans it afresh.
 */
#include "platform/d3dx9/glsl_uniforms.h"

#include <cctype>
#include <set>

namespace {

enum class TokenKind { Space, Comment, Ident, Number, Punct };

// Tokens cover the source without gaps, spaces and comments included, so writing them out in order
// reproduces the text exactly.
struct Token {
  TokenKind kind;
  size_t begin, end;  // byte range in the source
  int line;           // line of the first byte
  bool directive;     // part of a preprocessor line
};

// The cast is needed because isalpha and isalnum are undefined for negative char values, which
// bytes above 127 can be.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Where(int line) { return "line " + std::to_string(line) + ": "; }

// Splits a body into tokens; unfinished comments are reported.
std::vector<Token> Tokenize(std::string_view s, std::vector<std::string>* errors) {
  std::vector<Token> tokens;
  size_t i = 0;
  int line = 1;
  // lineStart survives spaces and comments, so an indented '#' still opens a directive.
  bool lineStart = true, directive = false;
  while (i < s.size()) {
    const size_t begin = i;
    const int startLine = line;
    const char c = s[i];
    TokenKind kind;
    if (c == '\n' || c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\f' || s[i] == '\v' ||
                              s[i] == '\n')) {
        if (s[i] == '\n') {
          ++line;
          // A directive ends at a line break that no backslash continues.
          if (directive && !(i > 0 && s[i - 1] == '\\')) directive = false;
          lineStart = true;
        }
        ++i;
      }
      kind = TokenKind::Space;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      kind = TokenKind::Comment;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      i += 2;
      while (i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/')) {
        // Line breaks inside a comment are counted but do not end a directive, as a comment stands
        // for a single space in GLSL.
        if (s[i] == '\n') ++line;
        ++i;
      }
      if (i + 1 >= s.size()) {
        errors->push_back(Where(startLine) + "comment is not closed");
        // The rest of the source becomes part of the comment, which keeps the tokens complete and
        // ends the loop.
        i = s.size();
      } else {
        i += 2;
      }
      kind = TokenKind::Comment;
    } else if (IsIdentStart(c)) {
      while (i < s.size() && IsIdentChar(s[i])) ++i;
      kind = TokenKind::Ident;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // Letters and exponent signs are swallowed, so "1.5e-3" is one token and the suffix in
      // "2.0f" is never taken for a uniform named f. Reading s[i - 1] is in range because the
      // first character is a digit or a point, never a sign.
      while (i < s.size() && (IsIdentChar(s[i]) || s[i] == '.' ||
                              ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
        ++i;
      kind = TokenKind::Number;
    } else {
      if (c == '#' && lineStart) directive = true;
      // Punctuation is one character per token, so "==" gives two; the bracket check relies on
      // this.
      ++i;
      kind = TokenKind::Punct;
    }
    if (kind != TokenKind::Space && kind != TokenKind::Comment) lineStart = false;
    tokens.push_back({kind, begin, i, startLine, directive && kind != TokenKind::Space});
  }
  return tokens;
}

bool ParseType(std::string_view word, QvUniformType* type) {
  static const std::pair<const char*, QvUniformType> kTypes[] = {
      {"float", QvUniformType::Float},         {"vec2", QvUniformType::Vec2},
      {"vec3", QvUniformType::Vec3},           {"vec4", QvUniformType::Vec4},
      {"mat4", QvUniformType::Mat4},           {"sampler2D", QvUniformType::Sampler2D},
      {"samplerCube", QvUniformType::SamplerCube}};
  for (const auto& [name, t] : kTypes)
    if (word == name) {
      *type = t;
      return true;
    }
  return false;
}

// Holds offsets and indices, not text, so it is meaningful only together with the source it was
// made from. Declarations are in source order and do not overlap, which QvRewriteGlsl depends on.
struct Scan {
  std::vector<Token> tokens;
  std::vector<size_t> code;  // indices of significant tokens outside directives
  std::vector<std::pair<size_t, size_t>> declarations;  // byte ranges to blank out
  QvGlslScan result;
};

// Here k indexes tokens; an index into code must first be mapped through scan.code.
std::string_view TokenText(std::string_view s, const Scan& scan, size_t k) {
  return s.substr(scan.tokens[k].begin, scan.tokens[k].end - scan.tokens[k].begin);
}

// The significant tokens outside preprocessor lines; a #version line is refused.
void CollectCode(std::string_view s, Scan& scan) {
  for (size_t k = 0; k < scan.tokens.size(); ++k) {
    const Token& t = scan.tokens[k];
    if (t.kind == TokenKind::Space || t.kind == TokenKind::Comment) continue;
    // Leaving directives out means an unbalanced '{' in a #define upsets neither the bracket check
    // nor the depth count.
    if (t.directive) {
      if (t.kind == TokenKind::Ident && TokenText(s, scan, k) == "version" && k > 0 &&
          TokenText(s, scan, k - 1) == "#")
        scan.result.errors.push_back(Where(t.line) + "#version is added by the device; leave it out");
      continue;
    }
    scan.code.push_back(k);
  }
}

// False (with the error) when a bracket is unmatched or left open.
bool BracketsMatch(std::string_view s, Scan& scan) {
  // A stack of open brackets with their lines; each closing one must match the top, so "( ]" fails
  // at the ']'.
  std::vector<std::pair<char, int>> open;
  for (size_t k : scan.code) {
    const char c = s[scan.tokens[k].begin];
    if (scan.tokens[k].kind != TokenKind::Punct) continue;
    if (c == '(' || c == '[' || c == '{') {
      open.push_back({c, scan.tokens[k].line});
    } else if (c == ')' || c == ']' || c == '}') {
      const char want = c == ')' ? '(' : c == ']' ? '[' : '{';
      if (open.empty() || open.back().first != want) {
        scan.result.errors.push_back(Where(scan.tokens[k].line) + "unmatched '" + std::string(1, c) + "'");
        return false;
      }
      open.pop_back();
    }
  }
  // The innermost open bracket is the one reported: "{ (" names the '('.
  if (!open.empty()) {
    scan.result.errors.push_back(Where(open.back().second) + "'" + std::string(1, open.back().first) +
                                 "' is not closed");
    return false;
  }
  return true;
}

// The declaration whose "uniform" is code token n. Returns the code index of its ';', or
// n when the declaration is refused (the error is recorded).
size_t ReadDeclaration(std::string_view s, Scan& scan, size_t n, std::set<std::string>& names) {
  auto& errors = scan.result.errors;
  const int line = scan.tokens[scan.code[n]].line;
  // Yields an empty string past the end, so looking ahead in a truncated declaration needs no
  // bounds checks and simply matches nothing.
  auto at = [&](size_t idx) -> std::string_view {
    return idx < scan.code.size() ? TokenText(s, scan, scan.code[idx]) : "";
  };
  size_t m = n + 1;
  if (at(m) == "lowp" || at(m) == "mediump" || at(m) == "highp") ++m;
  QvUniformDecl decl;
  decl.line = line;
  if (!ParseType(at(m), &decl.type)) {
    // In a uniform block the word at m is the block's name, and the brace after it gives it away.
    if (at(m + 1) == "{")
      errors.push_back(Where(line) + "uniform blocks are not supported");
    else
      errors.push_back(Where(line) + "uniform type '" + std::string(at(m)) +
                       "' is not supported (float, vec2, vec3, vec4, mat4, sampler2D, samplerCube)");
    return n;
  }
  const size_t nameAt = m + 1;
  if (nameAt >= scan.code.size() || scan.tokens[scan.code[nameAt]].kind != TokenKind::Ident) {
    errors.push_back(Where(line) + "uniform declaration without a name");
    return n;
  }
  decl.name = std::string(at(nameAt));
  const std::string_view after = at(nameAt + 1);
  // The checks run as one chain with names.insert last, because it has a side effect: a name
  // refused for another reason is not recorded, and a later correct declaration of it is not
  // called a duplicate.
  std::string refusal;
  if (after == "[") refusal = "uniform arrays are not supported ('" + decl.name + "')";
  else if (after == ",") refusal = "declare one uniform per statement ('" + decl.name + "')";
  else if (after == "=") refusal = "uniform '" + decl.name + "' cannot have an initial value";
  else if (after != ";") refusal = "expected ';' after uniform '" + decl.name + "'";
  else if (decl.name.rfind("qv_", 0) == 0 || decl.name.rfind("gl_", 0) == 0)
    refusal = "names starting with qv_ or gl_ are reserved ('" + decl.name + "')";
  else if (!names.insert(decl.name).second) refusal = "uniform '" + decl.name + "' is declared twice";
  if (!refusal.empty()) {
    errors.push_back(Where(line) + refusal);
    return n;
  }
  // Runs from "uniform" through the ';', so comments in between are blanked too.
  scan.declarations.push_back({scan.tokens[scan.code[n]].begin, scan.tokens[scan.code[nameAt + 1]].end});
  scan.result.uniforms.push_back(decl);
  return nameAt + 1;
}

// Uniform declarations: at file level, at the start of a statement.
void CollectDeclarations(std::string_view s, Scan& scan) {
  std::set<std::string> names;
  int depth = 0;
  for (size_t n = 0; n < scan.code.size(); ++n) {
    const std::string_view word = TokenText(s, scan, scan.code[n]);
    if (word == "{") ++depth;
    if (word == "}") --depth;
    if (word != "uniform") continue;
    // The start of the source counts as if a ';' came before it, and '}' is accepted because a
    // function body ends that way. After a ')', as in a layout qualifier, "uniform" is refused.
    const std::string_view before = n == 0 ? ";" : TokenText(s, scan, scan.code[n - 1]);
    if (depth != 0 || (before != ";" && before != "}")) {
      scan.result.errors.push_back(Where(scan.tokens[scan.code[n]].line) +
                                   "'uniform' only starts a declaration at file level");
      continue;
    }
    // Continues after the ';' on success; on refusal n is unchanged and the next token is
    // examined, so later errors are still found.
    n = ReadDeclaration(s, scan, n, names);
  }
}

// Uses: every identifier naming a uniform outside its declaration.
void MarkUses(std::string_view s, Scan& scan) {
  auto insideDeclaration = [&](size_t offset) {
    for (const auto& [b, e] : scan.declarations)
      if (offset >= b && offset < e) return true;
    return false;
  };
  // Goes through all tokens rather than code, so a uniform named inside a #define counts as used.
  // Names in comments do not, as a comment is a single token of its own kind.
  for (size_t k = 0; k < scan.tokens.size(); ++k) {
    if (scan.tokens[k].kind != TokenKind::Ident || insideDeclaration(scan.tokens[k].begin)) continue;
    for (auto& u : scan.result.uniforms)
      if (TokenText(s, scan, k) == u.name) u.used = true;
  }
}

Scan Analyse(std::string_view s) {
  Scan scan;
  scan.tokens = Tokenize(s, &scan.result.errors);
  CollectCode(s, scan);
  if (!BracketsMatch(s, scan)) return scan;  // nothing after a bracket error can be trusted
  CollectDeclarations(s, scan);
  MarkUses(s, scan);
  return scan;
}

}  // namespace

bool QvIsSampler(QvUniformType type) {
  return type == QvUniformType::Sampler2D || type == QvUniformType::SamplerCube;
}

// A float or short vector occupies a whole register just like a vec4; samplers take texture stages
// instead, hence 0.
int QvRegisterCount(QvUniformType type) {
  if (QvIsSampler(type)) return 0;
  return type == QvUniformType::Mat4 ? 4 : 1;
}

const char* QvUniformTypeName(QvUniformType type) {
  switch (type) {
    case QvUniformType::Float: return "float";
    case QvUniformType::Vec2: return "vec2";
    case QvUniformType::Vec3: return "vec3";
    case QvUniformType::Vec4: return "vec4";
    case QvUniformType::Mat4: return "mat4";
    case QvUniformType::Sampler2D: return "sampler2D";
    case QvUniformType::SamplerCube: return "samplerCube";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

QvGlslScan QvScanGlsl(std::string_view source) { return Analyse(source).result; }

// Each identifier found as a key in uses is replaced by its mapped text; other names pass through
// unchanged. With tint mapped to qv_PC[0], "tint * 2.0" becomes "qv_PC[0] * 2.0".
std::string QvRewriteGlsl(std::string_view source, const std::map<std::string, std::string>& uses) {
  const Scan scan = Analyse(source);
  std::string out;
  out.reserve(source.size() + 256);
  // Index of the first declaration not yet passed. It only moves forward, since tokens and
  // declarations are both in source order.
  size_t d = 0;
  for (const Token& t : scan.tokens) {
    while (d < scan.declarations.size() && scan.declarations[d].second <= t.begin) ++d;
    const bool blank = d < scan.declarations.size() && t.begin >= scan.declarations[d].first;
    const std::string_view text = source.substr(t.begin, t.end - t.begin);
    // Declarations turn into spaces with their line breaks kept, so later code stays on its
    // original line: "uniform vec4 tint;" leaves 18 spaces.
    if (blank) {
      for (char c : text) out += c == '\n' ? '\n' : ' ';
      continue;
    }
    if (t.kind == TokenKind::Ident) {
      auto it = uses.find(std::string(text));
      if (it != uses.end()) {
        out += it->second;
        continue;
      }
    }
    out += text;
  }
  return out;
}

// Gives the expression that reads a uniform back from its registers: Vec3 at register 5 of qv_PC
// is "(qv_PC[5].xyz)". A mat4 takes reg to reg + 3 as its columns, the order of the GLSL
// constructor. Samplers give an empty string; QvLayoutStage names those itself.
std::string QvRegisterExpression(QvUniformType type, const char* bank, int reg) {
  const std::string b = bank;
  auto r = [&](int i) { return b + "[" + std::to_string(reg + i) + "]"; };
  // Built front to back: GCC 12 at -O3 reports a false -Wrestrict for "(" + temporary.
  auto part = [&](const char* swizzle) { return std::string("(").append(r(0)).append(swizzle).append(")"); };
  switch (type) {
    case QvUniformType::Float: return part(".x");
    case QvUniformType::Vec2: return part(".xy");
    case QvUniformType::Vec3: return part(".xyz");
    case QvUniformType::Vec4: return r(0);
    case QvUniformType::Mat4: return "mat4(" + r(0) + ", " + r(1) + ", " + r(2) + ", " + r(3) + ")";
    default: return "";
  }
}

QvGlslFunction QvFindFunction(std::string_view source, std::string_view name) {
  QvGlslFunction fn;
  const Scan scan = Analyse(source);
  // Any scan error, even one far from the function, ends the search with nothing filled in.
  if (!scan.result.errors.empty()) return fn;
  auto text = [&](size_t n) -> std::string_view {
    if (n >= scan.code.size()) return "";
    const Token& t = scan.tokens[scan.code[n]];
    return source.substr(t.begin, t.end - t.begin);
  };
  int depth = 0;
  for (size_t n = 0; n < scan.code.size(); ++n) {
    const std::string_view word = text(n);
    if (word == "{") ++depth;
    if (word == "}") --depth;
    // Depth 0 rules out calls inside function bodies, and the identifier required before the name,
    // the return type, rules out a call in a global initialiser such as "= f(1)".
    if (depth != 0 || word != name || n == 0 || text(n + 1) != "(") continue;
    if (scan.tokens[scan.code[n - 1]].kind != TokenKind::Ident) continue;
    // The parameter list, then '{' for a definition (a prototype ends with ';').
    size_t close = n + 2;
    int parens = 1;
    // Starts with one empty parameter; each comma at the outermost parenthesis level adds another.
    std::vector<std::vector<std::string_view>> params(1);
    for (; close < scan.code.size(); ++close) {
      const std::string_view w = text(close);
      if (w == "(") ++parens;
      if (w == ")" && --parens == 0) break;
      if (w == "," && parens == 1) {
        params.emplace_back();
        continue;
      }
      // Dropping these qualifiers leaves the type as the first word, so "in vec2 uv, float t"
      // yields vec2 and float.
      if (w != "in" && w != "const" && w != "highp" && w != "mediump" && w != "lowp") params.back().push_back(w);
    }
    // A prototype is passed over and the search goes on to the definition; with overloads the
    // first definition wins.
    if (text(close + 1) != "{") continue;
    fn.found = true;
    fn.returnType = std::string(text(n - 1));
    fn.line = scan.tokens[scan.code[n]].line;
    for (const auto& p : params) {
      // Both "()" and "(void)" leave paramTypes empty.
      if (p.empty() || (params.size() == 1 && p.size() == 1 && p[0] == "void")) continue;
      fn.paramTypes.push_back(std::string(p[0]));
    }
    return fn;
  }
  return fn;
}
