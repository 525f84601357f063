/*
 * Collects what to pack in two stages: first light descriptions of the entries, then their
 * contents. List files pass each useful line to ParseEntryLine, while folders build their
 * descriptions directly from the file names. The entries' own files are opened only in
 * LoadEntries, so a missing one is noticed there and not while parsing.
 */
#include "pack_list.h"

#include <algorithm>
#include <fstream>

namespace zlr {

namespace {

// Applies one ":option" suffix; false when the text is not an option (then it belongs to the file name).
bool ApplyOption(const std::string& option, EntryLine& entry, bool& kindGiven) {
  if (option == "stored") { entry.compressed = false; return true; }
  if (option == "deflate") { entry.compressed = true; return true; }
  // Compared as whole words, so ":5" is no option and stays part of the file name.
  static const struct { const char* word; uint8_t kind; } kKinds[] = {
      {"bmp", kBitmap}, {"jpeg", kJpeg}, {"jpg", kJpeg}, {"data", kData},
      {"1", 1},         {"2", 2},        {"3", 3},       {"4", 4}};
  for (const auto& k : kKinds) {
    if (option == k.word) {
      entry.kind = k.kind;
      kindGiven = true;
      return true;
    }
  }
  return false;
}

}  // namespace

EntryLine ParseEntryLine(const std::string& text, const std::filesystem::path& baseDir) {
  // Splits at the first '=', so the file name may contain more of them but the entry name cannot.
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
    throw WriteError("entry \"" + text + "\" is not NAME=FILE[:kind][:stored|:deflate]");
  EntryLine entry;
  entry.name = text.substr(0, equals);
  std::string file = text.substr(equals + 1);
  bool kindGiven = false;
  // Takes options off the end, at most two and in either order: "a.bin:2:stored" loses "stored",
  // then "2", and leaves "a.bin". The first suffix that is no option ends the loop, which keeps
  // the colon of a path such as "C:\a.bin". A colon in first place is never cut, so the file name
  // cannot become empty.
  for (int options = 0; options < 2; ++options) {
    const size_t colon = file.rfind(':');
    if (colon == std::string::npos || colon == 0) break;
    if (!ApplyOption(file.substr(colon + 1), entry, kindGiven)) break;
    file.resize(colon);
  }
  entry.file = std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : baseDir / file;
  // Must follow the loop: with ":stored" still attached, "a.jpg" would not be recognised by its
  // extension.
  if (!kindGiven) entry.kind = KindForPath(entry.file);
  if (entry.name.size() > kMaxNameLength) throw WriteError("entry name \"" + entry.name + "\" is longer than 40 characters");
  return entry;
}

std::vector<EntryLine> ReadListFile(const std::filesystem::path& listFile) {
  std::ifstream in(listFile);
  if (!in) throw WriteError("cannot open list file " + listFile.string());
  std::vector<EntryLine> lines;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // Looks past leading blanks, so an indented '#' line is skipped too. A '#' further along
    // belongs to the entry.
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    lines.push_back(ParseEntryLine(line.substr(first), listFile.parent_path()));
  }
  return lines;
}

std::vector<EntryLine> EntryLinesForFolder(const std::filesystem::path& dir, bool compressed) {
  std::error_code error;
  std::filesystem::directory_iterator it(dir, error);
  if (error) throw WriteError("cannot read folder " + dir.string() + ": " + error.message());
  std::vector<std::filesystem::path> files;
  for (const auto& item : it)
    if (item.is_regular_file()) files.push_back(item.path());
  // Directory iteration has no defined order. Sorting keeps the archive the same on every machine.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  std::vector<EntryLine> lines;
  for (const auto& file : files) {
    EntryLine entry;
    // "logo.bmp" and "logo.jpg" both become "logo", which BuildArchive then rejects as a name used
    // twice.
    entry.name = file.stem().string();
    entry.file = file;
    entry.kind = KindForPath(file);
    entry.compressed = compressed;
    lines.push_back(entry);
  }
  return lines;
}

// Keeps the order of the lines and holds the contents of all files in memory at once.
std::vector<PackEntry> LoadEntries(const std::vector<EntryLine>& lines) {
  std::vector<PackEntry> entries;
  entries.reserve(lines.size());
  for (const EntryLine& entry : lines)
    entries.push_back(PackEntry{entry.name, entry.kind, entry.compressed, ReadWholeFile(entry.file)});
  return entries;
}

}  // namespace zlr
