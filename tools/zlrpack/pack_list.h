// Turns the packer's command line (entry lines, list files, folders) into the entries to pack.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "zlr_writer.h"

namespace zlr {

// One "NAME=FILE[:kind][:stored|:deflate]" entry; kind is bmp, jpeg, data or a number 1..4
// (default: from FILE's extension); deflate is the default. A relative FILE is taken from
// baseDir. Throws WriteError on a malformed entry.
struct EntryLine {
  std::string name;
  std::filesystem::path file;
  uint8_t kind = kData;
  bool compressed = true;
};
EntryLine ParseEntryLine(const std::string& entry, const std::filesystem::path& baseDir);

// A list file: one entry per line; blank lines and lines starting with '#' are skipped;
// relative files are taken from the list file's folder.
std::vector<EntryLine> ReadListFile(const std::filesystem::path& listFile);

// Every regular file directly in dir, in byte order of the file names; the entry name is
// the file name without its last extension.
std::vector<EntryLine> EntryLinesForFolder(const std::filesystem::path& dir, bool compressed);

std::vector<PackEntry> LoadEntries(const std::vector<EntryLine>& lines);

}  // namespace zlr
