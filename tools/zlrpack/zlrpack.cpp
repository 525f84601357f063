// zlrpack: packs files into a resource archive. See README.md for the command line.
#include <cstdio>
#include <filesystem>
#include <exception>
#include <string>
#include <vector>

#include "pack_list.h"

namespace {

constexpr char kUsage[] =
    "usage: zlrpack OUTPUT [--entry NAME=FILE[:kind][:stored|:deflate]] [--list LISTFILE]\n"
    "               [--dir FOLDER] [--dir-stored FOLDER] ...\n"
    "  kind: bmp, jpeg, data or 1..4 (default from the file extension); deflate is the default.\n";

}  // namespace

// Gathers all entry descriptions, drops the output file from them, loads the contents and only
// then writes. Returns 0 on success, 1 on a failure and 2 after printing the usage.
int main(int argc, char** argv) {
  // The output name must come first, so a leading option brings up the usage instead of becoming a
  // file name.
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]).starts_with("--")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    const std::string output = argv[1];
    std::vector<zlr::EntryLine> lines;
    for (int i = 2; i < argc; ++i) {
      const std::string option = argv[i];
      if (i + 1 >= argc) throw zlr::WriteError("option " + option + " needs a value");
      // Takes the next argument whatever it looks like, so a value may itself start with "--".
      const std::string value = argv[++i];
      std::vector<zlr::EntryLine> more;
      if (option == "--entry") more.push_back(zlr::ParseEntryLine(value, "."));
      else if (option == "--list") more = zlr::ReadListFile(value);
      else if (option == "--dir") more = zlr::EntryLinesForFolder(value, true);
      else if (option == "--dir-stored") more = zlr::EntryLinesForFolder(value, false);
      else throw zlr::WriteError("unknown option " + option);
      // Entries are stored in the order of the options on the command line.
      lines.insert(lines.end(), more.begin(), more.end());
    }
    // A folder may hold the previous archive; never pack the output into itself.
    std::erase_if(lines, [&](const zlr::EntryLine& entry) {
      std::error_code ignored;
      // Compares the files themselves, so "./out.zlr" matches "out.zlr". If the output does not
      // exist yet, the call reports an error and returns false, and the entry stays.
      return std::filesystem::equivalent(entry.file, output, ignored);
    });
    const std::vector<zlr::PackEntry> entries = zlr::LoadEntries(lines);
    zlr::WriteArchiveFile(output, entries);
    std::printf("zlrpack: %zu entries -> %s\n", entries.size(), output.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zlrpack: %s\n", e.what());
    return 1;
  }
}
