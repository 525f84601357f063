// Turns the packer's command line (entry specs, list files, folders) into the entries to pack.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "zlr_writer.h"

namespace zlr {

// One "NAME=FILE[:kind][:stored|:deflate]" spec; kind is bmp, jpeg, data or a number 1..4
// (default: from FILE's extension); deflate is the default. A relative FILE is taken from
// baseDir. Throws WriteError on a malformed spec.
struct EntrySpec {
  std::string name;
  std::filesystem::path file;
  uint8_t kind = kData;
  bool compressed = true;
};
EntrySpec ParseEntrySpec(const std::string& spec, const std::filesystem::path& baseDir);

// A list file: one spec per line; blank lines and lines starting with '#' are skipped;
// relative files are taken from the list file's folder.
std::vector<EntrySpec> ReadListFile(const std::filesystem::path& listFile);

// Every regular file directly in dir, in byte order of the file names; the entry name is
// the file name without its last extension.
std::vector<EntrySpec> SpecsForFolder(const std::filesystem::path& dir, bool compressed);

std::vector<PackEntry> LoadEntries(const std::vector<EntrySpec>& specs);

}  // namespace zlr
