#include "pack_list.h"

#include <algorithm>
#include <fstream>

namespace zlr {

namespace {

// Applies one ":option" suffix; false when the text is not an option (then it belongs to the file name).
bool ApplyOption(const std::string& option, EntrySpec& spec, bool& kindGiven) {
  if (option == "stored") { spec.compressed = false; return true; }
  if (option == "deflate") { spec.compressed = true; return true; }
  static const struct { const char* word; uint8_t kind; } kKinds[] = {
      {"bmp", kBitmap}, {"jpeg", kJpeg}, {"jpg", kJpeg}, {"data", kData},
      {"1", 1},         {"2", 2},        {"3", 3},       {"4", 4}};
  for (const auto& k : kKinds) {
    if (option == k.word) {
      spec.kind = k.kind;
      kindGiven = true;
      return true;
    }
  }
  return false;
}

}  // namespace

EntrySpec ParseEntrySpec(const std::string& text, const std::filesystem::path& baseDir) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
    throw WriteError("entry \"" + text + "\" is not NAME=FILE[:kind][:stored|:deflate]");
  EntrySpec spec;
  spec.name = text.substr(0, equals);
  std::string file = text.substr(equals + 1);
  bool kindGiven = false;
  for (int options = 0; options < 2; ++options) {
    const size_t colon = file.rfind(':');
    if (colon == std::string::npos || colon == 0) break;
    if (!ApplyOption(file.substr(colon + 1), spec, kindGiven)) break;
    file.resize(colon);
  }
  spec.file = std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : baseDir / file;
  if (!kindGiven) spec.kind = KindForPath(spec.file);
  if (spec.name.size() > kMaxNameLength) throw WriteError("entry name \"" + spec.name + "\" is longer than 40 characters");
  return spec;
}

std::vector<EntrySpec> ReadListFile(const std::filesystem::path& listFile) {
  std::ifstream in(listFile);
  if (!in) throw WriteError("cannot open list file " + listFile.string());
  std::vector<EntrySpec> specs;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    specs.push_back(ParseEntrySpec(line.substr(first), listFile.parent_path()));
  }
  return specs;
}

std::vector<EntrySpec> SpecsForFolder(const std::filesystem::path& dir, bool compressed) {
  std::error_code error;
  std::filesystem::directory_iterator it(dir, error);
  if (error) throw WriteError("cannot read folder " + dir.string() + ": " + error.message());
  std::vector<std::filesystem::path> files;
  for (const auto& item : it)
    if (item.is_regular_file()) files.push_back(item.path());
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  std::vector<EntrySpec> specs;
  for (const auto& file : files) {
    EntrySpec spec;
    spec.name = file.stem().string();
    spec.file = file;
    spec.kind = KindForPath(file);
    spec.compressed = compressed;
    specs.push_back(spec);
  }
  return specs;
}

std::vector<PackEntry> LoadEntries(const std::vector<EntrySpec>& specs) {
  std::vector<PackEntry> entries;
  entries.reserve(specs.size());
  for (const EntrySpec& spec : specs)
    entries.push_back(PackEntry{spec.name, spec.kind, spec.compressed, ReadWholeFile(spec.file)});
  return entries;
}

}  // namespace zlr
